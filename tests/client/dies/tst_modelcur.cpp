// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die register's record windows through their real windows: the registration window (numbers
// stored trimmed and refused when another live die bears them whatever blanks and letter case, the
// numeric checks, a die deleted meanwhile never brought back), a number check that fails stopping
// the save, the edit window, the detail window's sheet and a die deleted before the list printed
// it, and the batch registration (preview, numbers already live, nothing to add, a failure in the
// middle of the batch, batchAdd following the add right).
#include "client/core/MainClassData.h"
#include "client/dies/frmModelCurAdd.h"
#include "client/dies/frmModelCurBatchAdd.h"
#include "client/dies/frmModelCurDetail.h"
#include "client/dies/frmModelCurEdit.h"
#include "controls/SuperList.h"
#include "controls/UpDownText.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

using namespace dietest;

namespace {

frmModelCurList* openList() {
    return qobject_cast<frmModelCurList*>(FormFactory::open(QStringLiteral("modelIn")));
}

frmModelCurAdd* openAdd() {
    openList()->bar()->clickTool("functionBand", "add");
    return SharedForm<frmModelCurAdd>::current();
}

void fill(orvo::controls::SuperList* list, const QString& token, const QString& weight = "0",
          const QString& holes = "0") {
    list->setValueByKey("token", token);
    list->setValueByKey("catLog", "A系列");
    list->setValueByKey("pinchWeight", weight);
    list->setValueByKey("holeNum", holes);
}

}  // namespace

class TestModelCur : public QObject {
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
        series("A系列");
    }

    // What the registration window stores or refuses: a number is one die whatever blanks
    // surround it and whatever its letter case; a deleted die's number is free again.
    void registration_data() {
        QTest::addColumn<QString>("existing");  // a die already there ("" none)
        QTest::addColumn<int>("existingVisible");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("holes");
        QTest::addColumn<QString>("message");  // "" saved
        QTest::addColumn<QVariant>("storedWeight");
        QTest::newRow("trimmed") << "" << 1 << " A1"
                                 << "12.5"
                                 << "2"
                                 << "" << QVariant(12.5);
        QTest::newRow("same die, other case and blanks") << "A1" << 1 << "a1 "
                                                         << "0"
                                                         << "0"
                                                         << "a1 模具已经存在!" << QVariant();
        QTest::newRow("deleted die's number") << "A1" << 0 << "A1"
                                              << "0"
                                              << "0"
                                              << "" << QVariant(0.0);
        QTest::newRow("blank number") << "" << 1 << "   "
                                      << "0"
                                      << "0"
                                      << "模具编号不能为空!" << QVariant();
        QTest::newRow("blank throughput is null") << "" << 1 << "B2"
                                                  << " "
                                                  << "0"
                                                  << "" << QVariant();
        QTest::newRow("throughput no number") << "" << 1 << "B2"
                                              << "abc"
                                              << "0"
                                              << "已通过量应为数字!" << QVariant();
        QTest::newRow("holes blank") << "" << 1 << "B2"
                                     << "0"
                                     << ""
                                     << "模孔数应为数字!" << QVariant();
    }
    void registration() {
        QFETCH(QString, existing);
        QFETCH(int, existingVisible);
        QFETCH(QString, token);
        QFETCH(QString, weight);
        QFETCH(QString, holes);
        QFETCH(QString, message);
        QFETCH(QVariant, storedWeight);
        if (!existing.isEmpty())
            die(existing, "A系列", QVariant(), existingVisible);
        frmModelCurAdd* add = openAdd();
        QVERIFY(add);
        fill(add->fieldList1(), token, weight, holes);
        add->bar()->clickTool("myBand", "save");
        if (!message.isEmpty()) {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(add->id, 0);
            return;
        }
        QVERIFY(messages().isEmpty());
        QVERIFY(add->id > 0);
        const auto row =
            cn().query("SELECT token, pinchWeight, madeBy, catLog FROM modelIn WHERE id = ?", {add->id});
        QCOMPARE(row.value(0).toString(), token.trimmed());
        QCOMPARE(row.value(1).isNull(), storedWeight.isNull());
        if (!storedWeight.isNull())
            QCOMPARE(row.value(1).toDouble(), storedWeight.toDouble());
        QCOMPARE(row.value(2).toString(), QString("王工"));
        QCOMPARE(row.value(3).toString(), QString("A系列"));
        // The list shows the new die.
        QCOMPARE(openList()->listView()->topLevelItem(0)->text(0), token.trimmed());
    }

    // The list's columns; an arrival date shows as the day, a die without one as "--".
    void listColumns() {
        die("L1", "A系列", QVariant(), 1, QStringLiteral("2026-02-03 08:30:00"));
        cn().insert(
            "INSERT INTO modelIn (token, catLog, holeNum, visible, isOld) VALUES ('L2', 'A系列', 1, 1, 1)");
        QTreeWidget* view = openList()->listView();
        QStringList captions;
        for (int i = 0; i < view->columnCount(); ++i)
            captions << view->headerItem()->text(i);
        QCOMPARE(captions, (QStringList{"模具编号", "系列", "货位", "以前通过量(t)", "制造单位", "进模日期",
                                        "材料", "规格", "模孔数", "记录人"}));
        QCOMPARE(view->topLevelItemCount(), 2);
        QCOMPARE(view->topLevelItem(0)->text(0), QString("L2"));  // numbers descending
        QCOMPARE(view->topLevelItem(0)->text(5), QString("--"));
        QCOMPARE(view->topLevelItem(1)->text(5), QString("2026-02-03"));
    }

    // A second save rewrites the same die; after the list deleted it, the window does not bring
    // it back but says so, and stores it anew at its next save; a check that cannot reach the
    // database stops the save.
    void savesOfOneWindow() {
        frmModelCurAdd* add = openAdd();
        fill(add->fieldList1(), "C3");
        add->bar()->clickTool("myBand", "save");
        const qint32 first = add->id;
        add->fieldList1()->setValueByKey("gauge", "100x2");
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(add->id, first);
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelIn").toInt(), 1);
        QVERIFY(messages().isEmpty());

        cn().execute("UPDATE modelIn SET visible = 0 WHERE id = ?", {first});
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(liveDies("C3"), 0);
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QVERIFY(errorProcs().isEmpty());

        // Told once: 保存并新增 stores the die anew, then starts a new die in the same window.
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(liveDies("C3"), 1);
        QCOMPARE(add->id, 0);
        QCOMPARE(messages(), QStringList{"该记录已被其他用户删除，所做修改未保存。"});
        QVERIFY(errorProcs().isEmpty());
        // The new die is a row of its own; the die stored before keeps its number.
        const qsizetype notices = frmAlert::shown().size();
        fill(add->fieldList1(), "D4");
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages().size(), 1);
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(frmAlert::shown().size(), notices + 1);
        QCOMPARE(frmAlert::shown().last(), QString("保存成功!"));
        const qint32 d4 = add->id;
        QVERIFY(d4 > 0);
        QCOMPARE(liveDies("C3"), 1);
        QCOMPARE(liveDies("D4"), 1);
        QCOMPARE(cn().scalar("SELECT token FROM modelIn WHERE id = ?", {d4}).toString(), QString("D4"));
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelIn WHERE visible = 1").toInt(), 2);

        // A number check that cannot reach the database stops the save.
        fill(add->fieldList1(), "E5");
        cn().execute("ALTER TABLE modelIn RENAME TO modelIn_gone");
        add->bar()->clickTool("myBand", "save");
        cn().execute("ALTER TABLE modelIn_gone RENAME TO modelIn");
        QCOMPARE(errorProcs(), QStringList{"checkModelExist"});
        QCOMPARE(messages().size(), 1);
        QCOMPARE(liveDies("E5"), 0);
        QCOMPARE(liveDies("D4"), 1);
    }

    void editAndSheet() {
        const qint32 pos = position("三号库");
        const qint32 a = die("E1");
        const qint32 b = die("E2");
        cn().execute("UPDATE modelIn SET posID = ?, pinchWeight = 7 WHERE id = ?", {pos, b});
        frmModelCurList* list = openList();
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));  // E2 (numbers descending)
        list->bar()->clickTool("functionBand", "modify");
        frmModelCurEdit* edit = SharedForm<frmModelCurEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改模具-E2"));
        QCOMPARE(edit->fieldList1()->getValueByKey("posID"), QString("三号库"));
        edit->fieldList1()->setValueByKey("token", "e1");
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"e1模具已经存在!"});
        orvo::ui::Messages::reset();
        edit->fieldList1()->setValueByKey("token", " E2b ");
        edit->bar()->clickTool("myBand", "save");
        QCOMPARE(cn().scalar("SELECT token FROM modelIn WHERE id = ?", {b}).toString(), QString("E2b"));
        QCOMPARE(cn().scalar("SELECT posID FROM modelIn WHERE id = ?", {b}).toInt(), pos);
        edit->close();

        // The list prints the selected die's sheet through a detail window of its own.
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "print");
        const auto& items = rptAutoReport::instance().dicArray;
        QCOMPARE(rptAutoReport::instance().title, QString("进模记录单"));
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.at(0), qMakePair(QString("模具编号"), QString("E2b")));
        QCOMPARE(items.at(2), qMakePair(QString("已通过量(t)"), QString("7")));
        QCOMPARE(items.at(9), qMakePair(QString("货    位"), QString("三号库")));
        // A die deleted since the list read it prints nothing.
        rptAutoReport::end();
        cn().execute("UPDATE modelIn SET visible = 0 WHERE id = ?", {a});
        list->listView()->setCurrentItem(list->listView()->topLevelItem(1));
        list->bar()->clickTool("functionBand", "print");
        QCOMPARE(messages(), QStringList{"该模具已被其它用户删除!"});
        QVERIFY(!rptAutoReport::current() || rptAutoReport::current()->dicArray.isEmpty());
    }

    void preview_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("sample") << "7001-*-30" << 8 << 11 << 2
                                << QStringList{"7001-08-30", "7001-09-30", "7001-10-30", "7001-11-30"};
        QTest::newRow("wider than the width")
            << "7001-*-30" << 99 << 100 << 2 << QStringList{"7001-99-30", "7001-100-30"};
        QTest::newRow("reversed") << "M*" << 12 << 10 << 1 << QStringList{"M10", "M11", "M12"};
        QTest::newRow("two wildcards") << "*-*" << 3 << 3 << 2 << QStringList{"03-03"};
        QTest::newRow("no wildcard") << "7001" << 0 << 5 << 2 << QStringList{};
    }
    void preview() {
        QFETCH(QString, pattern);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, width);
        QFETCH(QStringList, numbers);
        openList()->bar()->clickTool("functionBand", "batchAdd");
        frmModelCurBatchAdd* batch = SharedForm<frmModelCurBatchAdd>::current();
        QVERIFY(batch);
        batch->widthBox()->setValue(width);
        batch->beginBox()->setValue(begin);
        batch->endBox()->setValue(end);
        QTest::keyClicks(batch->patternBox(), pattern);
        QCOMPARE(batch->previewed(), numbers);
    }

    // The batch: each number already live named in a message of its own, in preview order, the
    // others saved in one transaction; nothing to add leaves the pattern; a failure in the middle
    // leaves no row.
    void batchSave_data() {
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QString>("failing");  // a number whose insert fails ("" none)
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("patternAfter");
        QTest::newRow("one live") << QStringList{"7001-09-30"} << ""
                                  << QStringList{"7001-08-30", "7001-10-30", "7001-11-30"}
                                  << QStringList{"您确实要批量记入吗?", "7001-09-30模具已经存在!"}
                                  << QStringList{} << "";
        QTest::newRow("all live") << QStringList{"7001-08-30", "7001-09-30", "7001-10-30", "7001-11-30"} << ""
                                  << QStringList{}
                                  << QStringList{"您确实要批量记入吗?", "7001-08-30模具已经存在!",
                                                 "7001-09-30模具已经存在!", "7001-10-30模具已经存在!",
                                                 "7001-11-30模具已经存在!"}
                                  << QStringList{} << "7001-*-30";
        QTest::newRow("failure at the second insert")
            << QStringList{} << "7001-09-30" << QStringList{} << QStringList{"您确实要批量记入吗?"}
            << QStringList{"doSave"} << "7001-*-30";
    }
    void batchSave() {
        QFETCH(QStringList, live);
        QFETCH(QString, failing);
        QFETCH(QStringList, added);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, errors);
        QFETCH(QString, patternAfter);
        for (const QString& t : live)
            die(t);
        const int before = cn().scalar("SELECT count(*) FROM modelIn").toInt();
        if (!failing.isEmpty())
            armInsertFailure(m_db->engine(), failing);
        openList()->bar()->clickTool("functionBand", "batchAdd");
        frmModelCurBatchAdd* batch = SharedForm<frmModelCurBatchAdd>::current();
        batch->endBox()->setValue(11);
        batch->beginBox()->setValue(8);
        QTest::keyClicks(batch->patternBox(), "7001-*-30");
        batch->fieldList1()->setValueByKey("catLog", "A系列");
        answer({orvo::ui::AnswerYes});
        batch->bar()->clickTool("myBand", "save");
        if (!failing.isEmpty())
            disarmInsertFailure(m_db->engine());
        QCOMPARE(messages(), shown);
        QCOMPARE(errorProcs(), errors);
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelIn").toInt(), before + added.size());
        for (const QString& t : added) {
            QCOMPARE(liveDies(t), 1);
            QVERIFY(cn().scalar("SELECT pinchWeight FROM modelIn WHERE token = ?", {t}).isNull());
        }
        QCOMPARE(batch->patternBox()->text(), patternAfter);
        const QStringList notices = frmAlert::shown();
        QCOMPARE(notices, added.isEmpty() ? QStringList{} : QStringList{QString("保存成功!")});
    }

    // Who may not register a die may not register a batch either.
    void batchFollowsTheAddRight() {
        var::warrantList = {"frmModelCurList:ActiveBar21:functionBand:add",
                            "frmModelCurList:ActiveBar21:mnuBand:add"};
        frmModelCurList* list = openList();
        for (const char* band : {"functionBand", "mnuBand"}) {
            const auto* tool = list->bar()->tool(band, "batchAdd");
            QVERIFY(!tool->isVisible());
            QVERIFY(!tool->isEnabled());
        }
        QVERIFY(!list->bar()->clickTool("functionBand", "batchAdd"));
        QVERIFY(!SharedForm<frmModelCurBatchAdd>::current());
    }
};

ORVO_TEST_MAIN(TestModelCur)
#include "tst_modelcur.moc"
