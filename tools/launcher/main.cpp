// launcher: the program the installation medium starts first. It offers the server's and the
// client's setup programs ("Server/setup", "Client/setup" beside it), its help, the maker's web
// site and exit. Only one runs at a time: a second start ends at once.
#include "platform/core/SingleInstance.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "tools/launcher/frmSetup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("launcher"));
    orvo::core::SingleInstance instance(QStringLiteral("ORVO-launcher"));
    if (!instance.acquire())
        return 0;
    orvo::ui::installChineseTranslations(app);
    orvo::ui::Messages::setDefaultTitle(QStringLiteral("ORVO安装程序"));
    orvo::launcher::frmSetup window;
    window.show();
    return app.exec();
}
