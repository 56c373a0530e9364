// dbprep: installs the shipped ORVO database on this machine (see Installer.h for its command
// line). It has no window of its own: it speaks through message boxes and asks for the database
// login and the administrator's first password in dialogs. The outcome is recorded under the
// server's key as `dbprep` ("Yes" or "No").
#include "platform/core/Paths.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "tools/dbprep/Installer.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dbprep"));
    orvo::ui::installChineseTranslations(app);
    orvo::ui::Messages::setDefaultTitle(QStringLiteral("提示"));
    orvo::dbprep::Installer installer(orvo::core::Paths::appDir());
    installer.run(QApplication::arguments().mid(1));
    return 0;
}
