// dbpass: changes the password of the database login ORVOServer uses, on this machine's
// database server, and updates the server's stored copy. Started from the server's tools menu.
// Only one runs at a time: a second start ends at once, showing nothing.
#include "platform/core/SingleInstance.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "tools/dbpass/frmDbpass.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dbpass"));
    orvo::core::SingleInstance instance(QStringLiteral("ORVO-dbpass"));
    if (!instance.acquire())
        return 0;
    orvo::ui::installChineseTranslations(app);
    orvo::ui::Messages::setDefaultTitle(orvo::dbpass::frmDbpass::kTitle);
    if (!orvo::dbpass::frmDbpass::engineCheck())
        return 0;
    orvo::dbpass::frmDbpass window;
    window.show();
    window.activateWindow();
    return app.exec();
}
