// ORVOServer: the connection server. One instance per machine (a second start says so and ends);
// it lives in the notification area, or in its window on a desktop without one, and serves the
// workstations from start-up on.
//
//   ORVOServer                          runs the server
//   ORVOServer --export-site-key FILE   writes the installation's site key into FILE (readable by
//                                       its owner alone) for a workstation, and ends
//   ORVOServer --use-sqlite FILE        serves the embedded database FILE from now on, and ends
//   ORVOServer --use-postgresql [PORT]  serves the local PostgreSQL database ORVO, and ends
#include "database/Routines.h"
#include "platform/core/Settings.h"
#include "platform/core/SingleInstance.h"
#include "platform/net/SiteKey.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "platform/ui/Tray.h"
#include "server/FrmMain.h"
#include "server/registry/RegEdit.h"
#include "server/registry/ServerSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

int exportSiteKey(const QString& file) {
    orvo::core::Registry registry(orvo::regedit::storeFile());
    const QByteArray key = orvo::net::SiteKey::ensureServerKey(registry);
    if (key.isEmpty() || !orvo::net::SiteKey::writeFile(file, key)) {
        std::fprintf(stderr, "The site key could not be written.\n");
        return 1;
    }
    return 0;
}

// Records which database this installation serves; the login itself is edited in the window.
int useDatabase(const QString& engine, const QString& target) {
    orvo::core::Registry registry(orvo::regedit::storeFile());
    const QString key = orvo::server::settings::keyPath();
    bool ok = registry.createKey(key);
    if (engine == QLatin1String("SQLite")) {
        const QString file = QFileInfo(target).absoluteFilePath();
        ok = ok && registry.setValue(key, QStringLiteral("DataEngine"), engine) &&
             registry.setValue(key, QStringLiteral("DataFile"), file);
    } else {
        bool portOk = true;
        const int port = target.isEmpty() ? 0 : target.toInt(&portOk);
        if (!portOk || port < 0 || port > 65535) {
            std::fprintf(stderr, "Not a port: %s\n", qPrintable(target));
            return 2;
        }
        ok = ok && registry.setValue(key, QStringLiteral("DataEngine"), engine);
        if (port == 0)
            registry.deleteValue(key, QStringLiteral("DataPort"));  // the engine's usual port
        else
            ok = ok && registry.setValue(key, QStringLiteral("DataPort"), QString::number(port));
    }
    if (!ok) {
        std::fprintf(stderr, "The settings could not be written to %s.\n", qPrintable(registry.filePath()));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The server watches a socket per workstation, thousands of them: Qt's own poll loop serves
    // them at a fraction of the cost of the GLib main loop, which walks every source on each
    // pass. Programs the server starts get the environment as it was.
    const bool glibChosen = qEnvironmentVariableIsSet("QT_NO_GLIB");
    if (!glibChosen)
        qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    if (!glibChosen)
        qunsetenv("QT_NO_GLIB");
    app.setApplicationName(QStringLiteral("ORVOServer"));
    app.setApplicationVersion(QStringLiteral(ORVO_VERSION));
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--export-site-key"))
        return exportSiteKey(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--use-sqlite"))
        return useDatabase(QStringLiteral("SQLite"), args.at(2));
    if ((args.size() == 2 || args.size() == 3) && args.at(1) == QLatin1String("--use-postgresql"))
        return useDatabase(QStringLiteral("PostgreSQL"), args.value(2));

    orvo::ui::Messages::setDefaultTitle(QStringLiteral("ORVO 服务器"));
    orvo::ui::installChineseTranslations(app);
    orvo::core::SingleInstance instance(QStringLiteral("ORVOServer"));
    if (!instance.acquire()) {
        // Another server runs already and goes on; this start only says so.
        std::fprintf(stderr, "ORVOServer is already running on this machine.\n");
        orvo::ui::Messages::show(QStringLiteral("ORVO 服务器已经在运行。"), orvo::ui::Buttons::OK,
                                 orvo::ui::Icon::Information);
        return 0;
    }

    app.setQuitOnLastWindowClosed(false);
    orvo::database::installRoutines();
    // Every workstation holds a descriptor: take all the system allows.
    orvo::server::ConnectionService::raiseDescriptorLimit();

    namespace settings = orvo::server::settings;
    orvo::server::ServerOptions options;
    options.port = settings::servicePort();
    options.handshakeTimeoutMs = settings::handshakeSeconds() * 1000;
    options.maxUnproved = settings::maxUnproved();
    options.maxQueuedBytes = qint64(settings::maxQueuedKiB()) * 1024;
    orvo::server::FrmMain window(options);
    QObject::connect(
        &window, &orvo::server::FrmMain::programEnded, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    if (!window.load())
        return 1;
    if (orvo::ui::SysTray::isAvailable()) {
        // Shown minimised, which hides the window at once: only the tray icon remains.
        window.showMinimized();
    } else {
        // Without a notification area the window is the only way to reach the server.
        window.showWindow();
    }
    return app.exec();
}
