// ORVO, the client. It has no command line: it starts with the connection window, which finds
// the server, opens the database and leads on to the login and the main window.
#include "client/core/frmClient.h"
#include "client/core/frmOption.h"
#include "client/core/var.h"
#include "database/Routines.h"
#include "platform/ui/Messages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVO"));
    QApplication::setOrganizationName(QStringLiteral("Veltracon"));
    QApplication::setApplicationVersion(QStringLiteral(ORVO_VERSION));
    // The connection window and the notices may be the only windows for a while; the program
    // ends only through the connection window.
    QApplication::setQuitOnLastWindowClosed(false);
    orvo::ui::Messages::setDefaultTitle(QStringLiteral("ORVO"));
    orvo::database::installRoutines();
    // The core's own windows of the dispatch (the business areas register theirs from static
    // initialisers of libraries linked whole).
    frmOption::registerPersonalWindows();

    var::autoPy = false;
    auto* client = new frmClient;
    client->show();
    const int rc = QApplication::exec();
    delete client;
    return rc;
}
