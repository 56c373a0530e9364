// The connection window against a real ORVOServer in the same process: start-up, the server's
// "stop" and "start", a closed connection and reconnecting, a server that cannot be reached,
// and the reactions to single arrivals.
#include "client/core/DE.h"
#include "client/core/ServerLink.h"
#include "client/core/frmClient.h"
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "platform/core/Settings.h"
#include "platform/core/Ticker.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/SiteKey.h"
#include "platform/ui/Messages.h"
#include "server/FrmAlert.h"
#include "server/FrmMain.h"
#include "server/registry/ServerSettings.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvo::client;

using orvo::core::Ticker;
using orvo::ui::Messages;

namespace {

// These texts are compared with stateText() character by character, punctuation included: kFailed
// has an ASCII exclamation mark where the others have the full-width one.
const QString kBusy = QStringLiteral("服务器正忙或服务暂停，请重新连接或与管理员联系！");
const QString kStopped =
    QStringLiteral("运行在服务器上的服务已被管理员停止，如有数据未保存，请与管理员联系！");
const QString kClosed = QStringLiteral("运行在服务器上的服务已经关闭，如有数据未保存，请与管理员联系！");
const QString kFailed = QStringLiteral("与服务器对话连接失败!请检查服务器名称设置");
const QString kDbFailed = QStringLiteral("数据库连接失败！请与管理员联系！");

// There may be no login window at all, so the pointer is tested before its visibility.
bool loginShown() {
    return frmLogin::current() && frmLogin::current()->isVisible();
}

// Confirms the server's stop question as soon as it is shown.
void confirmServerStop() {
    // Call it before stopService(): the timer fires once events run, which is while the server's
    // question is open.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<orvo::server::FrmAlert*>(w); alert && alert->isVisible()) {
                // Returning after the click ends the chain of timers, so one call confirms one
                // question.
                alert->okButton()->click();
                return;
            }
        }
        // No visible alert yet, so it tries again on the next round of the event loop. It goes on
        // until an alert turns up, so each call needs a stop to follow.
        confirmServerStop();
    });
}

}  // namespace

// Runs the client's windows and the server's FrmMain in one process and one event loop, joined by
// a loopback socket. Two kinds of waiting are mixed: socket traffic arrives by itself and is
// awaited with QTRY_ macros, while the client's poll moves only when a test calls
// Ticker::advance(). The state of ServerLink, DE::cn(), var and the windows is global, so
// cleanup() takes it down after each test. The database file and the settings are made once and
// shared.
class TestClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The three variables point the settings and the key file into the temporary folder, so
        // they must be set before anything below opens the settings.
        qputenv("ORVO_MACHINE_SETTINGS", m_dir.filePath(QStringLiteral("machine.ini")).toUtf8());
        qputenv("ORVO_SECRET_KEY_FILE", m_dir.filePath(QStringLiteral("secret.key")).toUtf8());
        qputenv("ORVO_USER_SETTINGS", m_dir.filePath(QStringLiteral("user.ini")).toUtf8());
        orvo::database::installRoutines();

        // The embedded database the server hands out.
        const QString file = m_dir.filePath(QStringLiteral("ORVO.sqlite"));
        {
            // The block ends the life of this connection before a server hands the file out.
            orvo::db::Connection cn;
            cn.open(orvo::db::ConnectionString::build(orvo::db::Engine::SQLite, {}, {}, file));
            orvo::database::createSchema(cn);
            // startStopAndReconnectAgainstTheServer() logs in as "admin" with this password.
            orvo::database::setAdminPassword(cn, QStringLiteral("Secret1"));
        }
        orvo::core::Registry machine;
        QVERIFY(machine.createKey(orvo::server::settings::keyPath()));
        QVERIFY(machine.setValue(orvo::server::settings::keyPath(), QStringLiteral("DataEngine"),
                                 QStringLiteral("SQLite")));
        QVERIFY(machine.setValue(orvo::server::settings::keyPath(), QStringLiteral("DataFile"), file));
        // Both ends need the same key: it is stored here where the workstation looks for it, and
        // startServer() passes it to the server.
        m_key = orvo::net::SiteKey::generate();
        QVERIFY(orvo::net::SiteKey::store(machine, orvo::net::SiteKey::workstationKeyPath(), m_key));

        // Counts the requests to end the program, so that a test can check them and go on running.
        frmClient::setEndProgramHandler([this] { ++m_ended; });
        // From here on time passes for the poll only through advance(), which lets the tests count
        // single ticks.
        Ticker::setManual(true);
    }

    void init() {
        Messages::reset();
        m_ended = 0;
        var::userID = 0;
        orvo::core::UserSettings().setValue(QStringLiteral("ORVO"), QStringLiteral("login"),
                                            QStringLiteral("serverName"), QStringLiteral("127.0.0.1"));
    }

    // The windows go first, so they no longer react when the server and the connections are closed
    // after them. A test may have created only some of them; deleting a null pointer does nothing.
    void cleanup() {
        delete frmMain::current();
        delete frmLogin::current();
        delete m_client.data();
        m_server.reset();
        ServerLink::instance().close();
        DE::cn().close();
        var::userID = 0;
    }

    void startStopAndReconnectAgainstTheServer() {
        startServer();
        m_client = new frmClient;
        m_client->show();
        QCOMPARE(m_client->serverName(), QStringLiteral("127.0.0.1"));
        // Disabled while the first attempt runs; it is enabled again when the attempt fails or the
        // service stops.
        QVERIFY(!m_client->connectButton()->isEnabled());

        // Connected within the first ticks: the first poll asks for the connection string.
        QTRY_COMPARE(ServerLink::instance().state(), ServerLink::Connected);
        // Advanced only after the socket is connected, since this one tick is meant to send the
        // request for the string.
        Ticker::advance(frmClient::PollMs);
        QTRY_VERIFY(loginShown());
        QVERIFY(var::connectionString.contains(QStringLiteral("Password = ")));
        QVERIFY(DE::cn().isOpen());
        // The pivot analyser's connection string follows on request (the same file on SQLite).
        QTRY_COMPARE(var::readConnectionString, var::connectionString);
        QVERIFY(!m_client->isVisible());
        // Success fills the progress to its limit, while a failed attempt sets it back to 0.
        QCOMPARE(m_client->progress(), frmClient::PollLimit);

        // "stop": back to the connection window, database closed, socket kept.
        confirmServerStop();
        m_server->stopService();
        QTRY_COMPARE(m_client->stateText(), kStopped);
        QVERIFY(!DE::cn().isOpen());
        QVERIFY(!loginShown());
        QVERIFY(m_client->isVisible());
        // A false flag means the next click on the connect button uses the socket that is still
        // open; a true one means it opens a new socket.
        QVERIFY(!m_client->reopenFlag());
        QVERIFY(m_client->connectButton()->isEnabled());
        QCOMPARE(ServerLink::instance().state(), ServerLink::Connected);

        // Reconnecting while stopped asks on the same socket at once; nobody answers.
        QTest::mouseClick(m_client->connectButton(), Qt::LeftButton);
        Ticker::advance(frmClient::PollMs);
        QCOMPARE(m_client->stateText(), kBusy);
        // Gives an answer time to arrive, so the second check shows that none came.
        QTest::qWait(100);
        QCOMPARE(m_client->stateText(), kBusy);
        QVERIFY(!loginShown());

        // The next start broadcasts the string and "start": the login comes, goes and comes back.
        m_server->startService();
        // The broadcast restarts the poll. Advancing before it runs would have no effect on it.
        QTRY_VERIFY(m_client->pollRunning());
        Ticker::advance(frmClient::PollMs);
        QTRY_VERIFY(loginShown());
        QVERIFY(DE::cn().isOpen());

        // Log in; a restart of the server then brings the main window back without a login.
        frmLogin::current()->accountBox()->setText(QStringLiteral("admin"));
        frmLogin::current()->passwordBox()->setText(QStringLiteral("Secret1"));
        QVERIFY(frmLogin::current()->doLogin());
        // Held in a QPointer because the checks further down expect this same window to be hidden
        // and shown again, not replaced by a new one.
        QPointer<frmMain> main = frmMain::current();
        QVERIFY(main && main->isVisible());
        confirmServerStop();
        m_server->stopService();
        QTRY_VERIFY(!main->isVisible());
        m_server->startService();
        QTRY_VERIFY(m_client->pollRunning());
        Ticker::advance(frmClient::PollMs);
        QTRY_VERIFY(main->isVisible());
        // The user stays logged in over the restart, so no login window may exist.
        QVERIFY(!frmLogin::current());

        // The server goes away: the main window hides, the database stays open.
        m_server.reset();
        QTRY_COMPARE(m_client->stateText(), kClosed);
        QVERIFY(!main->isVisible());
        QVERIFY(m_client->isVisible());
        // The socket is gone this time, unlike after "stop", so the flag asks for a new one.
        QVERIFY(m_client->reopenFlag());
        QVERIFY(m_client->connectButton()->isEnabled());
        QVERIFY(DE::cn().isOpen());

        // A new server; "连接服务器" opens a new socket and everything comes back.
        startServer();
        QTest::mouseClick(m_client->connectButton(), Qt::LeftButton);
        QTRY_COMPARE(ServerLink::instance().state(), ServerLink::Connected);
        Ticker::advance(frmClient::PollMs);
        QTRY_VERIFY(main->isVisible());
        QVERIFY(!m_client->isVisible());
        QCOMPARE(m_ended, 0);
    }

    void unreachableServerFailsAtTheTwentySecondTick() {
        // Takes a free port from the system and gives it back at once, so that nobody listens
        // there and the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        frmClient::setServerPort(probe.serverPort());
        probe.close();

        m_client = new frmClient;
        m_client->show();
        QTest::qWait(50);  // the refusal arrives
        // Even after PollLimit ticks the window is still trying, though the refusal came long
        // before. Only the tick after the loop reports the failure.
        for (int tick = 1; tick <= frmClient::PollLimit; ++tick)
            Ticker::advance(frmClient::PollMs);
        QCOMPARE(m_client->stateText(), QStringLiteral("正在与服务器连接对话...."));
        QCOMPARE(m_client->progress(), frmClient::PollLimit - 1);
        QVERIFY(!m_client->serverPanelOpen());
        Ticker::advance(frmClient::PollMs);
        QCOMPARE(m_client->stateText(), kFailed);
        QVERIFY(m_client->serverPanelOpen());
        QVERIFY(m_client->connectButton()->isEnabled());
        QVERIFY(!m_client->pollRunning());
        QCOMPARE(m_client->progress(), 0);
    }

    void arrivals_data() {
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("kept");       // var::lastServerMessage
        QTest::addColumn<QString>("stateText");  // empty: unchanged
        // A text of blanks only is trimmed to nothing and changes no state.
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "";
        // Commands are compared with their case: "Start" is kept as the last message but does not
        // start anything.
        QTest::newRow("start in capitals is no command") << "Start"
                                                         << "Start"
                                                         << "";
        // Blanks around a command are removed before the comparison, so "  stop " works as "stop".
        QTest::newRow("stop with blanks is") << "  stop "
                                             << "stop" << kStopped;
        QTest::newRow("echoed token") << " 0.25 "
                                      << "0.25"
                                      << "";
        // The word for the password is found in capitals too. The provider "none" cannot be
        // opened, which leads to the database failure text.
        QTest::newRow("connection string, any case") << "x;PASSWORD = y;Provider=none "
                                                     << "x;PASSWORD = y;Provider=none" << kDbFailed;
        // This text also contains "Password = ", so the prefix has to be tested first; otherwise
        // it would replace the main connection string.
        QTest::newRow("reading login's string, which holds the word too")
            << "ReadConnectionString:Provider=ORVO.PostgreSQL;User ID=r;Password = p"
            << "ReadConnectionString:Provider=ORVO.PostgreSQL;User ID=r;Password = p"
            << "";
    }
    void arrivals() {
        QFETCH(QString, arrival);
        QFETCH(QString, kept);
        QFETCH(QString, stateText);
        // No server is started for this test: the arrivals are handed straight to
        // ServerLink::receive().
        frmClient::setServerPort(1);
        m_client = new frmClient;
        const QString before = m_client->stateText();
        // A marker value: it must survive every arrival that is not a main connection string.
        var::connectionString = QStringLiteral("before");
        var::readConnectionString.clear();
        ServerLink::instance().receive(arrival);
        // The prefix "ReadConnectionString:" has 21 characters, and what follows it is stored
        // unchanged.
        if (arrival.startsWith(QStringLiteral("ReadConnectionString:")))
            QCOMPARE(var::readConnectionString, arrival.mid(21));
        QCOMPARE(var::lastServerMessage, kept);
        QCOMPARE(m_client->stateText(), stateText.isEmpty() ? before : stateText);
        if (stateText == kDbFailed) {
            QCOMPARE(var::connectionString, arrival);  // kept exactly as it arrived
            QVERIFY(m_client->serverPanelOpen());
            QVERIFY(m_client->connectButton()->isEnabled());
        } else {
            QCOMPARE(var::connectionString, QStringLiteral("before"));
        }
    }

    void editingTheServerNameSavesItAndReopens() {
        frmClient::setServerPort(1);
        m_client = new frmClient;
        // Sets the flag to false first, so that the change to true below can come only from the
        // typing.
        ServerLink::instance().receive(QStringLiteral("stop"));
        QVERIFY(!m_client->reopenFlag());
        QTest::keyClicks(m_client->serverNameBox(), QStringLiteral("x"));
        QCOMPARE(orvo::core::UserSettings().value(QStringLiteral("ORVO"), QStringLiteral("login"),
                                                  QStringLiteral("serverName")),
                 QStringLiteral("127.0.0.1x"));
        QVERIFY(m_client->reopenFlag());
    }

    void closingTheConnectionWindowAsks() {
        frmClient::setServerPort(1);
        m_client = new frmClient;
        m_client->show();
        // Queued before the click, because the question is asked while the click is handled.
        Messages::queueAnswers({orvo::ui::AnswerNo});
        QTest::mouseClick(m_client->closeButton(), Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("您确实要关闭应用程序吗?"));
        QCOMPARE(m_ended, 0);
        QVERIFY(m_client->isVisible());
        Messages::queueAnswers({orvo::ui::AnswerYes});
        QTest::mouseClick(m_client->closeButton(), Qt::LeftButton);
        // Only the second answer reached the handler: "no" left the count at 0, "yes" makes it 1.
        QCOMPARE(m_ended, 1);
    }

private:
    void startServer() {
        orvo::server::ServerOptions options;
        // Port 0 lets the system choose a free port. The real number is known only after load()
        // and is handed to the client at the end.
        options.port = 0;
        options.address = QHostAddress::LocalHost;
        options.siteKey = m_key;
        m_server = std::make_unique<orvo::server::FrmMain>(options);
        QVERIFY(m_server->load());
        QVERIFY(m_server->serviceRunning());
        frmClient::setServerPort(m_server->serverPort());
    }

    QTemporaryDir m_dir;
    QByteArray m_key;
    std::unique_ptr<orvo::server::FrmMain> m_server;
    // Becomes null when the window is deleted, so cleanup() can delete through it in either case.
    QPointer<frmClient> m_client;
    int m_ended = 0;
};

ORVO_TEST_MAIN(TestClient)
#include "tst_client.moc"
