// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die scrap and repair windows through their real windows: one live scrap record per die (a
// second refused, also from a window that offered the die before the first was saved, and from
// the edit window), the scrap entry's die list, the repair windows' record and sheet, and a list
// printing a record voided since it was read.
#include "client/dies/frmModelFixAdd.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelRejectAdd.h"
#include "client/dies/frmModelRejectEdit.h"
#include "client/dies/frmModelRejectList.h"
#include "controls/SuperList.h"
#include "tests/client/dies/DieTestKit.h"

#include <QTreeWidget>

using namespace dietest;
using windowtest::comboItems;

namespace {

frmModelRejectAdd* openRejectAdd() {
    qobject_cast<ListForm*>(FormFactory::open(QStringLiteral("modelReject")))
        ->bar()
        ->clickTool("functionBand", "add");
    return SharedForm<frmModelRejectAdd>::current();
}

int liveScraps(qint32 dieId) {
    return cn().scalar("SELECT count(*) FROM modelReject WHERE visible = 1 AND modelID = ?", {dieId}).toInt();
}

}  // namespace

class TestModelReject : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    void init() {
        resetAll();
        FormFactory::registerForm("modelReject", "frmModelRejectList",
                                  &FormFactory::loaded<frmModelRejectList>);
        FormFactory::registerForm("modelFix", "frmModelFixList", &FormFactory::loaded<frmModelFixList>);
    }

    void oneLiveScrapPerDie() {
        const qint32 a = die("R-A");
        const qint32 b = die("R-B");
        scrap(die("R-later"), QDate::currentDate().addDays(5));
        frmModelRejectAdd* add = openRejectAdd();
        QVERIFY(add);
        // Every die with a live scrap record is left out, whatever its date.
        QCOMPARE(comboItems(add->fieldList1(), "modelID"), (QStringList{"R-A", "R-B"}));
        add->fieldList1()->setComboKeyByKey("modelID", QString::number(a));
        // Another workstation scraps the die after the window offered it.
        m_db->second().insert("INSERT INTO modelReject (modelID, rejectDate, visible) VALUES (?, ?, 1)",
                              {a, QStringLiteral("2026-06-01")});
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"该模具已经报废!"});
        QCOMPARE(liveScraps(a), 1);
        QCOMPARE(add->id, 0);
        orvo::ui::Messages::reset();
        add->fieldList1()->setComboKeyByKey("modelID", QString::number(b));
        add->bar()->clickTool("myBand", "save");
        QVERIFY(messages().isEmpty());
        QCOMPARE(liveScraps(b), 1);
        add->bar()->clickTool("myBand", "save");  // the window's own record again: no refusal
        QVERIFY(messages().isEmpty());
        QCOMPARE(liveScraps(b), 1);

        // The edit window cannot move a scrap record onto a die scrapped already.
        frmModelRejectEdit* edit = SharedForm<frmModelRejectEdit>::instance();
        edit->id = add->id;
        edit->arrID = mainClass::makeIdArray({add->id});
        edit->setDefaultValue();
        edit->showAndFocus();
        QCOMPARE(edit->windowTitle(), QString("修改模具报废登记单-"));
        edit->fieldList1()->setComboKeyByKey("modelID", QString::number(a));
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"该模具已经报废!"});
        QCOMPARE(liveScraps(a), 1);
        QCOMPARE(liveScraps(b), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    void repairAndVoidedPrint() {
        const qint32 d = die("F-1");
        auto* list = qobject_cast<ListForm*>(FormFactory::open(QStringLiteral("modelFix")));
        list->bar()->clickTool("functionBand", "add");
        frmModelFixAdd* add = SharedForm<frmModelFixAdd>::current();
        QVERIFY(add);
        add->fieldList1()->setComboKeyByKey("modelID", QString::number(d));
        add->fieldList1()->setValueByKey("bug", "裂纹");
        add->bar()->clickTool("myBand", "save");
        QVERIFY(messages().isEmpty());
        QCOMPARE(cn().scalar("SELECT bug FROM modelFix WHERE modelID = ?", {d}).toString(), QString("裂纹"));
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        QCOMPARE(list->listView()->topLevelItem(0)->text(2), QString("裂纹"));
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(rptAutoReport::instance().title, QString("修模记录单"));
        QCOMPARE(rptAutoReport::instance().dicArray.first(), qMakePair(QString("模具编号"), QString("F-1")));
        rptAutoReport::end();
        // Voided by another workstation since the list read it: a message and no sheet.
        m_db->second().execute("UPDATE modelFix SET visible = 0");
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(messages(), QStringList{"该记录已被其它用户删除!"});
        QVERIFY(!rptAutoReport::current() || rptAutoReport::current()->dicArray.isEmpty());
    }
};

QTEST_MAIN(TestModelReject)
#include "tst_modelreject.moc"
