// The server window through its real widgets: bands and tools, the login boxes and the state it
// shows, starting and stopping, hiding into the tray (and not hiding without one), the tray's
// mouse actions, the tools that start programs, the about box, exit and a failed load.
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include "platform/core/Secret.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Tray.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>

using namespace kit;
using orvo::ui::LaunchCall;
using orvo::ui::Launcher;
using orvo::ui::SysTray;

// Qt Test calls these slots in order of declaration, and a slot with a matching _data slot once
// for each row. Settings go into the test's own Env before the window is made, because loading
// reads them and tries to start the service at once. The tests then act through buttons, tools and
// tray messages, and read the result from the widgets, from the service, from what a connected
// Client received, and from the recorded message boxes and launches.
class TestWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before each row, so every row starts with a tray that counts as present, whatever
    // desktop the tests run on. withoutNotificationArea overrides this with 0 in its own body.
    void init() {
        orvo::core::Ticker::setManual(true);
        SysTray::setAvailableOverride(1);
    }
    // Qt Test also calls this after a failed row, so an override set inside a test does not
    // outlast it.
    void cleanup() { SysTray::setAvailableOverride(-1); }
    void bands_data();
    void bands();
    void stopAndStart();
    void startWithChangedLogin();
    void storedLogin_data();
    void storedLogin();
    void databaseShown_data();
    void databaseShown();
    void failedStartLeavesItStopped();
    void lastErrorShown();
    void closeAndMinimiseHide();
    void withoutNotificationArea();
    void trayMouse_data();
    void trayMouse();
    void tools_data();
    void tools();
    void aboutBox();
    void exitCommand();
    void portTaken();
};

// Each row lists a whole band in order, so a tool that is added, lost or moved fails the row.
// Captions are compared to the character: the stop tool has a space before its bracket in myBand
// and none in mnuSystem.
void TestWindow::bands_data() {
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("tools");  // key=caption
    QTest::newRow("mnuBand") << "mnuBand" << QStringList{"mnuSystem=系统(&S)", "mnuHelp=帮助(&H)"};
    QTest::newRow("mnuSystem") << "mnuSystem"
                               << QStringList{"start=启动服务(&S)",
                                              "stop=停止服务(&T)",
                                              "bar=",
                                              "dataBackUp=数据备份/恢复(&B)",
                                              "changeServerPassword=本机数据库密码设置",
                                              "bar=",
                                              "exit=退出(&X)"};
    QTest::newRow("mnuHelp") << "mnuHelp"
                             << QStringList{"help=帮助 ", "webSit=访问Veltracon(&W)",
                                            "bar=", "about=关于 ORVO(&A)..."};
    QTest::newRow("myBand") << "myBand"
                            << QStringList{"showWin=显示界面 (&W)",
                                           "webSit=访问Veltracon (&I)",
                                           "bar=",
                                           "dataBackUp=数据备份/恢复 (&B)",
                                           "changeServerPassword=本机数据库密码设置",
                                           "bar=",
                                           "start=启动服务(&S)",
                                           "stop=停止服务 (&T)",
                                           "bar=",
                                           "exit=退出(&X)",
                                           "bar=",
                                           "about=关于 ORVO (&A)..."};
}

void TestWindow::bands() {
    QFETCH(QString, band);
    QFETCH(QStringList, tools);
    Env env;
    auto server = env.server();
    QCOMPARE(server->windowTitle(), QStringLiteral("ORVO Server"));
    QCOMPARE(server->bar()->controlName(), QStringLiteral("ActiveBar21"));
    QStringList actual;
    // Turns the band into the form of the rows. A separator's caption is left out, so it comes out
    // as its key and an equals sign, "bar=", whatever caption it carries.
    for (orvo::bar::Tool* tool : server->bar()->band(band)->tools())
        actual << tool->key() + "=" +
                      (tool->kind() == orvo::bar::ToolKind::Separator ? QString() : tool->caption());
    QCOMPARE(actual, tools);
    // While running: start disabled and stop enabled, in both bands and on the buttons.
    if (band == "mnuSystem" || band == "myBand") {
        // The same key exists in both bands as separate tools, so each band's own tool has to
        // follow the service state.
        QVERIFY(!server->bar()->tool(band, "start")->isEnabled());
        QVERIFY(server->bar()->tool(band, "stop")->isEnabled());
    }
    QCOMPARE(server->startButton()->text(), QStringLiteral("启动服务"));
    QCOMPARE(server->startButton()->toolTip(), QStringLiteral("启动服务"));
    QCOMPARE(server->stopButton()->toolTip(), QStringLiteral("停止服务"));
    QCOMPARE(server->tray()->trayTip(), QStringLiteral("ORVO服务器(ORVO Server)"));
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经启动"));
}

// Follows two workstations through a declined stop, a real stop and a start, and checks that the
// shown count and the open connections are kept apart.
void TestWindow::stopAndStart() {
    Env env;
    auto server = env.server();
    Client a(server->serverPort(), env.siteKey), b(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished() && b.waitEstablished());
    // The count is awaited, not read once: the clients may see their connection as established
    // before the window has updated its label.
    QTRY_COMPARE(server->connectCountLabel()->text(), QStringLiteral("2"));

    // Declined: nothing changes.
    answerStop(orvo::ui::AnswerNo);
    // click() runs the whole stop command before it returns, so the answer to its question has to
    // be queued beforehand and the state can be checked directly afterwards.
    server->stopButton()->click();
    QVERIFY(server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经启动"));

    answerStop(orvo::ui::AnswerYes);
    server->stopButton()->click();
    QVERIFY(!server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经停止"));
    // Stopping swaps the two buttons and the tools of both bands together, and opens the login
    // boxes for editing. The server name stays locked even then.
    QVERIFY(server->startButton()->isEnabled() && !server->stopButton()->isEnabled());
    QVERIFY(server->bar()->tool("mnuSystem", "start")->isEnabled());
    QVERIFY(!server->bar()->tool("myBand", "stop")->isEnabled());
    QVERIFY(server->userNameBox()->isEnabled() && server->passwordBox()->isEnabled());
    QVERIFY(!server->serverNameBox()->isEnabled());
    // Nobody is served while stopped, though the workstations stay connected.
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("0"));
    // The one message so far is "stop". The label shows 0 while the service still counts 2
    // clients, since the label counts workstations being served, not sockets.
    QVERIFY(a.waitCount(1));
    QCOMPARE(server->service()->clientCount(), 2);
    // A workstation that leaves during the stop lowers the service's count from 2 to 1 but must
    // not disturb the label, which stays at 0.
    b.socket->abort();
    QTRY_COMPARE(server->service()->clientCount(), 1);
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("0"));

    server->bar()->clickTool("mnuSystem", "start");
    QVERIFY(server->serviceRunning());
    // The remaining connection is counted again as soon as the service starts, without
    // reconnecting: 2 clients less the aborted one gives 1.
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("1"));
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经启动"));
    QVERIFY(!server->startButton()->isEnabled() && server->stopButton()->isEnabled());
    QVERIFY(!server->userNameBox()->isEnabled());
    // Three messages in all: "stop" from before, then the connection string, then "start". The
    // order matters, because a workstation needs the connection string by the time it is told to
    // start.
    QVERIFY(a.waitCount(3));
    QCOMPARE(a.got, (QStringList{"stop", server->connectionString(), "start"}));
}

// A login typed while the service is stopped must reach three places at the next start: the
// server's connection string, the connected workstations and the stored settings.
void TestWindow::startWithChangedLogin() {
    Env env;
    // The login boxes are shown for a server engine and not for the embedded one, as databaseShown
    // checks, so this test needs PostgreSQL.
    env.setting("DataEngine", "PostgreSQL");
    env.setting("DataStartCommand", "");
    auto server = env.server();
    Client a(server->serverPort(), env.siteKey);
    QVERIFY(a.waitEstablished());
    answerStop(orvo::ui::AnswerYes);
    server->stopService();
    server->userNameBox()->setText("orvo_app");
    // The semicolon separates the parts of a connection string and the other characters are not
    // ASCII, so this password survives only if it is quoted when built and unquoted when parsed.
    server->passwordBox()->setText("新密码;x");
    server->startButton()->click();
    const auto cs = orvo::db::ConnectionString::parse(server->connectionString());
    QCOMPARE(cs.userId(), QStringLiteral("orvo_app"));
    QCOMPARE(cs.password(), QStringLiteral("新密码;x"));
    QCOMPARE(cs.dataSource(), QHostInfo::localHostName());
    // Checks the raw text as well as the parsed parts: the word must be followed by a space, an
    // equals sign and a space. Letter case is left open.
    QVERIFY(server->connectionString().contains("Password = ", Qt::CaseInsensitive));
    QVERIFY(a.waitCount(3));
    // Index 1 is the message between "stop" and "start", so the workstation got the new login and
    // not the one it had before.
    QCOMPARE(a.got.at(1), server->connectionString());
    // The start also saves the login. The user is read back as stored, the password through
    // storedPassword(), which returns it in clear.
    QCOMPARE(env.stored("DataUser"), QStringLiteral("orvo_app"));
    QCOMPARE(orvo::server::settings::storedPassword(), QStringLiteral("新密码;x"));
}

// The rows separate a value that is missing ("-") from one that is there but blank. A missing or
// blank user falls back to "sa"; a blank password becomes an empty one.
void TestWindow::storedLogin_data() {
    QTest::addColumn<QString>("user");      // "-": no value at all
    QTest::addColumn<QString>("password");  // "-": no value; "protected:x": x stored protected
    QTest::addColumn<QString>("shownUser");
    QTest::addColumn<QString>("shownPassword");
    QTest::newRow("nothing stored") << "-"
                                    << "-"
                                    << "sa"
                                    << "";
    QTest::newRow("blank user") << "   "
                                << "-"
                                << "sa"
                                << "";
    QTest::newRow("stored login") << "orvo"
                                  << "protected:pw 1"
                                  << "orvo"
                                  << "pw 1";
    // A password stored as plain text is still accepted. storedLogin() then finds it rewritten in
    // protected form after the start.
    QTest::newRow("legacy plain password") << "orvo"
                                           << "oldpw"
                                           << "orvo"
                                           << "oldpw";
    QTest::newRow("blank password") << "orvo"
                                    << "  "
                                    << "orvo"
                                    << "";
    // Unlike "oldpw", this value must not appear in the box as it stands: it counts as protected,
    // and what cannot be unprotected gives an empty password.
    QTest::newRow("unreadable protected value") << "orvo"
                                                << "ORVOPROT1:AAAA"
                                                << "orvo"
                                                << "";
}

void TestWindow::storedLogin() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, shownUser);
    QFETCH(QString, shownPassword);
    Env env;
    env.setting("DataEngine", "PostgreSQL");
    env.setting("DataStartCommand", "");
    // All stored values must be in place before env.server(), which loads the window and starts
    // the service. With "-" nothing is written, so the setting really is absent.
    if (user != "-")
        env.setting("DataUser", user);
    // The prefix is 10 characters long, so mid(10) turns "protected:pw 1" into "pw 1", which is
    // protected here and stored.
    if (password.startsWith("protected:"))
        env.setting("DataPassword", orvo::core::Secret::protect(password.mid(10)));
    else if (password != "-")
        env.setting("DataPassword", password);

    auto server = env.server();
    QCOMPARE(server->userNameBox()->text(), shownUser);
    QCOMPARE(server->passwordBox()->text(), shownPassword);
    QCOMPARE(server->serverNameBox()->text(), QHostInfo::localHostName());
    QVERIFY(server->serviceRunning());  // started at once, empty password or not

    // Written back at the start: the user as shown, the password only in protected form.
    QCOMPARE(env.stored("DataUser"), shownUser);
    const QString stored = env.stored("DataPassword");
    QVERIFY(orvo::core::Secret::isProtected(stored));
    // Every string contains the empty string, so the search for clear text makes sense only when
    // there is a password to look for.
    QVERIFY(shownPassword.isEmpty() || !stored.contains(shownPassword));
    // Being protected is not enough: the stored value must also lead back to the shown password.
    // An empty password is stored protected too.
    QCOMPARE(orvo::core::Secret::unprotect(stored), shownPassword);
}

void TestWindow::databaseShown_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("loginShown");
    QTest::newRow("embedded") << "SQLite"
                              << "数据库文件" << false;
    QTest::newRow("server") << "PostgreSQL"
                            << "数据库服务器" << true;
}

// Checks that the caption, the box and the connection string name the same database: a file for
// the embedded engine, this computer for a server engine.
void TestWindow::databaseShown() {
    QFETCH(QString, engine);
    QFETCH(QString, caption);
    QFETCH(bool, loginShown);
    Env env;
    env.setting("DataEngine", engine);
    env.setting("DataStartCommand", "");
    auto server = env.server();
    // A child widget counts as visible only while its window is shown, so without this call the
    // two isVisible() checks would give false for both engines.
    server->showWindow();
    QCOMPARE(server->serverNameLabel()->text(), caption);
    const QString expected = loginShown ? QHostInfo::localHostName() : env.dir.filePath("orvo.db");
    QCOMPARE(server->serverNameBox()->text(), expected);
    QCOMPARE(server->userNameBox()->isVisible(), loginShown);
    QCOMPARE(server->passwordBox()->isVisible(), loginShown);
    QCOMPARE(orvo::db::ConnectionString::parse(server->connectionString()).dataSource(), expected);
}

// A failed start must not fail the load: the window still comes up, stopped, with the start
// commands enabled so that the user can try again.
void TestWindow::failedStartLeavesItStopped() {
    Env env;
    env.setting("DataFile", "");  // an embedded database without its file
    auto server = env.server();
    QVERIFY(server);
    QVERIFY(!server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务启动失败"));
    QVERIFY(server->startButton()->isEnabled() && !server->stopButton()->isEnabled());
    QVERIFY(server->bar()->tool("mnuSystem", "start")->isEnabled());
    QVERIFY(!server->bar()->tool("myBand", "stop")->isEnabled());
    QVERIFY(server->userNameBox()->isEnabled());
    // Exactly one box, with the information icon. portTaken expects the critical icon instead,
    // where the load itself fails.
    QCOMPARE(orvo::ui::Messages::shown().size(), 1);
    QCOMPARE(orvo::ui::Messages::shown().first().icon, orvo::ui::Icon::Information);
    QCOMPARE(orvo::ui::Messages::shown().first().text, QStringLiteral("未设置数据库文件，服务无法启动。"));
    QCOMPARE(server->connectCountLabel()->text(), QStringLiteral("0"));
    // The port is open, but a workstation that connects after a failed start is turned away. This
    // differs from stopAndStart, where those already connected stay.
    Client refused(server->serverPort(), env.siteKey);
    QVERIFY(refused.waitClosed());

    // Once the file is set, the start command works.
    env.setting("DataFile", env.dir.filePath("orvo.db"));
    // The same window is used again, so the start command has to read the file setting afresh
    // instead of keeping the empty value found at load.
    server->startButton()->click();
    QVERIFY(server->serviceRunning());
    QCOMPARE(server->statusLabel()->text(), QStringLiteral("服务已经启动"));
    QVERIFY(!server->startButton()->isEnabled() && server->stopButton()->isEnabled());
}

// Swaps in a routine that throws, and checks that the exception ends up as text on the window's
// error label.
void TestWindow::lastErrorShown() {
    Env env;
    ServerOptions options = env.options();
    options.runRoutine = [](const QString&, const QString&) {
        throw std::runtime_error("database is locked");
    };
    // The window is built directly here because it needs the changed options, so the test has to
    // call load() itself.
    FrmMain server(options);
    QVERIFY(server.load());
    // The window has not been shown yet, so isVisible() would be false in any case. isHidden()
    // tells whether the label itself is hidden.
    QVERIFY(server.lastErrorLabel()->isHidden());
    Client client(server.serverPort(), env.siteKey);
    client.send("updateProStoreInfo");
    client.send("updateProStoreInfoAtOnce1");
    // Waiting for a message to come back keeps the event loop running, so the server can take in
    // the requests before the label is read.
    QVERIFY(client.waitCount(1));
    server.showWindow();
    // Now the window is shown, so isVisible() holds only if the error has also made the label
    // appear.
    QVERIFY(server.lastErrorLabel()->isVisible());
    QVERIFY2(server.lastErrorLabel()->text().contains("updateProStoreInfo failed: database is locked"),
             qPrintable(server.lastErrorLabel()->text()));
}

void TestWindow::closeAndMinimiseHide() {
    Env env;
    auto server = env.server();
    Client client(server->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());

    server->showWindow();
    QVERIFY(server->isVisible());
    // close() returns false because the window refuses the close event; it hides itself instead,
    // and the service and its client carry on.
    QVERIFY(!server->close());  // the close box only hides
    QVERIFY(server->isHidden());
    QVERIFY(server->tray()->inTray());
    QVERIFY(server->serviceRunning());
    QVERIFY(!client.closed);

    server->showWindow();
    server->showMinimized();
    // The window hides in response to its change of state, which may arrive after showMinimized()
    // has returned, so the result is awaited.
    QTRY_VERIFY(server->isHidden());
    // The minimised state has to be dropped as well, or the next show would bring back a minimised
    // window.
    QVERIFY(!server->isMinimized());

    // A double click on the icon brings it back, normal and in the middle of the screen.
    server->tray()->handleTrayMessage(SysTray::LeftButtonDblClick, 0);
    QVERIFY(server->isVisible());
    QVERIFY(!server->isMinimized());
    const QRect screen = server->screen()->geometry();
    // The centre may be off by up to 2 pixels, which leaves room for rounding when the window is
    // placed.
    QVERIFY(qAbs(server->frameGeometry().center().x() - screen.center().x()) <= 2);
    // Integer division gives 333 by 263 pixels.
    QCOMPARE(server->size(), QSize(5000 / 15, 3945 / 15));

    server->hide();
    server->bar()->clickTool("myBand", "showWin");
    QVERIFY(server->isVisible());
    QCOMPARE(client.drainWith(server->connectionString()), QStringList());  // nothing was broadcast
}

void TestWindow::withoutNotificationArea() {
    // Without a notification area a hidden window could never be found again: closing and
    // minimising leave it reachable.
    SysTray::setAvailableOverride(0);
    Env env;
    auto server = env.server();
    server->showWindow();
    QVERIFY(!server->close());
    // A minimised window still counts as visible in Qt. So the refused close has minimised the
    // window instead of hiding it.
    QVERIFY(server->isVisible());
    QVERIFY(server->isMinimized());
    QVERIFY(server->serviceRunning());
    server->showWindow();
    server->showMinimized();
    // A fixed wait is needed because the window is visible from the start: a QTRY check would pass
    // at once, before a wrong hide had time to happen.
    QTest::qWait(20);
    QVERIFY(server->isVisible());
}

void TestWindow::trayMouse_data() {
    // A mouse message of the notification area, or an activation of the desktop's icon (-1: none).
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("activation");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("shown");
    // The menu belongs to the release of the right button, not to the press. The double click of
    // the left button is checked in closeAndMinimiseHide.
    QTest::newRow("right button up") << int(SysTray::RightButtonUp) << -1 << true << false;
    QTest::newRow("right button down") << int(SysTray::RightButtonDown) << -1 << false << false;
    QTest::newRow("left button up") << int(SysTray::LeftButtonUp) << -1 << false << false;
    QTest::newRow("right double click") << int(SysTray::RightButtonDblClick) << -1 << false << true;
    QTest::newRow("middle button") << 519 << -1 << false << false;
    // In the desktop rows the message is 0 and is not used; the activation alone decides which
    // handler is called.
    QTest::newRow("desktop: right click") << 0 << int(QSystemTrayIcon::Context) << true << false;
    QTest::newRow("desktop: left click") << 0 << int(QSystemTrayIcon::Trigger) << false << false;
    QTest::newRow("desktop: double click") << 0 << int(QSystemTrayIcon::DoubleClick) << false << true;
    QTest::newRow("desktop: middle click") << 0 << int(QSystemTrayIcon::MiddleClick) << false << false;
}

// The window is still hidden after loading, so the rows with false for "shown" check that the
// action has not brought it up.
void TestWindow::trayMouse() {
    QFETCH(int, message);
    QFETCH(int, activation);
    QFETCH(bool, popup);
    QFETCH(bool, shown);
    Env env;
    auto server = env.server();
    // An activation of -1 marks a row with a mouse message. Both handlers must lead to the same
    // menu and window.
    if (activation < 0)
        server->tray()->handleTrayMessage(message, 0);
    else
        server->tray()->handleActivation(QSystemTrayIcon::ActivationReason(activation));
    QMenu* menu = server->bar()->band("myBand")->menu();
    QCOMPARE(menu->isVisible(), popup);
    QCOMPARE(server->isVisible(), shown);
    // An open popup would take the mouse and keyboard from the rows that follow.
    menu->hide();
}

// A tool whose program is missing must start nothing and show one message; otherwise there is one
// launch and no message. Backup and password tool are tried from different bands in their two
// rows.
void TestWindow::tools_data() {
    QTest::addColumn<QString>("tool");     // band:key, or "F1"
    QTest::addColumn<QString>("present");  // file made in the installation folder first
    QTest::addColumn<int>("kind");         // the launch expected, -1 none
    QTest::addColumn<QString>("target");   // its target ends with this
    QTest::addColumn<QString>("message");  // the message box expected, empty none
    QTest::newRow("backup") << "mnuSystem:dataBackUp"
                            << "backup" << int(LaunchCall::StartProgram) << "/backup"
                            << "";
    QTest::newRow("backup missing") << "myBand:dataBackUp"
                                    << "" << -1 << ""
                                    << "数据库备份/恢复程序路径不正确！";
    QTest::newRow("password tool") << "myBand:changeServerPassword"
                                   << "dbpass" << int(LaunchCall::StartProgram) << "/dbpass"
                                   << "";
    QTest::newRow("password tool missing") << "mnuSystem:changeServerPassword"
                                           << "" << -1 << ""
                                           << "数据库密码设置程序路径不正确！";
    QTest::newRow("web site") << "mnuHelp:webSit"
                              << "" << int(LaunchCall::OpenUrl) << "example.test/orvo"
                              << "";
    QTest::newRow("help") << "mnuHelp:help"
                          << "help/orvos.html" << int(LaunchCall::OpenHelp) << "/help/orvos.html"
                          << "";
    QTest::newRow("F1") << "F1"
                        << "help/orvos.html" << int(LaunchCall::OpenHelp) << "/help/orvos.html"
                        << "";
}

// Runs a tool against a made-up installation folder and checks the recorded launch or message.
void TestWindow::tools() {
    QFETCH(QString, tool);
    QFETCH(QString, present);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, message);
    Env env;
    env.setting("webSiteAddress", "https://example.test/orvo");
    const QString folder = env.dir.filePath("install");
    // Makes the folder and its help subfolder in one call. Opening a file for writing does not
    // create folders, so this must come first.
    QDir().mkpath(folder + "/help");
    Launcher::setInstallationFolder(folder);
    if (!present.isEmpty()) {
        // The file stays empty: it only has to exist for the tool to find it. It is closed at the
        // end of this block, before the tool runs.
        QFile file(folder + "/" + present);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto server = env.server();
    server->showWindow();
    // The F1 row sends a key to the window, which should be on the screen by then.
    QVERIFY(QTest::qWaitForWindowExposed(server.get()));
    if (tool == "F1") {
        QTest::keyClick(server.get(), Qt::Key_F1);
    } else {
        // For example, "mnuSystem:dataBackUp" becomes the band "mnuSystem" and the key
        // "dataBackUp".
        const QStringList parts = tool.split(':');
        QVERIFY(server->bar()->clickTool(parts.at(0), parts.at(1)));
    }
    if (kind < 0) {
        QVERIFY(Launcher::calls().isEmpty());
    } else {
        // The size is checked first, so that first() below is never called on an empty list.
        QCOMPARE(Launcher::calls().size(), 1);
        QCOMPARE(int(Launcher::calls().first().kind), kind);
        // Only the end is compared, because the installation folder lies in a temporary folder
        // whose path changes from run to run.
        QVERIFY2(Launcher::calls().first().target.endsWith(target),
                 qPrintable(Launcher::calls().first().target));
        QVERIFY(Launcher::calls().first().arguments.isEmpty());
    }
    if (message.isEmpty()) {
        QVERIFY(orvo::ui::Messages::shown().isEmpty());
    } else {
        QCOMPARE(orvo::ui::Messages::shown().size(), 1);
        QCOMPARE(orvo::ui::Messages::shown().first().text, message);
        QCOMPARE(orvo::ui::Messages::shown().first().icon, orvo::ui::Icon::Critical);
    }
}

void TestWindow::aboutBox() {
    Env env;
    auto server = env.server();
    QString caption, title, version;
    // The about box is modal, so clickTool() returns only once it is closed. The reading is
    // therefore scheduled beforehand and runs inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QTest::qWaitFor(
            [] { return qobject_cast<orvo::ui::AboutBox*>(QApplication::activeModalWidget()); }, 5000));
        auto* box = qobject_cast<orvo::ui::AboutBox*>(QApplication::activeModalWidget());
        // The texts are copied out while the box is open, as it may no longer exist when
        // clickTool() returns. The captured variables outlive the box because this function is
        // still waiting.
        caption = box->windowTitle();
        title = box->titleLabel()->text();
        version = box->versionLabel()->text();
        // Closes the box; without it the click on the tool would keep waiting.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(server->bar()->clickTool("myBand", "about"));
    QCOMPARE(caption, QStringLiteral("关于 Veltracon ORVO Server"));
    QCOMPARE(title, QStringLiteral("ORVO 服务器"));
    QVERIFY(version.startsWith(QStringLiteral("版本 ")));
    // mid(3) drops the two characters and the space checked above, leaving the number: something
    // like "1.2.3" splits into 3 parts.
    QCOMPARE(version.mid(3).split('.').size(), 3);
}

// Exit asks first. No must leave everything running, Yes must end the program, take the icon out
// of the tray and close the port.
void TestWindow::exitCommand() {
    Env env;
    auto server = env.server();
    Client client(server->serverPort(), env.siteKey);
    QVERIFY(client.waitEstablished());
    // The spy has to be connected before the command, because the signal is sent while clickTool()
    // is still running.
    QSignalSpy ended(server.get(), &FrmMain::programEnded);

    orvo::ui::Messages::queueAnswers({orvo::ui::AnswerNo});
    QVERIFY(server->bar()->clickTool("mnuSystem", "exit"));
    QCOMPARE(orvo::ui::Messages::shown().last().text, QStringLiteral("确定要退出并停止ORVO服务吗?"));
    QCOMPARE(orvo::ui::Messages::shown().last().icon, orvo::ui::Icon::Question);
    QCOMPARE(ended.count(), 0);
    QVERIFY(server->serviceRunning() && server->tray()->inTray());

    orvo::ui::Messages::queueAnswers({orvo::ui::AnswerYes});
    QVERIFY(server->bar()->clickTool("myBand", "exit"));
    QCOMPARE(ended.count(), 1);
    QVERIFY(server->hasEnded());
    QVERIFY(!server->tray()->inTray());
    QVERIFY(!server->service()->isListening());
    // The workstation learns of the end from its closed connection alone, unlike a stop, which
    // sends "stop" and keeps the connection.
    QVERIFY(client.waitClosed());
    QVERIFY(client.got.isEmpty());  // no "stop" before the end
}

// A port in use makes the load itself fail, with a message and the end of the program, where a
// missing database file only leaves the service stopped.
void TestWindow::portTaken() {
    Env env;
    QTcpServer taken;
    // No port is given, so the system picks a free one. The listener lives to the end of the test
    // and keeps that port occupied.
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    ServerOptions options = env.options();
    options.port = taken.serverPort();
    FrmMain server(options);
    // Connected before load(), since the program already ends during that call.
    QSignalSpy ended(&server, &FrmMain::programEnded);
    QVERIFY(!server.load());
    QCOMPARE(orvo::ui::Messages::shown().size(), 1);
    QCOMPARE(orvo::ui::Messages::shown().first().text, FrmMain::portFailureText());
    QCOMPARE(orvo::ui::Messages::shown().first().icon, orvo::ui::Icon::Critical);
    QVERIFY(!server.tray()->inTray());
    QCOMPARE(ended.count(), 1);
}

ORVO_TEST_MAIN(TestWindow)
#include "tst_window.moc"
