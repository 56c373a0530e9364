/*
 * Loads Qt's Simplified Chinese catalogue and installs it on the application, which owns the
 * translator.
 */
#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvo::ui {

bool installChineseTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleted here, or the unused translator would live as long as the application.
        delete translator;
        return false;
    }
    return true;
}

}  // namespace orvo::ui
