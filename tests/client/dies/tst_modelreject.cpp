// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die scrap and repair windows through their real windows: one live scrap record per die (a
// second refused, also from a window that offered the die before the first was saved; the edit
// window keeps the record's die), the scrap entry's die list, the repair windows' record and sheet, and a
// list printing a record voided since it was read.
#include "client/dies/frmModelFixAdd.h"
#include "client/dies/frmModelFixEdit.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelRejectAdd.h"
#include "client/dies/frmModelRejectEdit.h"
#include "client/dies/frmModelRejectList.h"
#include "controls/SuperList.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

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

        // The edit window shows the die and never moves the record to another one.
        frmModelRejectEdit* edit = SharedForm<frmModelRejectEdit>::instance();
        edit->id = add->id;
        edit->arrID = mainClass::makeIdArray({add->id});
        edit->setDefaultValue();
        edit->showAndFocus();
        QCOMPARE(edit->windowTitle(), QString("修改模具报废登记单-"));
        QCOMPARE(edit->fieldList1()->getValueByKey("modelID"), QString("R-B"));
        QVERIFY(comboItems(edit->fieldList1(), "modelID").isEmpty());
        edit->fieldList1()->setValueByKey("rejectReason", "开裂");
        edit->bar()->clickTool("myBand", "save");
        QVERIFY(messages().isEmpty());
        QCOMPARE(liveScraps(b), 1);
        QCOMPARE(cn().scalar("SELECT rejectReason FROM modelReject WHERE id = ?", {add->id}).toString(),
                 QString("开裂"));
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
        QCOMPARE(rptAutoReport::instance().sKeyWidth, 1200);
        const auto& items = rptAutoReport::instance().dicArray;
        QCOMPARE(items.size(), 6);
        QCOMPARE(items.at(0).first, QString("修模日期"));
        QCOMPARE(items.at(1), qMakePair(QString("模具编号"), QString("F-1")));
        QCOMPARE(items.at(2), qMakePair(QString("缺陷情况"), QString("裂纹")));
        rptAutoReport::end();
        // The edit window asks before it prints unsaved changes: Cancel prints nothing, No prints
        // them unsaved.
        list->bar()->clickTool("functionBand", "modify");
        frmModelFixEdit* edit = SharedForm<frmModelFixEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->fieldList1()->keyList().mid(0, 2), (QStringList{"madeDate", "modelID"}));
        QCOMPARE(edit->windowTitle(), QString("修改修模单"));
        edit->fieldList1()->setValueByKey("bug", "磨损");
        edit->fieldList1()->setFocusByKey("bug");
        QTest::keyClicks(QApplication::focusWidget(), "x");
        answer({orvo::ui::AnswerCancel, orvo::ui::AnswerNo});
        edit->bar()->clickTool("myBand", "print");
        QVERIFY(!rptAutoReport::current());
        edit->bar()->clickTool("myBand", "print");
        QCOMPARE(messages(), (QStringList{"打印之前是否保存所做的修改?", "打印之前是否保存所做的修改?"}));
        QVERIFY(rptAutoReport::current());
        QCOMPARE(rptAutoReport::instance().dicArray.at(2).first, QString("缺陷情况"));
        QCOMPARE(cn().scalar("SELECT bug FROM modelFix WHERE modelID = ?", {d}).toString(), QString("裂纹"));
        orvo::ui::Messages::reset();
        rptAutoReport::end();
        // Voided by another workstation since the list read it: a message and no sheet.
        m_db->second().execute("UPDATE modelFix SET visible = 0");
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(messages(), QStringList{"该记录已被其它用户删除!"});
        QVERIFY(!rptAutoReport::current() || rptAutoReport::current()->dicArray.isEmpty());
    }
};

ORVO_TEST_MAIN(TestModelReject)
#include "tst_modelreject.moc"
