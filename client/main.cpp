// ORVO, the client. It starts with the connection window, which finds the server, opens the
// database and leads on to the login and the main window.
//
// Its one command is for the administrator who admits a workstation to the installation:
//   ORVO --import-site-key FILE   stores the site key exported by the server, protected, and ends
#include "client/WindowTable.h"
#include "client/core/frmClient.h"
#include "client/core/var.h"
#include "database/Routines.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"

#include "platform/core/Settings.h"
#include "platform/net/SiteKey.h"

#include <QApplication>
#include <cstdio>

namespace {

int importSiteKey(const QString& file) {
    using orvo::net::SiteKey;
    const QByteArray key = SiteKey::readFile(file);
    orvo::core::Registry registry;
    if (key.size() != SiteKey::Size || !registry.createKey(SiteKey::workstationKeyPath()) ||
        !SiteKey::store(registry, SiteKey::workstationKeyPath(), key)) {
        std::fprintf(stderr, "The site key could not be imported.\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVO"));
    QApplication::setOrganizationName(QStringLiteral("Veltracon"));
    QApplication::setApplicationVersion(QStringLiteral(ORVO_VERSION));
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--import-site-key"))
        return importSiteKey(args.at(2));
    // The connection window and the notices may be the only windows for a while; the program
    // ends only through the connection window.
    QApplication::setQuitOnLastWindowClosed(false);
    orvo::ui::Messages::setDefaultTitle(QStringLiteral("ORVO"));
    orvo::ui::installChineseTranslations(app);
    orvo::database::installRoutines();
    // The main menu's windows (client/WindowTable.cpp).
    orvo::client::installWindowTable();

    orvo::client::var::autoPy = false;
    auto* client = new orvo::client::frmClient;
    client->show();
    const int rc = QApplication::exec();
    delete client;
    return rc;
}
