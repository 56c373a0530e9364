// ORVOServer: the connection server. One instance per machine; it lives in the notification
// area and serves the workstations from start-up on.
//
//   ORVOServer                          runs the server
//   ORVOServer --export-site-key FILE   writes the installation's site key into FILE (readable by
//                                       its owner alone) for a workstation, and ends
#include "database/Routines.h"
#include "platform/core/Settings.h"
#include "platform/net/SiteKey.h"
#include "platform/ui/Messages.h"
#include "server/FrmMain.h"
#include "server/ServerSettings.h"
#include "server/SingleInstance.h"
#include "server/registry/RegEdit.h"

#include <QApplication>
#include <cstdio>

namespace {

int exportSiteKey(const QString& file)
{
    orvo::core::Registry registry(orvo::regedit::storeFile());
    const QByteArray key = orvo::net::SiteKey::ensureServerKey(registry);
    if (key.isEmpty() || !orvo::net::SiteKey::writeFile(file, key)) {
        std::fprintf(stderr, "The site key could not be written.\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ORVOServer"));
    app.setApplicationVersion(QStringLiteral(ORVO_VERSION));
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--export-site-key"))
        return exportSiteKey(args.at(2));

    orvo::server::SingleInstance instance;
    if (!instance.acquire())
        return 0;  // another server runs already: end without a word

    orvo::ui::Messages::setDefaultTitle(QStringLiteral("ORVO 服务器"));
    app.setQuitOnLastWindowClosed(false);
    orvo::database::installRoutines();

    orvo::server::ServerOptions options;
    options.port = orvo::server::settings::servicePort();
    orvo::server::FrmMain window(options);
    QObject::connect(&window, &orvo::server::FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    if (!window.load())
        return 1;
    // Shown minimised, which hides the window at once: only the tray icon remains.
    window.showMinimized();
    return app.exec();
}
