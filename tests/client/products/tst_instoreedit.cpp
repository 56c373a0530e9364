// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt edit window through its real widgets: a stored receipt loaded into its fields and
// lines, the deleted state, previous/next and the questions before stepping, loading another
// receipt with unsaved changes, a save that changes, adds and removes lines, and a receipt that
// another workstation voided meanwhile, which is not revived.
#include "client/products/frmInstoreEdit.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

using namespace protest;

namespace {

frmInstoreEdit* openEdit(qint32 id, const QList<qint32>& list = {}) {
    return handOver<frmInstoreEdit>(id, list);
}

}  // namespace

class TestInstoreEdit : public ProductTest {
    Q_OBJECT

private slots:

    void loadsTheStoredReceipt() {
        const qint32 id =
            receipt("20240105007", QDateTime(QDate(2024, 1, 5), QTime(15, 30)), m_l.typeIn, m_l.subDept);
        cn().execute("UPDATE sto_In SET totalWeight = 3.5, madeBy = '张三' WHERE id = ?", {id});
        line(id, Line{});
        Line second;
        second.token = "P200";
        second.pos = m_l.pos2;
        second.metal = QVariant();
        line(id, second);
        Line removed;
        removed.visible = 0;
        line(id, removed);
        // A position deleted from the dictionary still shows its name.
        cn().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos2});

        frmInstoreEdit* edit = openEdit(id);
        SuperList* l = edit->fieldList1();
        QCOMPARE(edit->windowTitle(), QString("修改入库单-20240105007"));
        QCOMPARE(l->getValueByKey("token"), QString("20240105007"));
        QCOMPARE(SuperList::textToDate(l->getValueByKey("madeDate")), QDate(2024, 1, 5));
        QCOMPARE(l->getComboKeyByKey("typeID").toString(), QString::number(m_l.typeIn));
        QCOMPARE(l->getComboKeyByKey("stoInCop").toString(), QString::number(m_l.subDept));
        QCOMPARE(l->getValueByKey("submitCop"), QString("一车间"));
        QCOMPARE(l->getValueByKey("madeBy"), QString("张三"));
        QCOMPARE(l->getValueByKey("totalWeight"), QString("3.5"));  // as stored, not the lines' sum
        // The receiver's items carry the person's id in the edit window.
        l->setValueByKey("stoInPsn", "王五");
        QVERIFY(!l->getComboKeyByKey("stoInPsn").toString().isEmpty());
        QCOMPARE(edit->lines().recordCount(), 2);
        const QList<QVariantList> rows = edit->lines().visibleRows();
        QCOMPARE(rows.at(0).at(1).toString(), QString("P100"));
        QCOMPARE(rows.at(0).at(8).toString(), QString("A区"));
        QCOMPARE(rows.at(1).at(8).toString(), QString("B区"));
        QVERIFY(rows.at(1).at(4).isNull());
        QVERIFY(enabled(edit, "save"));
        QVERIFY(!edit->fieldList1()->Locked());
        QVERIFY(errorProcs().isEmpty());
    }

    void voidedReceiptShowsTheDeletedState() {
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.subDept, 0);
        line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        SuperList* l = edit->fieldList1();
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        QVERIFY(!enabled(edit, "save"));
        QVERIFY(l->Locked());
        QCOMPARE(l->getValueByKey("token"), QString());
        QCOMPARE(l->getValueByKey("typeID"), QString());
        QCOMPARE(l->getValueByKey("submitCop"), QString());
        QCOMPARE(l->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l->getComboKeyByKey("stoInCop").toString(), QString::number(m_l.dept));
        QCOMPARE(SuperList::textToDate(l->getValueByKey("madeDate")), cn().serverDate().date());
        QCOMPARE(edit->lines().recordCount(), 1);  // voiding leaves the lines live
        // A save started from the close question is refused by the checks: the header is empty.
        typeInto(edit->lineGrid(), 0, edit->lineGrid()->columnIndex("支数"), "9");
        answer({orvo::ui::AnswerYes});
        QVERIFY(!edit->close());
        QCOMPARE(messages().last(), QString("请选择入库类型!"));
        answer({orvo::ui::AnswerNo});
        QVERIFY(edit->close());
        QCOMPARE(count("SELECT branchNum FROM sto_InDetail"), 10);
    }

    void steppingThroughTheList() {
        const qint32 a = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 b = receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 c = receipt("20240105003", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        frmInstoreEdit* edit = openEdit(a, {a, b, c});
        QVERIFY(!enabled(edit, "pre"));
        QVERIFY(enabled(edit, "next"));
        // Unsaved changes: Cancel stays, No drops them and steps, Yes with a refused save stays.
        edit->fieldList1()->setValueByKey("submitCop", "二车间");
        answer({orvo::ui::AnswerCancel});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), a);
        QVERIFY(edit->isChanged());
        answer({orvo::ui::AnswerNo});
        edit->bar()->clickTool("mnuBand", "next");
        QCOMPARE(edit->shownId(), b);
        QVERIFY(!edit->isChanged());
        QVERIFY(enabled(edit, "pre") && enabled(edit, "next"));
        QCOMPARE(column("sto_In", a, "submitCop").toString(), QString("一车间"));
        edit->fieldList1()->setValueByKey("submitCop", "");
        answer({orvo::ui::AnswerYes});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), b);
        QCOMPARE(messages().last(), QString("请输入交库单位!"));
        // Yes with a good save: stored, then the next one.
        edit->fieldList1()->setValueByKey("submitCop", "二车间");
        answer({orvo::ui::AnswerYes});
        edit->bar()->clickTool("myBand", "next");
        QCOMPARE(edit->shownId(), c);
        QCOMPARE(column("sto_In", b, "submitCop").toString(), QString("二车间"));
        QVERIFY(!enabled(edit, "next"));
        // A neighbour voided meanwhile shows the deleted state; stepping goes on from it.
        cn().execute("UPDATE sto_In SET visible = 0 WHERE id = ?", {b});
        edit->bar()->clickTool("myBand", "pre");
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        edit->bar()->clickTool("myBand", "pre");
        QCOMPARE(edit->windowTitle(), QString("修改入库单-20240105001"));
        // A window opened without a list has neither step.
        edit->id = c;
        edit->arrID.reset();
        edit->setDefaultValue();
        QCOMPARE(edit->shownId(), c);
        QVERIFY(!enabled(edit, "pre"));
        QVERIFY(!enabled(edit, "next"));
        // Handed a receipt its list's ids no longer hold: a step finds no neighbour and shows the
        // deleted state (id 0), from which neither step leads anywhere.
        edit->id = c;
        edit->arrID = mainClass::makeIdArray({a, b});
        edit->setDefaultValue();
        edit->bar()->clickTool("mnuBand", "pre");
        QCOMPARE(edit->shownId(), 0);
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        QVERIFY(disabled(edit, "pre"));
        QVERIFY(disabled(edit, "next"));
        QVERIFY(disabled(edit, "save"));
    }

    void loadingAnotherReceiptAsksFirst() {
        const qint32 a = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 b = receipt("20240105002", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        frmInstoreEdit* edit = openEdit(a, {a, b});
        edit->fieldList1()->setValueByKey("submitPsn", "李四");
        // Cancel: the receipt shown stays, with its list and changes.
        answer({orvo::ui::AnswerCancel});
        edit->id = b;
        edit->arrID = mainClass::makeIdArray({b});
        edit->setDefaultValue();
        QCOMPARE(messages(), QStringList{"是否保存当前所做修改!"});
        QCOMPARE(edit->shownId(), a);
        QCOMPARE(edit->id, a);
        QVERIFY(enabled(edit, "next"));  // previous/next follow the receipt shown
        // Yes saves the receipt shown, then loads the other.
        answer({orvo::ui::AnswerYes});
        edit->id = b;
        edit->arrID = mainClass::makeIdArray({a, b});
        edit->setDefaultValue();
        QCOMPARE(column("sto_In", a, "submitPsn").toString(), QString("李四"));
        QCOMPARE(edit->shownId(), b);
        QVERIFY(!enabled(edit, "next"));
        QVERIFY(enabled(edit, "pre"));
    }

    void saveChangesAddsAndRemovesLines() {
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        cn().execute("UPDATE sto_In SET madeBy = '张三', valid = 1 WHERE id = ?", {id});
        const qint32 keep = line(id, Line{});
        const qint32 drop = line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        DataGrid* g = edit->lineGrid();
        typeInto(g, 0, g->columnIndex("重量(t)"), "2");
        deleteLine(g, 1);
        typeLine(g, 1, goodLine("0.75", "新的"));
        QCOMPARE(edit->fieldList1()->getValueByKey("totalWeight"), QString("2.75"));
        edit->bar()->clickTool("myBand", "save");
        QVERIFY2(errorProcs().isEmpty(), qPrintable(errorProcs().join(',')));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(column("sto_InDetail", keep, "weight").toDouble(), 2.0);
        QCOMPARE(column("sto_InDetail", drop, "visible").toInt(), 0);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail WHERE mainID = ? AND visible = 1", {id}), 2);
        QCOMPARE(column("sto_In", id, "totalWeight").toDouble(), 2.75);
        // The user who saves becomes the recorder, whatever the field shows.
        QCOMPARE(column("sto_In", id, "madeBy").toString(), QString("王五"));
        QCOMPARE(edit->fieldList1()->getValueByKey("token"), QString("20240105001"));
        QCOMPARE(column("sto_In", id, "token").toString(), QString("20240105001"));
        // Saving again without changes inserts nothing.
        QVERIFY(edit->doSave());
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 3);
        // Closing right after, without edits, asks nothing.
        orvo::ui::Messages::reset();
        QVERIFY(edit->close());
        QVERIFY(messages().isEmpty());
    }

    // Another workstation voids the receipt while it is open: the save does not bring it back
    // (its number may go to another receipt by then); the user is told, and his edits stay on
    // screen in the deleted state.
    void voidedMeanwhileIsNotRevived() {
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        m_db->second().execute("UPDATE sto_In SET visible = 0 WHERE id = ?", {id});
        edit->fieldList1()->setValueByKey("submitCop", "二车间");
        typeLine(edit->lineGrid(), 1, goodLine("1", "新的"));
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QCOMPARE(column("sto_In", id, "visible").toInt(), 0);
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("一车间"));
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 1);
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        QCOMPARE(edit->fieldList1()->getValueByKey("submitCop"), QString("二车间"));
        QCOMPARE(edit->lines().recordCount(), 2);
        QVERIFY(!enabled(edit, "save"));
        QVERIFY(edit->fieldList1()->Locked());
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(errorProcs().isEmpty());
        // Told once: closing asks nothing more.
        QVERIFY(edit->close());
        QCOMPARE(messages().size(), 1);
    }

    // Another workstation removes a line while the receipt is open: the change typed into that
    // line is not written into the removed row; the save stops, says so and writes nothing.
    void aLineRemovedMeanwhileIsReported() {
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        const qint32 first = line(id, Line{});
        const qint32 gone = line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        m_db->second().execute("UPDATE sto_InDetail SET visible = 0 WHERE id = ?", {gone});
        DataGrid* g = edit->lineGrid();
        typeInto(g, 0, g->columnIndex("重量(t)"), "3");
        typeInto(g, 1, g->columnIndex("重量(t)"), "4");
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"第2行明细已被其他用户删除，所做修改未保存。"});
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(column("sto_InDetail", gone, "weight"), column("sto_InDetail", first, "weight"));
        QVERIFY(column("sto_InDetail", first, "weight").toDouble() != 3.0);
        QCOMPARE(column("sto_InDetail", gone, "visible").toInt(), 0);
        QCOMPARE(g->row(), 1);
        QVERIFY(edit->isChanged());
        // Deleting the line in the window too lets the rest be saved.
        deleteLine(g, 1);
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(column("sto_InDetail", first, "weight").toDouble(), 3.0);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail WHERE visible = 1"), 1);
    }

    // The deleted state shows no receipt: print shows no preview (not an empty header over the
    // lines of the voided receipt).
    void deletedStatePrintsNothing() {
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept, 0);
        line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        QCOMPARE(edit->windowTitle(), QString("修改入库单-记录已被删除!"));
        edit->bar()->clickTool("myBand", "print");
        QVERIFY(!rptAutoReport::current());
        QVERIFY(messages().isEmpty());
    }

    void printsWhatTheWindowShows() {
        var::autoPy = true;
        const qint32 id = receipt("20240105001", QDate(2024, 1, 5), m_l.typeIn, m_l.dept);
        line(id, Line{});
        frmInstoreEdit* edit = openEdit(id);
        edit->fieldList1()->setValueByKey("submitCop", "二车间");
        edit->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("型材入库单"));
        QCOMPARE(report->dicArray.at(2), qMakePair(QString("入库类型"), QString("生产入库")));
        QCOMPARE(report->dicArray.at(3), qMakePair(QString("交库单位"), QString("二车间")));
        QVERIFY(messages().isEmpty());  // no question before printing
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("一车间"));
    }
};

ORVO_TEST_MAIN(TestInstoreEdit)
#include "tst_instoreedit.moc"
