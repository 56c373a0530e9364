// The stock-refresh requests against a real connection server in this process: the echo of an
// immediate request, a stopped service and a user who gives up, and an echo that arrives together
// with another message.
#include "client/core/MainClassServer.h"
#include "client/core/MainClassUi.h"
#include "client/core/ServerLink.h"
#include "client/core/frmError.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::client;

using orvo::server::StockKind;

class TestStockWait : public QObject {
    Q_OBJECT
    std::unique_ptr<kit::Env> m_env;
    std::unique_ptr<orvo::server::FrmMain> m_server;

    bool connectLink() {
        ServerLink::instance().connectTo(QStringLiteral("127.0.0.1"), m_server->serverPort());
        if (!QTest::qWaitFor([] { return ServerLink::instance().isConnected(); }, 5000))
            return false;
        // The first answer proves the channel is open both ways.
        const QString cs = m_server->connectionString();
        ServerLink::instance().send(QStringLiteral("ConnectionString"));
        return QTest::qWaitFor([cs] { return var::lastServerMessage == cs; }, 5000);
    }

    void setPatience(int ms) {
        orvo::core::UserSettings().setValue("ORVO", "server", "waitMilliseconds", QString::number(ms));
    }

    static QStringList questions() {
        QStringList out;
        for (const auto& r : orvo::ui::Messages::shown())
            out << r.text;
        return out;
    }

private slots:
    void init() {
        m_env = std::make_unique<kit::Env>();
        orvo::core::Registry registry;
        QVERIFY(
            orvo::net::SiteKey::store(registry, orvo::net::SiteKey::workstationKeyPath(), m_env->siteKey));
        m_server = m_env->server();
        QVERIFY(m_server);
        QVERIFY(m_server->serviceRunning());
        frmError::reset();
        orvo::ui::Messages::reset();
        setPatience(5000);
        QVERIFY(connectLink());
    }
    void cleanup() {
        ServerLink::instance().close();
        m_server.reset();
        m_env.reset();
        orvo::ui::Messages::reset();
    }

    void defaultPatience() {
        orvo::core::UserSettings().remove("ORVO", "server", "waitMilliseconds");
        QCOMPARE(mainClass::stockWaitPatienceMs(), 30000);
        setPatience(0);
        QCOMPARE(mainClass::stockWaitPatienceMs(), 30000);
        setPatience(15);
        QCOMPARE(mainClass::stockWaitPatienceMs(), 15);
    }

    void tokensAreDigits() {
        for (int i = 0; i < 50; ++i) {
            const QString token = mainClass::newStockToken();
            QVERIFY(!token.isEmpty());
            for (QChar c : token)
                QVERIFY2(c.isDigit() || c == '.', qPrintable(token));
        }
    }

    // Announcements arm the server's deferred rebuild; an immediate request runs it at once and
    // ends on its echo without asking anything.
    void echoEndsTheWait_data() {
        QTest::addColumn<bool>("product");
        QTest::newRow("product") << true;
        QTest::newRow("ingot") << false;
    }
    void echoEndsTheWait() {
        QFETCH(bool, product);
        const StockKind kind = product ? StockKind::Product : StockKind::Ingot;
        const QString routine = product ? "updateProStoreInfo" : "updateIngotStoreInfo";
        QVERIFY(product ? mainClass::updateProStoreInfo() : mainClass::updateIngotStoreInfo());
        QVERIFY(QTest::qWaitFor([&] { return m_server->schedule(kind).isPending(); }, 5000));
        QVERIFY(m_env->runs.isEmpty());

        setPatience(30000);
        QVERIFY(product ? mainClass::updateProStoreInfoAtOnce() : mainClass::updateIngotStoreInfoAtOnce());
        QCOMPARE(m_env->runs, QStringList{routine});
        QVERIFY(!m_server->schedule(kind).isPending());
        QCOMPARE(questions(), QStringList());
        QVERIFY(frmError::shown().isEmpty());
    }

    // An echo followed in the same pass by another message ("start" here) leaves that other
    // message as the latest arrival; the wait must still see its echo.
    void echoFollowedByAnotherMessage() {
        QObject scope;  // the connections below end with this test
        QString echoed;
        connect(m_server.get(), &orvo::server::FrmMain::messageSent, &scope, [&](int, const QString& text) {
            if (echoed.isEmpty() && text != "start") {
                echoed = text;
                m_server->broadcast(QStringLiteral("start"));
            }
        });
        // Both arrive before any other event is handled: no pass of the wait lies between them.
        bool echoJustArrived = false;
        bool together = false;
        connect(&ServerLink::instance(), &ServerLink::messageArrived, &scope, [&](const QString& m) {
            if (!echoed.isEmpty() && m == echoed) {
                echoJustArrived = true;
                QMetaObject::invokeMethod(
                    &scope, [&] { echoJustArrived = false; }, Qt::QueuedConnection);
            } else if (m == "start" && echoJustArrived) {
                together = true;
            }
        });
        setPatience(30000);
        orvo::ui::Messages::queueAnswers({orvo::ui::AnswerNo});
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QVERIFY(!echoed.isEmpty());
        QVERIFY(together);
        QVERIFY(questions().isEmpty());
        QCOMPARE(var::lastServerMessage, QString("start"));
    }

    // A stopped service answers nothing: once the patience is over the user is asked; Yes waits as
    // long again, No gives up with false.
    void stoppedServiceAndGivingUp() {
        kit::answerStop(orvo::ui::AnswerYes);
        m_server->stopService();
        QVERIFY(!m_server->serviceRunning());
        QVERIFY(QTest::qWaitFor([] { return var::lastServerMessage == "stop"; }, 5000));

        setPatience(50);
        frmMain main;  // its status bar shows the wait
        QStringList statusWhileAsked;
        orvo::ui::Messages::setAnswerer([&](const orvo::ui::MessageRequest&) {
            statusWhileAsked << mainClass::statusText();
            return int(statusWhileAsked.size() == 1 ? orvo::ui::AnswerYes : orvo::ui::AnswerNo);
        });
        QVERIFY(!mainClass::updateIngotStoreInfoAtOnce());
        const QString busy = "服务器正更新数据，请等待...";
        QCOMPARE(statusWhileAsked, (QStringList{busy, busy}));
        QCOMPARE(mainClass::statusText(), QString("Ready"));
        const QString question = "服务器仍没有返回执行结果，是否仍继续等待？";
        QCOMPARE(questions(), (QStringList{question, question}));
        QCOMPARE(orvo::ui::Messages::shown().first().buttons, orvo::ui::Buttons::YesNo);
        QCOMPARE(orvo::ui::Messages::shown().first().icon, orvo::ui::Icon::Question);
        QVERIFY(m_env->runs.isEmpty());
        QVERIFY(frmError::shown().isEmpty());
    }

    // Neither the connection string nor "start" of a service start ends a wait: only its echo or
    // the user's No does.
    void startBroadcastDoesNotEndTheWait() {
        kit::answerStop(orvo::ui::AnswerYes);
        m_server->stopService();
        QVERIFY(QTest::qWaitFor([] { return var::lastServerMessage == "stop"; }, 5000));

        QObject scope;
        QStringList arrivals;
        connect(&ServerLink::instance(), &ServerLink::messageArrived, &scope,
                [&](const QString& m) { arrivals << m; });
        setPatience(200);
        int asked = 0;
        orvo::ui::Messages::setAnswerer([&](const orvo::ui::MessageRequest&) {
            if (++asked == 1)
                m_server->startService();  // broadcasts the connection string, then "start"
            // Keep waiting until "start" is in; then give up.
            return int(arrivals.contains("start") ? orvo::ui::AnswerNo : orvo::ui::AnswerYes);
        });
        QVERIFY(!mainClass::updateProStoreInfoAtOnce());
        QVERIFY(asked >= 2);
        QCOMPARE(arrivals, (QStringList{m_server->connectionString(), "start"}));
        // The request went out while the service was stopped: nothing ran.
        QVERIFY(m_env->runs.isEmpty());
    }

    // Without a link nothing is sent, nothing waits, and the error names the request.
    void linkDown_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("procName");
        QTest::newRow("product") << 0 << "updateProStoreInfo";
        QTest::newRow("ingot") << 1 << "updateIngotStoreInfo";
        QTest::newRow("product at once") << 2 << "updateProStoreInfoAtOnce";
        QTest::newRow("ingot at once") << 3 << "updateIngotStoreInfoAtOnce";
    }
    void linkDown() {
        QFETCH(int, which);
        QFETCH(QString, procName);
        ServerLink::instance().close();
        bool result = true;
        switch (which) {
            case 0:
                result = mainClass::updateProStoreInfo();
                break;
            case 1:
                result = mainClass::updateIngotStoreInfo();
                break;
            case 2:
                result = mainClass::updateProStoreInfoAtOnce();
                break;
            case 3:
                result = mainClass::updateIngotStoreInfoAtOnce();
                break;
        }
        QVERIFY(!result);
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, procName);
        QVERIFY(questions().isEmpty());
    }
};

ORVO_TEST_MAIN(TestStockWait)
#include "tst_stockwait.moc"
