// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die trial windows through their real windows: the list's order (latest trial first, trials
// without a time last and shown "--") and its `list` tool reading again; the entry window's checks
// (die, result) and a trial without a time; the edit window saving an empty result; the sheet.
#include "client/dies/frmModelTestAdd.h"
#include "client/dies/frmModelTestEdit.h"
#include "client/dies/frmModelTestList.h"
#include "controls/Editors.h"
#include "controls/SuperList.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <QTreeWidget>

using namespace dietest;

namespace {

// The cast gives null when what the factory opens under this key is not an frmModelTestList; the
// key must already be registered, which init does.
frmModelTestList* openListModeltest() {
    return qobject_cast<frmModelTestList*>(FormFactory::open(QStringLiteral("modelTest")));
}

// An invalid QVariant as `day` stores NULL, which makes a trial without a time. Returns the id of
// the inserted row.
qint32 trial(qint32 dieId, const QVariant& day, const QString& result = QStringLiteral("合格")) {
    return qint32(
        cn().insert("INSERT INTO modelTest (modelID, testTime, result, visible) VALUES (?, ?, ?, 1)",
                    {dieId, day, result}));
}

// Reads the top-level items from the top down, so comparing the result checks the order of the
// rows as well as their texts.
QStringList column(QTreeWidget* view, int c) {
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(c);
    return out;
}

}  // namespace

class TestModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    // resetAll runs while the Db object still lives; m_db goes last.
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        FormFactory::registerForm("modelTest", "frmModelTestList", &FormFactory::loaded<frmModelTestList>);
    }

    void listOrderAndReadAgain() {
        const qint32 a = die("T-A");
        const qint32 b = die("T-B");
        // The rows go in out of the expected order, so a list that kept the order of entry would
        // fail the comparisons.
        trial(a, QVariant());
        trial(a, QStringLiteral("2026-01-02"));
        trial(b, QStringLiteral("2026-03-04"));
        trial(b, QVariant());
        frmModelTestList* list = openListModeltest();
        QVERIFY(list);
        QCOMPARE(column(list->listView(), 1), (QStringList{"2026-03-04", "2026-01-02", "--", "--"}));
        // Column 1 cannot tell the two "--" rows apart. The dies' numbers do: T-B's undated trial,
        // inserted after T-A's, is expected above it.
        QCOMPARE(column(list->listView(), 0), (QStringList{"T-B", "T-A", "T-B", "T-A"}));
        // Another workstation's trial shows after `list`.
        m_db->second().insert("INSERT INTO modelTest (modelID, testTime, visible) VALUES (?, ?, 1)",
                              {a, QStringLiteral("2026-05-06")});
        // The new trial is later than the others, so reading again must put it in the top row.
        list->bar()->clickTool("functionBand", "list");
        QCOMPARE(column(list->listView(), 1).first(), QString("2026-05-06"));
        QVERIFY(errorProcs().isEmpty());
    }

    void entryAndEdit() {
        const qint32 d = die("T-C");
        openListModeltest()->bar()->clickTool("functionBand", "add");
        frmModelTestAdd* add = SharedForm<frmModelTestAdd>::current();
        QVERIFY(add);
        // Die and result are both still missing, yet one message comes: the save stops at the
        // first check that fails, and the die is checked before the result.
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"请选择试模模具!"});
        add->fieldList1()->setComboKeyByKey("modelID", QString::number(d));
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), (QStringList{"请选择试模模具!", "请选择试模结果!"}));
        add->fieldList1()->setValueByKey("result", "合格");
        add->fieldList1()->sDate(0)->setEmptyDate(true);  // the trial date's box unticked
        add->fieldList1()->setValueByKey("lostReason", "偏壁");
        add->bar()->clickTool("myBand", "save");
        // messages() keeps the two refusals from before, so a size still at 2 means this save
        // raised nothing new.
        QCOMPARE(messages().size(), 2);
        const auto row = cn().query("SELECT testTime, result, lostReasonTxt, id FROM modelTest");
        // One row in the whole table also shows that the two refused saves wrote nothing.
        QCOMPARE(row.recordCount(), 1);
        QVERIFY(row.value(0).isNull());
        // The field's key is lostReason, but its text is stored in the column lostReasonTxt.
        QCOMPARE(row.value(2).toString(), QString("偏壁"));
        const qint32 id = row.value(3).toInt();
        add->bar()->clickTool("myBand", "print");
        QCOMPARE(rptAutoReport::instance().title, QString("试模登记单"));
        QCOMPARE(rptAutoReport::instance().dicArray.size(), 10);
        QCOMPARE(rptAutoReport::instance().dicArray.at(9), qMakePair(QString("失败原因"), QString("偏壁")));

        frmModelTestEdit* edit = SharedForm<frmModelTestEdit>::instance();
        edit->id = id;
        edit->arrID = mainClass::makeIdArray({id});
        edit->setDefaultValue();
        edit->showAndFocus();
        // The entry window refused a missing result; here the same gap must be saved without a
        // message, so the count stays at 2.
        edit->fieldList1()->setValueByKey("result", "");
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(messages().size(), 2);
        // An empty QString equals a null one, so this holds whether the column has NULL or an
        // empty text.
        QCOMPARE(cn().scalar("SELECT result FROM modelTest WHERE id = ?", {id}).toString(), QString());
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelTest)
#include "tst_modeltest.moc"
