// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The stock-document skeleton in the forms the other document kinds take (an issue-like kind on
// sto_Out): two field lists with the total in the second, live meaning live and saved, a question
// when a line takes more than its stock (Yes goes on, No stops), a check of the entry window only,
// the stock pick list that the window loads itself, and the wait for the stock rebuild, which
// closes the window (removing its reservation) when it cannot be had.
#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/frmError.h"
#include "client/core/var.h"
#include "client/forms/DocEditForm.h"
#include "client/forms/DocEntryForm.h"
#include "client/forms/DocFields.h"
#include "controls/SuperList.h"
#include "database/Creator.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QTableView>
#include <QtTest>

using namespace orvo::client;
using orvo::controls::SuperList;

namespace {

orvo::db::Connection& cn() {
    return DE::cn();
}

// Describes one document kind as data; the entry and the edit window are both driven by it. The
// two kinds the tests use differ only in wait, which decides whether a window first waits for the
// stock rebuild.
DocumentKind issueKind(bool wait) {
    DocumentKind k;
    k.headerTable = "sto_Out";
    k.lineTable = "sto_OutDetail";
    // A reserved row has valid 0 until a save sets it to 1, so this condition leaves out
    // reservations as well as voided documents.
    k.liveCondition = "visible = 1 AND valid = 1";
    k.stock = DocumentKind::Stock::Product;
    k.waitForStock = wait;
    k.entryDenyList = k.editDenyList = false;
    k.firstLineAfterSave = false;
    k.entryForm = "frmTestOutAdd";
    k.editForm = "frmTestOutEdit";
    k.entryCaption = "新增出库单";
    k.editCaption = "修改出库单";
    k.editRecordCaption = "修改出库单";
    k.editMissingCaption = "修改出库单-记录已被删除!";
    k.fieldLists = 2;
    k.captionWidth = 900;
    // The number is loaded but is missing from k.writes: it is in the row since the reservation,
    // and a save does not touch it.
    DocField token{
        .caption = "单据编号", .key = "token", .kind = SuperList::kelText, .sized = true, .locked = true};
    token.load = DocLoad::Text;
    // Starts as the user's own department, which init() inserts and sets; that is how the tests
    // pass the required check without choosing one.
    DocField dept{.caption = "出库单位", .key = "outDept", .kind = SuperList::kelcombo, .comboImage = true};
    dept.initial = DocValue::UserDept;
    dept.load = DocLoad::ComboKey;
    dept.items = docfields::departmentItems();
    DocField madeBy{
        .caption = "登 记 人", .key = "madeBy", .kind = SuperList::kelText, .sized = true, .locked = true};
    madeBy.initial = madeBy.next = madeBy.missing = DocValue::UserName;
    madeBy.load = DocLoad::UserName;
    DocField date{.list = 2, .caption = "出库日期", .key = "madeDate", .kind = SuperList::kelDate};
    date.initial = DocValue::ServerDate;
    date.next = DocValue::Keep;
    date.load = DocLoad::Date;
    // The total is "0" in a new window and also when the record is gone. In between, calcTotal()
    // fills it from the column named in k.totals.
    DocField total{.list = 2, .caption = "总 重(t)", .key = "totalWeight", .kind = SuperList::kelText};
    total.initial = total.next = total.missing = DocValue::Zero;
    k.fields = {token, dept, madeBy, date, total};
    // What a save stores in the header, separate from what the field lists show. Setting valid and
    // visible to 1 is what turns the reserved row into a live document.
    k.writes = {{"outDept", DocWrite::ComboKey, "outDept"},
                {"madeBy", DocWrite::UserName, {}},
                {"madeDate", DocWrite::Date, "madeDate"},
                {"totalWeight", DocWrite::Number, "totalWeight"},
                {"valid", DocWrite::One, {}},
                {"visible", DocWrite::One, {}}};
    k.headerChecks = {{DocHeaderCheck::Required, "outDept", "请选择出库单位!", {}},
                      {DocHeaderCheck::Number, "totalWeight", "总重应为数字!", {}}};
    k.gridCaption = " 型材出库明细";
    // The order of the columns is also the order of the values given to lines().addNew(). The
    // position is shown as text through a subquery but stored as an id in posID. The stock count
    // has neither a source nor a target column: it exists only in the window, so lines loaded from
    // the database come without it.
    k.columns = {
        {"id", orvo::db::adBigInt, 0, 0, {}, {}, false, "id", {}, DocLineValue::AsIs},
        {"产品编号", orvo::db::adVarWChar, 50, 0, {}, {}, false, "token", "token", DocLineValue::Trim},
        {"货位",
         orvo::db::adVarWChar,
         50,
         0,
         {},
         {},
         false,
         "(SELECT pos FROM sto_Pos WHERE sto_Pos.id = sto_OutDetail.posID)",
         "posID",
         DocLineValue::PositionId},
        {"库存支数", orvo::db::adBigInt, 0, 0, {}, {}, true, {}, {}, DocLineValue::AsIs},
        {"支数", orvo::db::adBigInt, 0, 0, {}, {}, false, "branchNum", "branchNum", DocLineValue::AsIs},
        {"重量(t)", orvo::db::adDouble, 0, 0, ".######", {}, false, "weight", "weight", DocLineValue::AsIs},
    };
    // The name "posDropDown" ties three things together: this pick, the rows loadStock() sets for
    // it, and the NotInList check below.
    k.picks = {{"posDropDown", "货位", {}, "货位", 0, 0}};
    // The trailing true limits the pieces check to the entry window; the edit window saves a line
    // without pieces. Exceeds asks a question instead of refusing: 8 pieces against a stock of 5
    // are saved if the user says Yes.
    k.lineChecks = {
        {DocLineCheck::Required, "产品编号", {}, "请选择产品编号!"},
        {DocLineCheck::Required, "支数", {}, "请输入支数!", true},
        {DocLineCheck::Exceeds, "支数", "库存支数", "当前货位记录的支数不够,是否继续出库!"},
        {DocLineCheck::NotInList, "货位", "posDropDown", "您输入的货位不存在!"},
    };
    k.totals = {{"重量(t)", "totalWeight"}};
    return k;
}

// Static, so that the reference a window is given stays valid for as long as the window lives,
// also for one that is deleted only during the clean-up.
const DocumentKind& waitingKind() {
    static const DocumentKind k = issueKind(true);
    return k;
}
const DocumentKind& plainKind() {
    static const DocumentKind k = issueKind(false);
    return k;
}

// Loads its stock pick list itself, as the issue forms do after each wait.
class OutAdd : public DocEntryForm {
public:
    explicit OutAdd(const DocumentKind& kind) : DocEntryForm(kind) {}
    // Counts the calls of loadStock(), to show that one load() fetches the pick list exactly once.
    int stockLoads = 0;

protected:
    // The alias 货位 has to match the column named in k.picks, since the position typed into a line
    // is looked up there. Only positions with a stock row are listed, not all of sto_Pos.
    void loadStock() override {
        ++stockLoads;
        parts().setPickRows("posDropDown", cn().query("SELECT posName AS \"货位\", branchNum AS \"支数\" "
                                                      "FROM sto_proStoreInfo ORDER BY posName"));
    }
};

// Adds nothing to its base: the kind alone makes it the edit window of this document.
class OutEdit : public DocEditForm {
public:
    explicit OutEdit(const DocumentKind& kind) : DocEditForm(kind) {}
};

// The texts pile up in the order shown until Messages::reset(), so a test with several saves looks
// at the last one.
QStringList messages() {
    QStringList texts;
    for (const auto& r : orvo::ui::Messages::shown())
        texts << r.text;
    return texts;
}

}  // namespace

class TestDocForms : public QObject {
    Q_OBJECT
    std::unique_ptr<orvo::test::TestDb> m_db;
    qint32 m_dept = 0;

private slots:
    void initTestCase() {
        m_db = std::make_unique<orvo::test::TestDb>(orvo::test::TestDb::Schema);
        DE::cn().open(m_db->connectionString());
    }
    // The windows go before the connection is closed, so nothing a window runs on its way out
    // meets a closed database.
    void cleanupTestCase() {
        for (QWidget* w : orvo::ui::FormRegistry::forms())
            delete w;
        DE::cn().close();
        m_db.reset();
    }
    void init() {
        for (QWidget* w : orvo::ui::FormRegistry::forms())
            delete w;
        orvo::ui::FormRegistry::clear();
        FormFactory::reset();
        orvo::ui::Messages::reset();
        frmError::reset();
        var::warrantLoaded = true;
        var::userName = "王五";
        // Lines are deleted before their documents, so no line is left pointing to a header that
        // is gone.
        for (const char* t : {"sto_OutDetail", "sto_Out", "department", "sto_Pos", "sto_proStoreInfo"})
            cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dept = qint32(cn().insert("INSERT INTO department (deptName, topID) VALUES ('成品库', 0)"));
        var::userDeptID = m_dept;
        cn().insert("INSERT INTO sto_Pos (pos) VALUES ('A区')");
        // The one stock row: 5 pieces in A区. The tests rely on both the number and the absence of
        // any other position.
        cn().execute("INSERT INTO sto_proStoreInfo (posName, token, branchNum) VALUES ('A区', 'P1', 5)");
    }

    void twoListsAndTheStockQuestion() {
        auto* add = new OutAdd(plainKind());
        add->load();
        FormFactory::showChild(add);
        QVERIFY(add->fieldList2());
        QCOMPARE(add->fieldList1()->CaptionWidth(), 900);
        QCOMPARE(add->fieldList2()->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(add->stockLoads, 1);
        // The window has its header row, and with it its id, before the first save.
        QVERIFY(add->id > 0);
        // A line that takes 8 of the 5 its stock row held.
        add->lines().addNew({0, "P1", "A区", 5, 8, 1.5});
        // The line was added by code, so the test asks for the total itself.
        add->parts().calcTotal();
        QCOMPARE(add->fieldList2()->getValueByKey("totalWeight"), QString("1.5"));
        // The answer is queued beforehand because the question is asked and answered inside
        // doSave().
        orvo::ui::Messages::queueAnswers({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{"当前货位记录的支数不够,是否继续出库!"});
        // madeBy still NULL means that the row is a mere reservation: answering No stopped the
        // save before it wrote the header.
        QVERIFY(cn().scalar("SELECT madeBy FROM sto_Out WHERE id = ?", {add->id}).isNull());
        orvo::ui::Messages::queueAnswers({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(cn().scalar("SELECT branchNum FROM sto_OutDetail").toInt(), 8);
        QCOMPARE(cn().scalar("SELECT totalWeight FROM sto_Out WHERE id = ?", {add->id}).toDouble(), 1.5);
        // A position that no stock row has fails against the stock pick list.
        add->lines().addNew({0, "P1", "Z区", QVariant(), 1, 0.5});
        QVERIFY(!add->doSave());
        // Texts of the earlier saves are still in the list, hence last().
        QCOMPARE(messages().last(), QString("您输入的货位不存在!"));

        // The edit window loads only live, saved documents and has no pieces check.
        const qint32 saved = add->id;
        // The id has to be set before the record is fetched; setDefaultValue() then fills the
        // window from it.
        auto* edit = new OutEdit(plainKind());
        edit->id = saved;
        edit->load();
        edit->setDefaultValue();
        QCOMPARE(edit->windowTitle(), QString("修改出库单-") + add->fieldList1()->getValueByKey("token"));
        // One line, not two: the refused save with Z区 stored nothing of its new line.
        QCOMPARE(edit->lines().recordCount(), 1);
        // Without pieces this line would be refused in the entry window.
        edit->lines().addNew({0, "P1", "A区", QVariant(), QVariant(), 0.5});
        QVERIFY(edit->doSave());
        // With valid 0 the document no longer meets liveCondition, so loading it again gives the
        // caption for a missing record and the fields' missing values, "0" for the total.
        cn().execute("UPDATE sto_Out SET valid = 0 WHERE id = ?", {saved});
        edit->setDefaultValue();
        QCOMPARE(edit->windowTitle(), QString("修改出库单-记录已被删除!"));
        QCOMPARE(edit->fieldList2()->getValueByKey("totalWeight"), QString("0"));
    }

    // The window taken down while a line's cell is being typed into, or while its position list
    // is open: the edit and the list go with the window, and nothing reaches the lines it held.
    void deletedWithALineCellOpen_data() {
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("typing") << false;
        QTest::newRow("the position list open") << true;
    }
    void deletedWithALineCellOpen() {
        QFETCH(bool, listOpen);
        // QPointer turns null when the window is deleted, which is what the test checks at the
        // end.
        QPointer<OutAdd> add = new OutAdd(plainKind());
        add->load();
        add->lines().addNew({0, "P1", "A区", 5, 1, 0.5});
        add->lineGrid()->refresh();
        add->resize(900, 600);
        add->show();
        // Key presses and drop-down lists need an active window, so the test waits for that before
        // it types.
        QApplication::setActiveWindow(add);
        QVERIFY(QTest::qWaitForWindowActive(add));
        orvo::grid::DataGrid* g = add->lineGrid();
        g->focusGrid();
        g->setCurrentCell(0, g->columnIndex("支数"));
        // Typing into the current cell opens its editor; the 7 is never committed to the line.
        QTest::keyClicks(g->view(), "7");
        QVERIFY(g->editor());
        if (listOpen) {
            g->setCurrentCell(0, g->columnIndex("货位"));
            QVERIFY(g->openDropDown());
            QVERIFY(add->parts().pick("posDropDown")->isOpen());
        }
        delete add.data();
        // Lets events still queued run after the deletion, so that one which reaches for the
        // deleted window or its lines shows up within this test.
        QCoreApplication::processEvents();
        QVERIFY(add.isNull());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_OutDetail").toInt(), 0);
        QVERIFY(orvo::ui::Messages::shown().isEmpty());
    }

    // No server: the immediate rebuild cannot be had; the window closes and leaves no reservation.
    void givingUpTheStockWaitClosesTheWindow() {
        // The window may already be deleted when it is looked at again, so the test holds it by
        // QPointer and accepts either outcome: gone or unloaded.
        QPointer<OutAdd> add = new OutAdd(waitingKind());
        add->load();
        QCoreApplication::processEvents();
        QVERIFY(!add || isUnloadedWindow(add));
        QCOMPARE(cn().scalar("SELECT count(*) FROM sto_Out").toInt(), 0);
        // The failure is logged under the name of the rebuild, which shows that the window closed
        // for that reason and no other.
        QCOMPARE(frmError::shown().last().procName, QString("updateProStoreInfoAtOnce"));

        // The edit window needs a saved document to open. Unlike the entry window it makes no
        // reservation, so only its closing is checked.
        const qint32 id =
            qint32(cn().insert("INSERT INTO sto_Out (token, madeBy, valid) VALUES ('X', 'a', 1)"));
        QPointer<OutEdit> edit = new OutEdit(waitingKind());
        edit->id = id;
        edit->load();
        edit->setDefaultValue();
        QCoreApplication::processEvents();
        QVERIFY(!edit || isUnloadedWindow(edit));
    }
};

ORVO_TEST_MAIN(TestDocForms)
#include "tst_docforms.moc"
