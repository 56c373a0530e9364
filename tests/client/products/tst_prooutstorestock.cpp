// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The product stock after a mixed run of receipts, issues and voids, rebuilt by a real connection
// server on the client's request, is what the documents say: receipts in, issues out, per
// position, code, cut length, colour, alloy and batch, codes compared ignoring case and trailing
// blanks; voided documents, removed lines and reserved numbers count nothing, and a row an issue
// emptied stays with 0 pieces.
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

using namespace issuetest;

class TestProOutStoreStock : public IssueTest {
    Q_OBJECT

private slots:
    void stockIsWhatTheDocumentsSay() {
        // Receipts: 10 + 5 of P100 B1 in A区 (the second spelt "p100 "), 8 of P100 B2 in B区, 6 of
        // P200 B3 in A区; a voided receipt and a removed receipt line of P100 B1 in A区.
        stockIn(lineAt("A区", "P100", "B1", 10), "R1");
        const qint32 r2 = stockIn(lineAt("A区", "p100 ", "B1", 5), "R2");
        line(r2, lineAt("B区", "P100", "B2", 8));
        Line removedIn = lineAt("A区", "P100", "B1", 100);
        removedIn.visible = 0;
        line(r2, removedIn);
        stockIn(lineAt("A区", "P200", "B3", 6), "R3");
        const qint32 voidedIn = stockIn(lineAt("A区", "P100", "B1", 1000), "R4");

        // Issues: 12 of P100 B1 from A区 over two issues; all 8 of B2 from B区; a removed line, a
        // voided issue and a reserved number, none of which counts.
        const qint32 o1 = issue("20240105001", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        outLine(o1, lineAt("A区", "P100 ", "B1", 7));
        Line removedOut = lineAt("A区", "P200", "B3", 6);
        removedOut.visible = 0;
        outLine(o1, removedOut);
        const qint32 o2 = issue("20240106001", QDate(2024, 1, 6), m_t.move, m_l.dept);
        outLine(o2, lineAt("A区", "p100", "B1", 5));
        outLine(o2, lineAt("B区", "P100", "B2", 8));
        const qint32 voidedOut = issue("20240106002", QDate(2024, 1, 6), m_t.sale, m_l.dept);
        outLine(voidedOut, lineAt("A区", "P200", "B3", 6));
        outLine(issue("20240106003", QDate(2024, 1, 6), m_t.sale, m_l.dept, 1, 0),
                lineAt("A区", "P200", "B3", 1));

        // The voids the users make in the lists, each of which tells the server.
        var::pageSize = 20;
        auto voidIn = [](const char* key, const char* token) {
            auto* list = qobject_cast<ListForm*>(FormFactory::open(QString::fromLatin1(key)));
            QVERIFY(list);
            for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
                if (list->listView()->topLevelItem(i)->text(0) == QLatin1String(token))
                    list->listView()->setCurrentItem(list->listView()->topLevelItem(i));
            QCOMPARE(list->listView()->currentItem()->text(0), QString::fromLatin1(token));
            answer({orvo::ui::AnswerYes});
            list->bar()->clickTool("functionBand", "del");
        };
        voidIn("proInStore", "R4");
        voidIn("proOutStore", "20240106002");
        QCOMPARE(column("sto_In", voidedIn, "visible").toInt(), 0);
        QCOMPARE(column("sto_Out", voidedOut, "visible").toInt(), 0);
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Product).isPending(); }, 5000));

        // The wait a form makes before it reads the stock has the server rebuild it.
        const int before = rebuilds();
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(rebuilds(), before + 1);
        QCOMPARE(stockRows(), (QStringList{"A区 P100 6 银白 6063 B1: 3", "A区 P200 6 银白 6063 B3: 6",
                                           "B区 P100 6 银白 6063 B2: 0"}));
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestProOutStoreStock)
#include "tst_prooutstorestock.moc"
