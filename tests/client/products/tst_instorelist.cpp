// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt list through its real window: which receipts it lists and how (newest number
// first, the seven columns, the query panel's fields), paging at the page size, the void of the
// selected receipt with its question, the deny-list that takes the void away, the hand-over to the
// edit and detail windows, and a further detail window on a double-click with Ctrl.
#include "client/products/frmInstoreDetail.h"
#include "client/products/frmInstoreEdit.h"
#include "platform/ui/Drawing.h"
#include "tests/client/forms/ListTestKit.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace protest;
using namespace listtest;

namespace {

// The cast gives null when the factory returns no window or one that is not a ListForm. Some
// callers check the result with QVERIFY; the others use it directly and would crash on null.
ListForm* openList() {
    return qobject_cast<ListForm*>(FormFactory::open(QStringLiteral("proInStore")));
}

}  // namespace

// Page texts and row counts are compared exactly with the receipts a test inserts, so each test
// has to start with no receipts left from another.
class TestInstoreList : public ProductTest {
    Q_OBJECT

private slots:

    // The higher number is inserted first, so the expected order 20240105002, 20240104001 proves a
    // sort by number: newest row id first would give the reverse. The other two receipts must not
    // appear.
    void listsLiveSavedReceiptsNewestFirst() {
        receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 old = receipt("20240104001", QDate(2024, 1, 4), m_l.typeBack, m_l.dept);
        receipt("20240105003", QDate(2024, 1, 5), m_l.typeIn, m_l.dept, 0);     // voided
        receipt("20240105004", QDate(2024, 1, 5), m_l.typeIn, m_l.dept, 1, 0);  // a reserved number
        // The type is retired after a receipt has used it. That receipt must still be listed, so a
        // lookup that drops rows without a live type would fail here.
        cn().execute("UPDATE sto_InType SET visible = 0 WHERE id = ?", {m_l.typeBack});
        ListForm* list = openList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("型材入库单列表"));
        QStringList headings;
        for (int i = 0; i < list->listView()->columnCount(); ++i)
            headings << list->listView()->headerItem()->text(i);
        // The cell checks below address columns by position in this order: 3 is the date, 4 the
        // 计量员 and 5 the type.
        QCOMPARE(headings,
                 (QStringList{"单据编号", "交库单位", "交库人", "入库日期", "计量员", "入库类型", "记录人"}));
        QCOMPARE(shown(list), (QStringList{"20240105002", "20240104001"}));
        QCOMPARE(shown(list, 3), (QStringList{"2024-01-05", "2024-01-04"}));
        QCOMPARE(shown(list, 4), (QStringList{"李四", "李四"}));
        // The type of a receipt whose type is no longer live stays empty.
        QCOMPARE(shown(list, 5), (QStringList{"生产入库", ""}));
        // Two rows give three entries: arrID is indexed by the zero-based row, so entry 1 is the
        // second row, and one entry more than the rows is expected.
        QCOMPARE(list->arrID.size(), 3);
        QCOMPARE(list->arrID.at(1).value_or(0), old);
        // The query panel has its own order, with 入库类型 before 计量员, the reverse of the columns. The
        // key list is cut to elementCount before comparing, so entries past that count play no
        // part.
        QCOMPARE(list->queryFields()->keyList().mid(0, list->queryFields()->elementCount()),
                 (QStringList{"单据编号", "交库单位", "交库人", "入库日期", "入库类型", "计量员", "记录人"}));
        // Captions are compared apart from keys because they can differ: the key 交库人 is shown as 交
        // 库 人, with spaces.
        QCOMPARE(list->queryFields()->captionList().mid(0, 3),
                 (QStringList{"单据编号", "交库单位", "交 库 人"}));
        QVERIFY(!list->queryPanel()->isVisible());
    }

    // Numbers, names and dates show whole; columns wider than their content keep their width.
    void columnsShowTheirContent() {
        receipt("20261217001", QDate(2026, 12, 17), m_l.typeIn, m_l.dept);
        cn().execute("UPDATE sto_In SET submitCop = '华东铝型材加工外协一厂第二分厂'");
        ListForm* list = openList();
        QVERIFY(list);
        QTreeWidget* view = list->listView();
        // cutColumns must name no column, even with the long submitCop text set above. The two
        // checks after it set lower bounds for the first and the last column.
        QCOMPARE(windowtest::cutColumns(view, view->header()), QStringList());
        QVERIFY(view->columnWidth(0) >= view->fontMetrics().horizontalAdvance("20261217001"));
        QVERIFY(view->columnWidth(6) >= orvo::ui::px(1000));
    }

    // In nav the first two digits are 1 when there is an earlier page and the last two when there
    // is a later one: four receipts at three a page give 0011 on page 1 and 1100 on page 2.
    void pagesOfThePageSize_data() {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("nav");
        QTest::newRow("none") << 0 << 1 << 0 << "0000";
        QTest::newRow("one page") << 3 << 1 << 3 << "0000";
        QTest::newRow("one more, first page") << 4 << 1 << 3 << "0011";
        QTest::newRow("one more, second page") << 4 << 2 << 1 << "1100";
    }
    void pagesOfThePageSize() {
        QFETCH(int, receipts);
        QFETCH(int, page);
        QFETCH(int, rows);
        QFETCH(QString, nav);
        // The page size is a global, set before the list opens. At 3, the fourth receipt is the
        // first to need a second page.
        var::pageSize = 3;
        for (int i = 1; i <= receipts; ++i)
            receipt(QStringLiteral("20240105%1").arg(i, 3, 10, QLatin1Char('0')));
        ListForm* list = openList();
        list->showList(page, true);
        QCOMPARE(list->listView()->topLevelItemCount(), rows);
        QCOMPARE(navState(list), nav);
        // Adding 2 before dividing by 3 rounds the page count up: 3 receipts give 1 page and 4
        // give 2. None would give 0, which qMax raises to 1, as an empty list still reads page 1
        // of 1.
        QCOMPARE(list->pageRemark(), QStringLiteral("第 %1 页/共 %2 页  共 %3条记录")
                                         .arg(page)
                                         .arg(qMax(1, (receipts + 2) / 3))
                                         .arg(receipts));
        // These four tools act on a receipt, so they are disabled when the list is empty.
        for (const char* key : {"modify", "del", "detail", "print"})
            QCOMPARE(list->bar()->tool("functionBand", key)->isEnabled(), receipts > 0);
    }

    // Four receipts at three a page leave the lowest number, the first one made, alone on the last
    // page. Voiding it therefore also tests what the list shows when its current page disappears.
    void voidingTheSelectedReceipt() {
        var::pageSize = 3;
        QList<qint32> made;
        for (int i = 1; i <= 4; ++i)
            made << receipt(QStringLiteral("20240105%1").arg(i, 3, 10, QLatin1Char('0')));
        const qint32 kept = line(made.first(), Line{});
        ListForm* list = openList();
        list->bar()->clickTool("bottomBand", "last");
        QCOMPARE(shown(list), QStringList{"20240105001"});
        // The answer is queued before the key press because the question comes up during it. No
        // must leave the receipt live; the second round takes the toolbar path with Yes.
        answer({orvo::ui::AnswerNo});
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        QCOMPARE(messages(), QStringList{"确实要删除记录\"20240105001\"吗?"});
        QCOMPARE(column("sto_In", made.first(), "visible").toInt(), 1);
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QCOMPARE(column("sto_In", made.first(), "visible").toInt(), 0);
        QCOMPARE(column("sto_InDetail", kept, "visible").toInt(), 1);  // the lines stay as they are
        // The only row of the last page went: the new last page shows.
        QCOMPARE(list->pageRemark(), QString("第 1 页/共 1 页  共 3条记录"));
        // The void asked for the stock rebuild (no server here: its error dialog).
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("updateProStoreInfo"));
    }

    void voidDeniedByTheDenyList() {
        receipt("20240105001");
        // Each entry joins form, bar, band and tool with colons. The same command sits in two
        // bands, so both are denied, and this is done before the window opens.
        var::warrantList = {"frmInStoreList:ActiveBar21:functionBand:del",
                            "frmInStoreList:ActiveBar21:mnuBand:del"};
        ListForm* list = openList();
        QVERIFY(!list->bar()->tool("functionBand", "del")->isVisible());
        list->showList(1, true);
        // The Delete key does not need the hidden button, so it is tried separately. No message
        // means the void stopped before its question, and the count shows the receipt is still
        // live.
        QTest::keyClick(list->listView(), Qt::Key_Delete);
        QVERIFY(messages().isEmpty());
        QCOMPARE(count("SELECT count(*) FROM sto_In WHERE visible = 1"), 1);
    }

    void handsReceiptsToTheEditAndDetailWindows() {
        const qint32 a = receipt("20240105001");
        const qint32 b = receipt("20240105002");
        ListForm* list = openList();
        // The newest number comes first, so row 0 is b and row 1 is a.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "modify");
        frmInstoreEdit* edit = SharedForm<frmInstoreEdit>::current();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->shownId(), b);
        QCOMPARE(edit->windowTitle(), QString("修改入库单-20240105002"));
        // The edit window steps through the list's order: b is the top row, so there is nothing
        // before it, while a follows.
        QVERIFY(!edit->bar()->tool("myBand", "pre")->isEnabled());
        QVERIFY(edit->bar()->tool("myBand", "next")->isEnabled());

        list->listView()->setCurrentItem(list->listView()->topLevelItem(1));
        QTest::keyClick(list->listView(), Qt::Key_Return);
        frmInstoreDetail* detail = SharedForm<frmInstoreDetail>::current();
        QVERIFY(detail && detail->isVisible());
        QCOMPARE(detail->id, a);
        // A double-click with Ctrl opens a further detail window each time.
        const int before = int(orvo::ui::FormRegistry::findAll("frmInstoreDetail").size());
        QWidget* viewport = list->listView()->viewport();
        const QPoint row = list->listView()->visualItemRect(list->listView()->topLevelItem(0)).center();
        // A plain click comes before the double-click, as with a real mouse, and must not open a
        // window itself: the count may rise by just one.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, row);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::ControlModifier, row);
        QCOMPARE(int(orvo::ui::FormRegistry::findAll("frmInstoreDetail").size()), before + 1);
        // The double-click was on b, yet the shared window still shows a, so the further window is
        // separate and does not replace the shared instance.
        QCOMPARE(SharedForm<frmInstoreDetail>::current()->id, a);
    }
};

// The moc include has to come after the class, because the Q_OBJECT class is declared in this
// source file and not in a header.
ORVO_TEST_MAIN(TestInstoreList)
#include "tst_instorelist.moc"
