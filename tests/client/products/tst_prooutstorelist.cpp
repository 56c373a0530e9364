// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The issue list through its real window, against a real connection server: which issues it
// lists and how (newest number first, the seven columns, the weight column keyed apart from its
// caption, a type and an issuer deleted since still named), the header sort on the weight, a quick
// search with a number, the void with its question and its request for the stock rebuild, and the
// deny-list of its tools.
#include "tests/client/forms/ListTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>

using namespace issuetest;
using namespace listtest;

namespace {

ListForm* openListProoutstorelist() {
    return qobject_cast<ListForm*>(FormFactory::open(QStringLiteral("proOutStore")));
}

void setWeight(qint32 id, double t) {
    cn().execute("UPDATE sto_Out SET totalWeight = ? WHERE id = ?", {t, id});
}

}  // namespace

class TestProOutStoreList : public IssueTest {
    Q_OBJECT

private slots:
    void listsLiveSavedIssuesNewestFirst() {
        const qint32 a = issue("20240105002", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        setWeight(a, 1.25);
        issue("20240104001", QDate(2024, 1, 4), m_t.move, m_l.dept);
        issue("20240105003", QDate(2024, 1, 5), m_t.sale, m_l.dept, 0);     // voided
        issue("20240105004", QDate(2024, 1, 5), m_t.sale, m_l.dept, 1, 0);  // a reserved number
        // The type and the issuer deleted since: still named.
        cn().execute("UPDATE sto_OutType SET visible = 0 WHERE id = ?", {m_t.move});
        cn().execute("UPDATE person SET visible = 0 WHERE name = '张三'");
        ListForm* list = openListProoutstorelist();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("型材出库列表"));
        QStringList headings;
        for (int i = 0; i < list->listView()->columnCount(); ++i)
            headings << list->listView()->headerItem()->text(i);
        QCOMPARE(headings, (QStringList{"单据编号", "货品去向", "提货人", "出库类型", "总重(t)", "出库日期",
                                        "出库人"}));
        QCOMPARE(shown(list), (QStringList{"20240105002", "20240104001"}));
        QCOMPARE(shown(list, 1), (QStringList{"华东经销", "华东经销"}));
        QCOMPARE(shown(list, 2), (QStringList{"赵六", "赵六"}));
        QCOMPARE(shown(list, 3), (QStringList{"销售出库", "调拨出库"}));
        QCOMPARE(shown(list, 4).first(), QString("1.25"));
        QCOMPARE(shown(list, 5), (QStringList{"2024-01-05", "2024-01-04"}));
        QCOMPARE(shown(list, 6), (QStringList{"张三", "张三"}));
        QCOMPARE(list->queryFields()->keyList().mid(0, list->queryFields()->elementCount()),
                 (QStringList{"单据编号", "货品去向", "提货人", "总重", "出库日期", "出库类型", "出库人"}));
        QCOMPARE(list->bar()->band("winElement")->caption(), QString("查询型材出库单"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The weight column sorts by its result column "总重"; its header keeps its caption.
    void sortingByTheWeight() {
        setWeight(issue("20240105001"), 3);
        setWeight(issue("20240105002"), 1);
        setWeight(issue("20240105003"), 2);
        ListForm* list = openListProoutstorelist();
        clickHeader(list, "总重(t)");
        QCOMPARE(list->sort(), QString("总重"));
        QCOMPARE(shown(list), (QStringList{"20240105002", "20240105003", "20240105001"}));
        clickHeader(list, "总重(t)");
        QCOMPARE(list->sort(), QString("总重 DESC"));
        QCOMPARE(shown(list), (QStringList{"20240105001", "20240105003", "20240105002"}));
        QCOMPARE(list->listView()->headerItem()->text(4), QString("总重(t)"));
    }

    // A number finds the issues of that total weight, besides every text column that holds it.
    void quickSearchWithANumber() {
        setWeight(issue("20240105001"), 2.5);
        const qint32 b = issue("20240105002");
        setWeight(b, 12.5);
        cn().execute("UPDATE sto_Out SET useDept = 'O''Neil 2.5 号仓' WHERE id = ?", {b});
        setWeight(issue("20240105003"), 25);
        ListForm* list = openListProoutstorelist();
        struct Search {
            const char* keyWord;
            QStringList rows;
        };
        const Search searches[] = {{"2.5", {"20240105002", "20240105001"}},
                                   {"'", {"20240105002"}},
                                   {"05003", {"20240105003"}},
                                   {"", {"20240105003", "20240105002", "20240105001"}}};
        for (const Search& s : searches) {
            list->keyWordBox()->setText(QString::fromUtf8(s.keyWord));
            QTest::mouseClick(list->queryButton(), Qt::LeftButton);
            QCOMPARE(shown(list), s.rows);
        }
        QVERIFY(errorProcs().isEmpty());
    }

    // The void asks, voids the header only, asks the server for the stock rebuild, reads the list
    // anew and leaves the focus in the list.
    void voidingTheSelectedIssue() {
        Line in;
        in.batch = QStringLiteral("B1");
        stockIn(in);
        const qint32 kept = issue("20240105001", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        Line out = in;
        out.pieces = 4;
        const qint32 keptLine = outLine(kept, out);
        const qint32 gone = issue("20240105002", QDate(2024, 1, 5), m_t.sale, m_l.dept);
        const qint32 goneLine = outLine(gone, out);
        ListForm* list = openListProoutstorelist();
        list->show();
        QApplication::setActiveWindow(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerNo});
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        QCOMPARE(messages(), QStringList{"确实要删除记录\"20240105002\"吗?"});
        QCOMPARE(column("sto_Out", gone, "visible").toInt(), 1);
        QVERIFY(!m_server->schedule(orvo::server::StockKind::Product).isPending());

        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QCOMPARE(column("sto_Out", gone, "visible").toInt(), 0);
        QCOMPARE(column("sto_OutDetail", goneLine, "visible").toInt(), 1);  // the lines stay as they are
        QCOMPARE(column("sto_OutDetail", keptLine, "visible").toInt(), 1);
        QCOMPARE(shown(list), QStringList{"20240105001"});
        QVERIFY(list->listView()->hasFocus());
        // The server heard of it: its next rebuild leaves the stock of the one live issue.
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Product).isPending(); }, 5000));
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), QStringList{"A区 P100 6 银白 6063 B1: 6"});
        QVERIFY(errorProcs().isEmpty());
    }

    void toolsDeniedByTheDenyList() {
        issue("20240105001");
        var::warrantList = {"frmProOutStoreList:ActiveBar21:functionBand:add",
                            "frmProOutStoreList:ActiveBar21:functionBand:del",
                            "frmProOutStoreList:ActiveBar21:functionBand:modify",
                            "frmProOutStoreList:ActiveBar21:mnuBand:add",
                            "frmProOutStoreList:ActiveBar21:mnuBand:del",
                            "frmProOutStoreList:ActiveBar21:mnuBand:modify"};
        ListForm* list = openListProoutstorelist();
        for (const char* band : {"functionBand", "mnuBand"})
            for (const char* key : {"add", "del", "modify"})
                QVERIFY2(!list->bar()->tool(QLatin1String(band), QLatin1String(key))->isVisible(), key);
        QVERIFY(list->bar()->tool("functionBand", "detail")->isVisible());
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        QVERIFY(messages().isEmpty());
        QCOMPARE(count("SELECT count(*) FROM sto_Out WHERE visible = 1"), 1);
    }
};

ORVO_TEST_MAIN(TestProOutStoreList)
#include "tst_prooutstorelist.moc"
