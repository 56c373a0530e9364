#pragma once
// The programs speak Chinese: Qt's own texts (the standard buttons of message boxes, the file and
// colour dialogs, the context menus of text fields) are loaded from Qt's Chinese translations
// (Debian's qt6-translations-l10n, installed by the setup). Texts of our own stay as written.
class QCoreApplication;

namespace orvo::ui {

// Installs Qt's Simplified Chinese translations on the application. False when they could not be
// loaded (the translation package is missing); the programs then keep Qt's English texts.
bool installChineseTranslations(QCoreApplication& app);

}  // namespace orvo::ui
