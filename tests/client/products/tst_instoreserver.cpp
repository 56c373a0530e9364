// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// A real connection server in this process receives the product stock request of a receipt's save
// and of a receipt's void, and arms its rebuild; the window shows no error.
#include "client/core/ServerLink.h"
#include "client/products/frmInstoreAdd.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/ServerTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace protest;
using orvo::server::StockKind;

// Drives the client's receipt windows against a live server and watches the server's stock
// schedules for the effect. Before each test a new environment and server are built and the shared
// ServerLink is connected over loopback; the test then saves or voids a receipt and polls until
// the Product schedule is pending. The waits use qWaitFor, which keeps events running, since
// client and server live in the same process.
class TestInstoreServer : public ProductTest {
    Q_OBJECT
    std::unique_ptr<kit::Env> m_env;
    std::unique_ptr<orvo::server::FrmMain> m_server;

private slots:
    void init() {
        resetAll();
        m_env = std::make_unique<kit::Env>();
        orvo::core::Registry registry;
        QVERIFY(
            orvo::net::SiteKey::store(registry, orvo::net::SiteKey::workstationKeyPath(), m_env->siteKey));
        m_server = m_env->server();
        QVERIFY(m_server);
        ServerLink::instance().connectTo(QStringLiteral("127.0.0.1"), m_server->serverPort());
        QVERIFY(QTest::qWaitFor([] { return ServerLink::instance().isConnected(); }, 5000));
        const QString cs = m_server->connectionString();
        ServerLink::instance().send(QStringLiteral("ConnectionString"));
        QVERIFY(QTest::qWaitFor([cs] { return var::lastServerMessage == cs; }, 5000));
        // Baseline for both tests: with nothing pending here, a schedule found pending later was
        // armed after this point.
        QVERIFY(!m_server->schedule(StockKind::Product).isPending());
    }
    void cleanup() {
        resetAll();
        // The client end closes first, then the server goes, and last the environment that created
        // it.
        ServerLink::instance().close();
        m_server.reset();
        m_env.reset();
    }

    void savingAReceiptArmsTheRebuild() {
        frmInstoreAdd* add = SharedForm<frmInstoreAdd>::instance();
        QVERIFY(add);
        // Three header fields and no lines are enough for this save to succeed.
        add->fieldList1()->setValueByKey("typeID", "生产入库");
        add->fieldList1()->setValueByKey("submitCop", "一车间");
        add->fieldList1()->setValueByKey("submitPsn", "张三");
        QVERIFY(add->doSave());
        QVERIFY(QTest::qWaitFor([this] { return m_server->schedule(StockKind::Product).isPending(); }, 5000));
        // Checked after the Product wait, when the request has already been handled, so it shows
        // that Ingot was left alone.
        QVERIFY(!m_server->schedule(StockKind::Ingot).isPending());
        QVERIFY(frmError::shown().isEmpty());
    }

    void voidingAReceiptArmsTheRebuild() {
        receipt("20240105001");
        auto* list = qobject_cast<ListForm*>(FormFactory::open(QStringLiteral("proInStore")));
        QVERIFY(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        // Queued before the click, because the question comes up while the click is being handled.
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QCOMPARE(count("SELECT count(*) FROM sto_In WHERE visible = 1"), 0);
        QVERIFY(QTest::qWaitFor([this] { return m_server->schedule(StockKind::Product).isPending(); }, 5000));
        QVERIFY(frmError::shown().isEmpty());
    }
};

ORVO_TEST_MAIN(TestInstoreServer)
#include "tst_instoreserver.moc"
