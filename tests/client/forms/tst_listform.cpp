// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The list skeleton in the forms the other areas' lists take: a status whose clause carries the
// WHERE, struck-out rows and a pop-up without modify and del, formatted and computed columns, a
// column captioned apart from its key, no query panel, the list tool that only drops the filter,
// an extra tool, printing through the detail window, and a void that asks for the stock rebuild.
#include "client/core/FormFactory.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/ListForm.h"
#include "database/Routines.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FormRegistry.h"
#include "tests/client/core/ClientTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

using namespace orvo::client;

namespace {

// A detail window that records what the list hands it.
class FakeDetail : public QWidget, public RecordWindow {
public:
    QList<qint32> printed;
    void setDefaultValue() override {}
    bool doPrint() override {
        printed << id;
        return true;
    }
    QWidget* window() override { return this; }
};

class ReceiptList : public ListForm {
public:
    QStringList extraClicks;
    FakeDetail detail;

    static ListSetup receiptSetup() {
        ListSetup s;
        s.formName = QStringLiteral("frmTestList");
        s.windowKey = QStringLiteral("testList");
        s.caption = QStringLiteral("入库单列表");
        s.baseQuery = QStringLiteral(
            "SELECT id, token AS \"单据编号\", madeDate AS \"入库日期\", submitCop AS \"交库单位\", "
            "totalWeight AS \"总重\" FROM sto_In");
        s.columns = {
            ListColumn(QStringLiteral("单据编号"), {}, 1400),
            ListColumn(QStringLiteral("入库日期"), {}, 1200),
            ListColumn(QStringLiteral("交库单位"), {}, 2000,
                       [](const orvo::db::Recordset& rs) {
                           const QString cop = rs.value(QStringLiteral("交库单位")).toString().trimmed();
                           return cop.isEmpty() ? QStringLiteral("(无)") : cop;
                       }),
            ListColumn(QStringLiteral("总重"), QStringLiteral("总重(t)"), 1200),
            ListColumn(
                QStringLiteral("说明"), {}, 1000,
                [](const orvo::db::Recordset&) { return QStringLiteral("-"); }, QStringLiteral("-"))};
        s.orderBy = QStringLiteral("token");
        s.orderDir = QStringLiteral(" DESC");
        s.statusCaption = QStringLiteral("单据类型");
        s.statuses = {
            {QStringLiteral("有效单据"), QStringLiteral(" WHERE visible = 1 AND valid = 1")},
            {QStringLiteral("作废单据"), QStringLiteral(" WHERE visible = 0 AND valid = 1"), true, true}};
        s.extraTools = {orvo::bar::button(QStringLiteral("batchAdd"), QStringLiteral("批量登记"))};
        s.listTool = ListSetup::ListTool::ClearFilter;
        s.voidStatement = QStringLiteral("UPDATE sto_In SET visible = 0 WHERE id = ?");
        s.stockRequest = ListSetup::StockRequest::Product;
        s.requestBeforeReread = true;
        return s;
    }
    ReceiptList() : ListForm(receiptSetup()) {}

protected:
    RecordWindow* detailWindow(bool) override { return &detail; }
    void extraTool(const QString& key) override { extraClicks << key; }
};

QStringList column(ListForm* list, int c) {
    QStringList out;
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
        out << list->listView()->topLevelItem(i)->text(c);
    return out;
}

void clickHeader(ListForm* list, int section) {
    QHeaderView* h = list->listView()->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
}

}  // namespace

class TestListForm : public QObject {
    Q_OBJECT
    std::unique_ptr<clienttest::ClientDb> m_db;

    qint32 receipt(const QString& token, const QVariant& date, const QVariant& cop, double weight,
                   int visible = 1, int valid = 1) {
        return qint32(
            DE::cn().insert("INSERT INTO sto_In (token, madeDate, submitCop, totalWeight, visible, valid) "
                            "VALUES (?, ?, ?, ?, ?, ?)",
                            {token, date, cop, weight, visible, valid}));
    }

private slots:
    void initTestCase() { m_db = std::make_unique<clienttest::ClientDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        for (QWidget* w : orvo::ui::FormRegistry::forms())
            delete w;
        orvo::ui::Messages::reset();
        frmError::reset();
        var::warrantLoaded = true;
        var::warrantList.clear();
        var::pageSize = 20;
        DE::cn().execute("DELETE FROM sto_In");
    }

    void statusesColumnsAndSorting() {
        receipt("R001", QDate(2003, 12, 5), "一车间", 9);
        receipt("R002", QDateTime(QDate(2003, 12, 6), QTime(8, 30)), QVariant(), 10);
        const qint32 voided = receipt("R003", QVariant(), "  ", 2.5, 0);
        receipt("R004", QDate(2003, 12, 7), "二车间", 1, 1, 0);  // reserved, never saved
        ReceiptList list;
        list.load();
        list.show();
        QCOMPARE(column(&list, 0), (QStringList{"R002", "R001"}));
        QCOMPARE(column(&list, 1), (QStringList{"2003-12-06 08:30:00", "2003-12-05"}));
        QCOMPARE(column(&list, 2), (QStringList{"(无)", "一车间"}));
        QCOMPARE(list.listView()->headerItem()->text(3), QString("总重(t)"));
        QVERIFY(!list.listView()->topLevelItem(0)->font(0).strikeOut());
        // The heading 总重(t) sorts by the column 总重, by number; a computed column sorts nothing.
        clickHeader(&list, 3);
        QCOMPARE(list.sort(), QString("总重"));
        QCOMPARE(column(&list, 3), (QStringList{"9", "10"}));
        clickHeader(&list, 4);
        QCOMPARE(list.sort(), QString("总重"));

        // The other status: its own WHERE, struck-out rows, no modify or del in the pop-up.
        list.chooseStatus(QStringLiteral("作废单据"));
        QCOMPARE(column(&list, 0), QStringList{"R003"});
        QCOMPARE(list.arrID.first(), std::optional<qint32>(voided));
        QVERIFY(list.listView()->topLevelItem(0)->font(0).strikeOut());
        QWidget* viewport = list.listView()->viewport();
        const QRect row = list.listView()->visualItemRect(list.listView()->topLevelItem(0));
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(row.left() + 5, row.center().y()));
        QVERIFY(list.bar()->tool("mnuBand", "detail")->isEnabled());
        QVERIFY(!list.bar()->tool("mnuBand", "modify")->isEnabled());
        QVERIFY(!list.bar()->tool("mnuBand", "del")->isEnabled());
        QVERIFY(list.bar()->tool("functionBand", "del")->isEnabled());
        list.bar()->hidePopup("mnuBand");
        QVERIFY(frmError::shown().isEmpty());
    }

    void withoutQueryPanelAndWithExtras() {
        const qint32 first = receipt("R001", QDate(2003, 12, 5), "一车间", 9);
        receipt("R002", QDate(2003, 12, 6), "二车间", 10);
        ReceiptList list;
        list.load();
        list.show();
        QVERIFY(!list.bar()->hasBand("winElement"));
        QVERIFY(!list.bar()->hasTool("functionBand", "query"));
        QVERIFY(!list.bar()->hasTool("mnuBand", "query"));
        QVERIFY(!list.queryPanel());
        // The list tool of this form drops the search but reads nothing new.
        list.setSearch({"\"单据编号\" = ?", {"R001"}});
        QCOMPARE(column(&list, 0), QStringList{"R001"});
        receipt("R009", QDate(2003, 12, 9), "三车间", 1);
        list.bar()->clickTool("functionBand", "list");
        QCOMPARE(column(&list, 0), (QStringList{"R002", "R001"}));

        list.bar()->clickTool("functionBand", "batchAdd");
        list.bar()->clickTool("mnuBand", "batchAdd");
        QCOMPARE(list.extraClicks, (QStringList{"batchAdd", "batchAdd"}));

        // Print loads the selected row into the detail window, unshown, and prints it there.
        list.listView()->setCurrentItem(list.listView()->topLevelItem(1));
        list.bar()->clickTool("functionBand", "print");
        QCOMPARE(list.detail.printed, QList<qint32>{first});
        QVERIFY(!list.detail.isVisible());
    }

    // OrderBY names result columns: by their alias, or by the column selected under an alias.
    void orderByNamesResultColumns_data() {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("orderDir");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("a column under its alias") << "token"
                                                  << " DESC" << QStringList{"R3", "R2", "R1"};
        QTest::newRow("the alias") << "单据编号"
                                   << " ASC" << QStringList{"R1", "R2", "R3"};
        QTest::newRow("with its table") << "sto_In.token"
                                        << " DESC" << QStringList{"R3", "R2", "R1"};
        QTest::newRow("several, the direction on the last") << "madeDate, token"
                                                            << " DESC" << QStringList{"R3", "R1", "R2"};
        QTest::newRow("none: by id") << ""
                                     << "" << QStringList{"R2", "R1", "R3"};
    }
    void orderByNamesResultColumns() {
        QFETCH(QString, orderBy);
        QFETCH(QString, orderDir);
        QFETCH(QStringList, tokens);
        receipt("R2", QDate(2003, 12, 7), "一车间", 1);
        receipt("R1", QDate(2003, 12, 5), "一车间", 1);
        receipt("R3", QDate(2003, 12, 5), "一车间", 1);
        ReceiptList list;
        list.load();
        list.OrderBY = orderBy;
        list.OrderDir = orderDir;
        list.showList(1, false);
        QCOMPARE(column(&list, 0), tokens);
        QVERIFY(frmError::shown().isEmpty());
    }

    void voidAsksForTheStockRebuild() {
        const qint32 id = receipt("R001", QDate(2003, 12, 5), "一车间", 9);
        ReceiptList list;
        list.load();
        list.show();
        orvo::ui::Messages::queueAnswers({orvo::ui::AnswerYes});
        list.doDel();
        QCOMPARE(DE::cn().scalar("SELECT visible FROM sto_In WHERE id = ?", {id}).toInt(), 0);
        QCOMPARE(list.recordCount, 0);
        // No connection server in a test: the request reports that it could not be sent.
        QCOMPARE(frmError::shown().size(), 1);
        QCOMPARE(frmError::shown().first().procName, QString("updateProStoreInfo"));
    }

    // A save with the list open counts the rows it added by their ids, and the whole list is not
    // counted again, not even once the event loop runs: another user's void of a row read before
    // shows at the next read.
    void saveCountsTheAddedRowsAlone() {
        receipt("R1", QDate(2003, 12, 5), "一车间", 1);
        const qint32 second = receipt("R2", QDate(2003, 12, 6), "一车间", 1);
        ReceiptList list;
        list.load();
        list.show();
        QCOMPARE(list.recordCount, 2);
        DE::cn().execute("UPDATE sto_In SET visible = 0 WHERE id = ?", {second});
        receipt("R3", QDate(2003, 12, 7), "一车间", 1);
        list.readAfterSave();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(list.recordCount, 3);
        QCOMPARE(column(&list, 0), (QStringList{"R3", "R1"}));
        list.showList(1, false);
        QCOMPARE(list.recordCount, 2);
    }

    // A save with the list open counts what was added since the read (its own rows and another
    // user's), whatever the page shown and whatever another user voided meanwhile; the page shows
    // the rows as they are now, and the ids handed to the detail windows are a fresh read's.
    void saveCountsAddedRowsBesideOthersChanges_data() {
        QTest::addColumn<int>("stored");  // R01.. in the list, the largest number first
        QTest::addColumn<int>("page");    // three rows a page
        QTest::addColumn<QStringList>("voided");
        QTest::addColumn<QStringList>("added");  // another user's, then the save's
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("first page, another user's void and receipt")
            << 5 << 1 << QStringList{"R05"} << QStringList{"R07", "R06"} << QStringList{"R07", "R06", "R04"};
        QTest::newRow("first page, a void and nothing added")
            << 5 << 1 << QStringList{"R04"} << QStringList{} << QStringList{"R05", "R03", "R02"};
        QTest::newRow("a page in the front half")
            << 8 << 2 << QStringList{"R07"} << QStringList{"R09"} << QStringList{"R05", "R04", "R03"};
        QTest::newRow("a page in the front half, emptied by voids")
            << 8 << 2 << QStringList{"R08", "R07", "R06", "R05", "R04", "R03"} << QStringList{"R09"}
            << QStringList{};
        QTest::newRow("a page in the back half")
            << 5 << 2 << QStringList{} << QStringList{"R06"} << QStringList{"R03", "R02", "R01"};
    }
    void saveCountsAddedRowsBesideOthersChanges() {
        QFETCH(int, stored);
        QFETCH(int, page);
        QFETCH(QStringList, voided);
        QFETCH(QStringList, added);
        QFETCH(QStringList, tokens);
        const int counted = stored + int(added.size());
        var::pageSize = 3;
        for (int i = 1; i <= stored; ++i)
            receipt(QString("R%1").arg(i, 2, 10, QLatin1Char('0')), QDate(2003, 12, i), "一车间", i);
        ReceiptList list;
        list.load();
        list.show();
        list.showList(page, true);
        for (const QString& token : voided)
            DE::cn().execute("UPDATE sto_In SET visible = 0 WHERE token = ?", {token});
        for (const QString& token : added)
            receipt(token, QDate(2003, 12, 20), "二车间", 1);
        list.readAfterSave();
        QCoreApplication::processEvents();
        QCOMPARE(list.recordCount, counted);
        QCOMPARE(list.CurrentPage, page);
        QCOMPARE(list.PageCount, (counted + 2) / 3);
        QCOMPARE(column(&list, 0), tokens);
        QCOMPARE(list.pageRemark(),
                 QString("第 %1 页/共 %2 页  共 %3条记录").arg(page).arg(list.PageCount).arg(counted));
        ReceiptList fresh;
        fresh.load();
        QCOMPARE(list.arrID.ids(), fresh.arrID.ids());
        // A later save is counted from the rows this read took in.
        receipt("R99", QDate(2003, 12, 21), "二车间", 1);
        list.readAfterSave();
        QCOMPARE(list.recordCount, counted + 1);
        QVERIFY(frmError::shown().isEmpty());
    }

    // After a save the page shown is the page a fresh read of it shows, in the rows the view
    // already holds: no row is taken down and made again, and the first row is selected as after
    // any read, whichever row the clerk had selected.
    void saveShowsThePageInTheRowsHeld_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("saved");  // the new document's number
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<QStringList>("tokens");
        // Five documents R1..R5 (R5 first); a page of three rows.
        QTest::newRow("on top of the first page")
            << "有效单据" << 1 << "R6" << 3 << QStringList{"R6", "R5", "R4"};
        QTest::newRow("after the page shown")
            << "有效单据" << 1 << "R0" << 3 << QStringList{"R5", "R4", "R3"};
        QTest::newRow("the last page grows") << "有效单据" << 2 << "R0" << 2 << QStringList{"R2", "R1", "R0"};
        QTest::newRow("the last page's rows shift")
            << "有效单据" << 2 << "R6" << 2 << QStringList{"R3", "R2", "R1"};
        QTest::newRow("struck out, the page grows")
            << "作废单据" << 2 << "R0" << 2 << QStringList{"R2", "R1", "R0"};
    }
    void saveShowsThePageInTheRowsHeld() {
        QFETCH(QString, status);
        QFETCH(int, page);
        QFETCH(QString, saved);
        QFETCH(int, rowsBefore);
        QFETCH(QStringList, tokens);
        const int visible = status == "作废单据" ? 0 : 1;
        var::pageSize = 3;
        for (int i = 1; i <= 5; ++i)
            receipt(QString("R%1").arg(i), QDate(2003, 12, i), "一车间", i, visible);
        ReceiptList list;
        list.load();
        list.show();
        list.chooseStatus(status);
        list.showList(page, true);
        QCOMPARE(list.listView()->topLevelItemCount(), rowsBefore);
        list.listView()->setCurrentItem(list.listView()->topLevelItem(rowsBefore - 1));
        QSignalSpy reset(list.listView()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(list.listView()->model(), &QAbstractItemModel::rowsRemoved);
        receipt(saved, QDate(2003, 12, 9), "二车间", 6, visible);
        list.readAfterSave();
        QCoreApplication::processEvents();
        QCOMPARE(column(&list, 0), tokens);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(list.recordCount, 6);
        QCOMPARE(list.CurrentPage, page);
        QCOMPARE(list.PageCount, 2);
        QCOMPARE(list.pageRemark(), QString("第 %1 页/共 2 页  共 6条记录").arg(page));
        QCOMPARE(list.listView()->currentItem(), list.listView()->topLevelItem(0));
        QCOMPARE(list.selectedId(),
                 DE::cn().scalar("SELECT id FROM sto_In WHERE token = ?", {tokens.first()}).toInt());
        // Every cell as a fresh read of the same page shows it, the struck-out font included.
        ReceiptList fresh;
        fresh.load();
        fresh.chooseStatus(status);
        fresh.showList(page, true);
        QCOMPARE(fresh.listView()->topLevelItemCount(), tokens.size());
        for (int r = 0; r < tokens.size(); ++r)
            for (int c = 0; c < fresh.listView()->columnCount(); ++c) {
                const QTreeWidgetItem* want = fresh.listView()->topLevelItem(r);
                const QTreeWidgetItem* got = list.listView()->topLevelItem(r);
                QCOMPARE(got->text(c), want->text(c));
                QCOMPARE(got->font(c).strikeOut(), want->font(c).strikeOut());
                QCOMPARE(got->icon(c).isNull(), want->icon(c).isNull());
            }
        QCOMPARE(list.listView()->topLevelItem(tokens.size() - 1)->font(0).strikeOut(), visible == 0);
        QVERIFY(frmError::shown().isEmpty());
    }

    // A save leaves the column widths as the user sees them: a column is not narrowed when its
    // widest text leaves the page, and is widened as far as a full fit would for a saved row
    // whose text needs more room.
    void saveWidensColumnsForNewRowsAlone() {
        var::pageSize = 2;
        const QString wide = QString(40, QLatin1Char('W'));
        receipt("R1", QDate(2003, 12, 5), "一车间", 1);
        receipt("R2", QDate(2003, 12, 6), wide, 1);
        ReceiptList list;
        list.load();
        list.show();
        QTreeWidget* view = list.listView();
        const int wideCop = view->columnWidth(2);
        const int narrowToken = view->columnWidth(0);
        QVERIFY(wideCop > orvo::ui::px(2000));
        // R2 leaves the page: its column keeps the width the user sees.
        receipt("R3", QDate(2003, 12, 7), "一车间", 1);
        list.readAfterSave();
        QCOMPARE(column(&list, 0), (QStringList{"R3", "R2"}));
        receipt("R4", QDate(2003, 12, 8), "一车间", 1);
        list.readAfterSave();
        QCOMPARE(column(&list, 0), (QStringList{"R4", "R3"}));
        QCOMPARE(view->columnWidth(2), wideCop);
        QCOMPARE(view->columnWidth(0), narrowToken);
        // A saved row with a long number: its column as wide as a fresh read fits it.
        const QString longToken(20, QLatin1Char('W'));
        receipt(longToken, QDate(2003, 12, 9), "一车间", 1);
        list.readAfterSave();
        QCOMPARE(column(&list, 0), (QStringList{longToken, "R4"}));
        ReceiptList fresh;
        fresh.load();
        fresh.show();
        QVERIFY(fresh.listView()->columnWidth(0) > narrowToken);
        QCOMPARE(view->columnWidth(0), fresh.listView()->columnWidth(0));
    }

    // Every read of a list ends with its statement: the list's connection holds no read open
    // between the clerk's steps (no transaction, no statement still stepping), so that the write-
    // ahead log can be emptied by another connection (SQLite) and the list's session sits idle
    // (PostgreSQL) while the clerk saves.
    void readsLeaveNothingOpen_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("opening") << "opening";
        QTest::newRow("a page from the front") << "front";
        QTest::newRow("a page from the end") << "end";
        QTest::newRow("a search counted on its first page") << "search";
        QTest::newRow("a header sort") << "sort";
        QTest::newRow("the ids of the whole result") << "ids";
        QTest::newRow("the read after a save") << "save";
        QTest::newRow("the read after a save, a page from the end") << "save at the end";
    }
    void readsLeaveNothingOpen() {
        QFETCH(QString, step);
        var::pageSize = 3;
        for (int i = 1; i <= 10; ++i)
            receipt(QString("R%1").arg(i, 2, 10, QLatin1Char('0')), QDate(2003, 12, i), "一车间", i);
        orvo::db::Connection other;
        other.open(var::readConnectionString);
        other.setCommandTimeout(1);
        const bool postgres = DE::cn().engine() == orvo::db::Engine::PostgreSQL;
        const qint64 pid = postgres ? DE::cn().scalar("SELECT pg_backend_pid()").toLongLong() : 0;
        ReceiptList list;
        list.load();
        list.show();
        if (step == "front")
            list.showList(2, true);
        else if (step == "end" || step == "save at the end")
            list.showList(list.PageCount, true);
        else if (step == "search")
            list.setSearch({"\"交库单位\" = ?", {"一车间"}});
        else if (step == "sort")
            clickHeader(&list, 0);
        else if (step == "ids")
            QCOMPARE(list.arrID.size(), 11);
        if (step.startsWith("save")) {
            receipt("R11", QDate(2003, 12, 11), "一车间", 11);
            list.readAfterSave();
        }
        QVERIFY(frmError::shown().isEmpty());
        QVERIFY(!DE::cn().inTransaction());
        if (postgres) {
            const orvo::db::Recordset session = other.query(
                "SELECT state, xact_start IS NULL, (SELECT count(*) FROM pg_locks l WHERE l.pid = a.pid) "
                "FROM pg_stat_activity a WHERE pid = ?",
                {pid});
            QCOMPARE(session.value(0).toString(), QString("idle"));
            QVERIFY(session.value(1).toBool());
            QCOMPARE(session.value(2).toInt(), 0);
        } else {
            // (busy, frames in the log, frames copied): the log emptied, no reader in its way.
            const orvo::db::Recordset checkpoint = other.query("PRAGMA wal_checkpoint(TRUNCATE)");
            QCOMPARE(checkpoint.value(0).toInt(), 0);
            QCOMPARE(checkpoint.value(1).toInt(), 0);
        }
    }

    // A void takes the document's lines out of the stock in its own transaction.
    void voidTakesTheLinesOutOfTheStock() {
        DE::cn().execute("DELETE FROM sto_InDetail");
        const qint32 id = receipt("R001", QDate(2003, 12, 5), "一车间", 9);
        DE::cn().execute(
            "INSERT INTO sto_InDetail (mainID, token, fixSize, branchNum, weight, visible) "
            "VALUES (?, 'P1', 6, 10, 0.5, 1)",
            {id});
        orvo::database::updateProStoreInfo(DE::cn());
        QCOMPARE(DE::cn().scalar("SELECT branchNum FROM sto_proStoreInfo WHERE token = 'P1'").toInt(), 10);
        ReceiptList list;
        list.load();
        list.show();
        orvo::ui::Messages::queueAnswers({orvo::ui::AnswerYes});
        list.doDel();
        QCOMPARE(DE::cn().scalar("SELECT count(*) FROM sto_proStoreInfo WHERE token = 'P1'").toInt(), 0);
        QVERIFY(!DE::cn().inTransaction());
    }
};

ORVO_TEST_MAIN(TestListForm)
#include "tst_listform.moc"
