// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The die record windows of every kind (use, trial, repair, scrap, and the die register where it
// shares the shape) through their real windows: every check of an entry window, one row of a table
// per message; the entry windows' pop-up menu printing the sheet; the edit and detail windows
// stepping with 上一条/下一条 over a record voided meanwhile, which shows the kind's own empty
// state and never the record shown before; and the repair list's columns.
#include "client/dies/frmModelCurAdd.h"
#include "client/dies/frmModelCurBatchAdd.h"
#include "client/dies/frmModelCurDetail.h"
#include "client/dies/frmModelCurEdit.h"
#include "client/dies/frmModelFixAdd.h"
#include "client/dies/frmModelFixDetail.h"
#include "client/dies/frmModelFixEdit.h"
#include "client/dies/frmModelFixList.h"
#include "client/dies/frmModelRejectAdd.h"
#include "client/dies/frmModelRejectDetail.h"
#include "client/dies/frmModelRejectEdit.h"
#include "client/dies/frmModelRejectList.h"
#include "client/dies/frmModelTestAdd.h"
#include "client/dies/frmModelTestDetail.h"
#include "client/dies/frmModelTestEdit.h"
#include "client/dies/frmModelTestList.h"
#include "client/dies/frmModelUseAdd.h"
#include "client/dies/frmModelUseDetail.h"
#include "client/dies/frmModelUseEdit.h"
#include "client/dies/frmModelUseList.h"
#include "controls/SuperList.h"
#include "controls/UpDownText.h"
#include "platform/ui/Drawing.h"
#include "tests/client/dies/DieTestKit.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <functional>

using namespace dietest;
using orvo::controls::SuperList;

namespace {

// One kind of die record and its windows.
struct KindCase {
    // Inserted into the SQL text with arg() when rows are counted or voided, so it must be a fixed
    // table name and not outside input.
    QString table;
    QString dateKey;
    std::function<EntryForm*()> add;
    // A string other than "edit" yields the detail window. The caller must set arrID and id and
    // call setDefaultValue() before checking what is shown.
    std::function<RecordForm*(const QString& window)> open;  // "edit" or "detail", not loaded
    // A record of the kind about the die, named `name` (its form number).
    std::function<qint32(qint32 die, const QString& name)> record;
    QString editCaption;
    QString detailCaption;
    // When false, the edit window's title stays the bare caption whatever record is loaded. It has
    // no effect on the detail window, whose title names the record in each kind.
    bool editCaptionNamesRecord = true;
    bool namedByDie = false;  // a repair has no form number: its die names it
    QString sheetTitle;
    // What a record voided meanwhile shows, by key: "" empty, "today", "0", "user".
    QHash<QString, QString> editMissing;
    // Kept apart from editMissing because the two windows can use different keys: the die register
    // edits posID but its detail window shows pos.
    QHash<QString, QString> detailMissing;
};

// Creates the entry window and shows it as a child. If there is no instance, the showing is
// skipped and a null pointer is returned, which the callers catch with QVERIFY.
template <class Add>
std::function<EntryForm*()> adder() {
    return [] {
        Add* add = SharedForm<Add>::instance();
        if (add)
            FormFactory::showChild(add);
        return static_cast<EntryForm*>(add);
    };
}

// The explicit return type is needed because the two branches return pointers to different
// classes, from which a lambda could not deduce one common type.
template <class Edit, class Detail>
std::function<RecordForm*(const QString&)> opener() {
    return [](const QString& window) -> RecordForm* {
        if (window == QLatin1String("edit"))
            return SharedForm<Edit>::instance();
        return SharedForm<Detail>::instance();
    };
}

// Expects an empty text for each key. A null QString compares equal to an empty one, so it does
// not matter which of the two a field returns.
QHash<QString, QString> allEmpty(const QStringList& keys) {
    QHash<QString, QString> out;
    for (const QString& k : keys)
        out.insert(k, QString());
    return out;
}

// Collects what differs between the kinds so that the tests below can share one body. A name that
// is not one of the first four gets the die register.
KindCase kindCase(const QString& kind) {
    KindCase c;
    if (kind == QLatin1String("use")) {
        c.table = QStringLiteral("modelUse");
        c.dateKey = QStringLiteral("useDate");
        c.add = adder<frmModelUseAdd>();
        c.open = opener<frmModelUseEdit, frmModelUseDetail>();
        // The stored values are chosen to differ from the empty state: 7, 8, 9 and 1.5 against
        // "0", and 张三 against the logged-in user. A value left over from the record shown before
        // is therefore noticed.
        c.record = [](qint32 d, const QString& name) {
            return qint32(cn().insert(
                "INSERT INTO modelUse (formNo, modelID, useDate, ingotType, ingotLength, ingotBranch, "
                "pinchWeight, thick, usePsn, madeBy, visible) VALUES (?, ?, ?, 'φ178', 7, 8, 9, 1.5, "
                "'李四', '张三', 1)",
                {name, d, QStringLiteral("2026-03-01")}));
        };
        c.editCaption = QStringLiteral("修改模具使用单");
        c.detailCaption = QStringLiteral("模具使用详情");
        c.sheetTitle = QStringLiteral("模具使用单");
        // Both show what a new use is proposed.
        c.editMissing = {{"formNo", ""},       {"modelID", ""},      {"useDate", "today"}, {"ingotType", ""},
                         {"ingotLength", "0"}, {"ingotBranch", "0"}, {"pinchWeight", "0"}, {"thick", "0"},
                         {"usePsn", ""},       {"madeBy", "user"}};
        c.detailMissing = c.editMissing;
    } else if (kind == QLatin1String("trial")) {
        c.table = QStringLiteral("modelTest");
        c.dateKey = QStringLiteral("testTime");
        c.add = adder<frmModelTestAdd>();
        c.open = opener<frmModelTestEdit, frmModelTestDetail>();
        // Each field listed in editMissing below has a value here, date and recorder included. An
        // empty field after the step thus shows that it was cleared, not that it had been empty
        // before.
        c.record = [](qint32 d, const QString& name) {
            return qint32(cn().insert(
                "INSERT INTO modelTest (formNo, modelID, testTime, operator, result, madeBy, visible) "
                "VALUES (?, ?, ?, '李四', '合格', '张三', 1)",
                {name, d, QStringLiteral("2026-03-01")}));
        };
        c.editCaption = QStringLiteral("修改试模登记单");
        c.detailCaption = QStringLiteral("试模详情");
        c.sheetTitle = QStringLiteral("试模登记单");
        c.editMissing = allEmpty({"formNo", "modelID", "testTime", "operator", "result", "madeBy"});
        c.detailMissing = c.editMissing;
    } else if (kind == QLatin1String("repair")) {
        c.table = QStringLiteral("modelFix");
        c.dateKey = QStringLiteral("madeDate");
        c.add = adder<frmModelFixAdd>();
        c.open = opener<frmModelFixEdit, frmModelFixDetail>();
        // The name is ignored because the table has no form number. Titles are checked against the
        // die's number instead, which is why namedByDie is set below.
        c.record = [](qint32 d, const QString&) {
            return qint32(cn().insert(
                "INSERT INTO modelFix (modelID, madeDate, bug, fixPsn, fixWay, sendPsn, madeBy, visible) "
                "VALUES (?, ?, '裂纹', '李四', '补焊', '赵六', '张三', 1)",
                {d, QStringLiteral("2026-03-01")}));
        };
        c.editCaption = QStringLiteral("修改修模单");
        c.detailCaption = QStringLiteral("修模详情");
        // For record A of a repair the edit window must be titled just 修改修模单, while the detail
        // window must read 修模详情-D-A.
        c.editCaptionNamesRecord = false;
        c.namedByDie = true;
        c.sheetTitle = QStringLiteral("修模记录单");
        // The server's date and the user, the rest empty.
        c.editMissing = {{"modelID", ""}, {"madeDate", "today"}, {"bug", ""},       {"fixPsn", ""},
                         {"fixWay", ""},  {"sendPsn", ""},       {"madeBy", "user"}};
        c.detailMissing = c.editMissing;
    } else if (kind == QLatin1String("scrap")) {
        c.table = QStringLiteral("modelReject");
        c.dateKey = QStringLiteral("rejectDate");
        c.add = adder<frmModelRejectAdd>();
        c.open = opener<frmModelRejectEdit, frmModelRejectDetail>();
        c.record = [](qint32 d, const QString& name) {
            return qint32(cn().insert(
                "INSERT INTO modelReject (formNo, modelID, rejectDate, rejectReason, madeBy, visible) "
                "VALUES (?, ?, ?, '磨损', '张三', 1)",
                {name, d, QStringLiteral("2026-03-01")}));
        };
        c.editCaption = QStringLiteral("修改模具报废登记单");
        c.detailCaption = QStringLiteral("报废模具详情");
        c.sheetTitle = QStringLiteral("模具报废单");
        c.editMissing = allEmpty({"formNo", "modelID", "rejectDate", "rejectReason", "madeBy"});
        c.detailMissing = c.editMissing;
    } else {  // the die register
        c.table = QStringLiteral("modelIn");
        c.dateKey = QStringLiteral("inDate");
        c.add = adder<frmModelCurAdd>();
        c.open = opener<frmModelCurEdit, frmModelCurDetail>();
        // The record is itself a die, so the die id is ignored and another modelIn row is added.
        // In the stepping test this gives three dies from the setup plus three records, with one
        // voided afterwards: 3 + 3 - 1 = 5 visible rows.
        c.record = [](qint32, const QString& name) { return die(name); };
        c.editCaption = QStringLiteral("修改模具");
        c.detailCaption = QStringLiteral("模具详情");
        c.sheetTitle = QStringLiteral("进模记录单");
        c.editMissing = allEmpty({"token", "catLog", "holeNum", "inDate", "posID"});
        // Same state as the edit window, but the position is looked up under pos, the key this
        // window uses for it.
        c.detailMissing = allEmpty({"token", "catLog", "holeNum", "inDate", "pos"});
    }
    return c;
}

// True only when the tool is enabled on both the toolbar and the pop-up menu; false means that at
// least one of them is disabled. The key must exist in both bands, since the results of tool() are
// dereferenced without a check.
bool toolEnabled(RecordForm* w, const char* key) {
    const bool mine = w->bar()->tool("myBand", key)->isEnabled();
    const bool menu = w->bar()->tool("mnuBand", key)->isEnabled();
    return mine && menu;
}

}  // namespace

class TestDieEvents : public QObject {
    Q_OBJECT
    std::unique_ptr<Db> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<Db>(); }
    void cleanupTestCase() {
        resetAll();
        m_db.reset();
    }
    // The series is added after the reset, which would otherwise remove it. The die register
    // checks choose A系列 as the series of a new die.
    void init() {
        resetAll();
        registerEventLists();
        series("A系列");
    }

    // Each check of the entry windows: a record that passes every check but one is refused with
    // that check's message and stores nothing; the record that passes all is stored.
    void entryChecks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");  // "<key>=<text>" over a record that passes
        QTest::addColumn<bool>("noDie");
        // The die is scrapped after it was chosen in the open window, so the check has to look at
        // the state at saving time.
        QTest::addColumn<bool>("dieScrapped");
        QTest::addColumn<QString>("message");  // "" stored
        const QStringList none;
        for (const char* kind : {"use", "trial", "repair", "scrap"})
            QTest::newRow(qPrintable(QStringLiteral("%1 passes").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << none << false << false << "";
        QTest::newRow("use, no die") << "use" << none << true << false << "请选择模具!";
        QTest::newRow("use, ingot length")
            << "use" << QStringList{"ingotLength=长"} << false << false << "铸锭长度应为数字!";
        // An empty text is refused like a word: a count left blank is not taken as zero.
        QTest::newRow("use, ingot count")
            << "use" << QStringList{"ingotBranch="} << false << false << "铸锭根数应为数字!";
        QTest::newRow("use, tonnes") << "use" << QStringList{"pinchWeight=abc"} << false << false
                                     << "通过量应为数字!";
        QTest::newRow("use, wall") << "use" << QStringList{"thick=ab"} << false << false << "壁厚应为数字!";
        QTest::newRow("trial, no die") << "trial" << none << true << false << "请选择试模模具!";
        // The single blank replaces the 合格 that the test fills in beforehand, so this row also
        // shows that blanks do not count as a result.
        QTest::newRow("trial, no result")
            << "trial" << QStringList{"result= "} << false << false << "请选择试模结果!";
        QTest::newRow("repair, no die") << "repair" << none << true << false << "请选择模具!";
        QTest::newRow("scrap, no die") << "scrap" << none << true << false << "请选择模具!";
        QTest::newRow("scrap, scrapped meanwhile") << "scrap" << none << false << true << "该模具已经报废!";
        QTest::newRow("die register, no series")
            << "die register" << QStringList{"token=M1", "catLog="} << false << false << "请选择系列!";
        QTest::newRow("die register, holes")
            << "die register" << QStringList{"token=M1", "holeNum=x"} << false << false << "模孔数应为数字!";
        // Holds one blank instead of nothing, so a number made of blanks must be refused as empty.
        QTest::newRow("die register, no number")
            << "die register" << QStringList{"token= "} << false << false << "模具编号不能为空!";
        QTest::newRow("die register, throughput")
            << "die register" << QStringList{"token=M1", "pinchWeight=t"} << false << false
            << "已通过量应为数字!";
    }
    // Fills the window with values that pass, lays the row's overrides on top, saves, and compares
    // the message, the window's id and the row count with what the row expects.
    void entryChecks() {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(bool, noDie);
        QFETCH(bool, dieScrapped);
        QFETCH(QString, message);
        const KindCase c = kindCase(kind);
        const qint32 d = die(QStringLiteral("D-1"));
        // Counted after the die was created, because for the die register that die is itself a row
        // of the table: the count starts at 1 there and at 0 for the other kinds.
        const int before = cn().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toInt();
        EntryForm* add = c.add();
        QVERIFY(add);
        SuperList* list = add->fieldList1();
        // The number is left out here because each die register row supplies its own token among
        // the overrides.
        if (kind == QLatin1String("die register")) {
            list->setValueByKey("catLog", "A系列");
            list->setValueByKey("holeNum", "1");
        } else if (!noDie) {
            list->setComboKeyByKey("modelID", QString::number(d));
        }
        if (kind == QLatin1String("trial"))
            list->setValueByKey("result", "合格");
        // Runs after the valid values so that the overrides win. The text is everything behind the
        // first equals sign: "catLog=" gives the key catLog and an empty text, which clears the
        // series.
        for (const QString& t : typed)
            list->setValueByKey(t.section('=', 0, 0), t.section('=', 1));
        if (dieScrapped)
            scrap(d, QDate(2026, 1, 2));
        // Scrapping the die writes a modelReject row, which is the very table counted for this
        // kind. The refused save must therefore leave 0 + 1 = 1 row, not 0.
        const int after = before + (dieScrapped ? 1 : 0);
        add->bar()->clickTool("myBand", "save");
        QVERIFY(errorProcs().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(messages(), QStringList{message});
            // The id stays 0 as long as the window has stored nothing; a successful save gives it
            // a positive one, as checked further down.
            QCOMPARE(add->id, 0);
            QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toInt(), after);
            return;
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QVERIFY(add->id > 0);
        QCOMPARE(cn().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toInt(), after + 1);
    }

    // The batch registration refuses a pattern without a wildcard and a batch without a series.
    void batchChecks_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("message");
        // Each row breaks one condition and leaves the other valid, so the expected message can
        // come from one check only. An empty pattern gets the same message as one without a
        // wildcard.
        QTest::newRow("no wildcard") << "7001"
                                     << "A系列"
                                     << "请输入带通配符的模具编号!";
        QTest::newRow("no pattern") << ""
                                    << "A系列"
                                    << "请输入带通配符的模具编号!";
        QTest::newRow("no series") << "M*"
                                   << ""
                                   << "请选择系列!";
    }
    void batchChecks() {
        QFETCH(QString, pattern);
        QFETCH(QString, series);
        QFETCH(QString, message);
        // Goes through the list's own batchAdd command, so the button is tested along with the
        // window; current() then picks up the window that the command opened.
        auto* list = qobject_cast<frmModelCurList*>(FormFactory::open(QStringLiteral("modelIn")));
        QVERIFY(list);
        list->bar()->clickTool("functionBand", "batchAdd");
        frmModelCurBatchAdd* batch = SharedForm<frmModelCurBatchAdd>::current();
        QVERIFY(batch);
        batch->endBox()->setValue(3);
        batch->beginBox()->setValue(1);
        QTest::keyClicks(batch->patternBox(), pattern);
        batch->fieldList1()->setValueByKey("catLog", series);
        batch->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{message});
        QVERIFY(errorProcs().isEmpty());
        // The test creates no dies itself and starts from a reset table, so one row here would
        // mean that part of the batch was stored before the refusal.
        QCOMPARE(cn().scalar("SELECT count(*) FROM modelIn").toInt(), 0);
    }

    // The pop-up menu of every entry window prints what the window shows, as the toolbar does.
    void entryMenuPrints_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"use", "trial", "repair", "scrap", "die register"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void entryMenuPrints() {
        QFETCH(QString, kind);
        const KindCase c = kindCase(kind);
        EntryForm* add = c.add();
        QVERIFY(add);
        const auto* tool = add->bar()->tool("mnuBand", "print");
        QVERIFY(tool);
        QCOMPARE(tool->caption(), QString("打印"));
        // Closes a report left from earlier, so that the one found after the click must come from
        // this click.
        rptAutoReport::end();
        QVERIFY(add->bar()->clickTool("mnuBand", "print"));
        QVERIFY(rptAutoReport::current());
        QCOMPARE(rptAutoReport::current()->title, c.sheetTitle);
    }

    // An edit or detail window handed three records steps through them with 上一条/下一条; the
    // middle one, voided meanwhile, shows the kind's empty state, not the record shown before,
    // and can be neither saved nor printed.
    void steppingOverAVoidedRecord_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("window");
        for (const char* kind : {"use", "trial", "repair", "scrap", "die register"})
            for (const char* window : {"edit", "detail"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(kind), QLatin1String(window))))
                    << QString::fromLatin1(kind) << QString::fromLatin1(window);
    }
    // Walks A, B, C and back to A, with B voided. Titles, field values and enabled tools are
    // checked along the way, and the steps alternate between toolbar and menu so that both are
    // exercised.
    void steppingOverAVoidedRecord() {
        QFETCH(QString, kind);
        QFETCH(QString, window);
        const KindCase c = kindCase(kind);
        const bool edit = window == QLatin1String("edit");
        const QString caption = edit ? c.editCaption : c.detailCaption;
        const QHash<QString, QString> missing = edit ? c.editMissing : c.detailMissing;
        const qint32 da = die(QStringLiteral("D-A"));
        const qint32 db = die(QStringLiteral("D-B"));
        const qint32 dc = die(QStringLiteral("D-C"));
        const qint32 a = c.record(da, QStringLiteral("F-A"));
        const qint32 b = c.record(db, QStringLiteral("F-B"));
        const qint32 cc = c.record(dc, QStringLiteral("F-C"));
        // Voided before the window opens, while arrID still lists it. For the four kinds with a
        // table of their own, 3 - 1 = 2 visible rows must remain at the end.
        cn().execute(QStringLiteral("UPDATE %1 SET visible = 0 WHERE id = ?").arg(c.table), {b});
        // Builds the expected title from the caption and the record's name. For record A the
        // detail window of a use gives 模具使用详情-F-A, since a use is named by its form number.
        auto named = [&](const QString& formNo, const QString& dieToken) {
            if (edit && !c.editCaptionNamesRecord)
                return caption;
            return caption + QLatin1Char('-') + (c.namedByDie ? dieToken : formNo);
        };

        RecordForm* w = c.open(window);
        QVERIFY(w);
        // The record list and the loading calls are reached through RecordWindow, while the bar
        // and the fields are reached through RecordForm; both pointers refer to the same window.
        auto* shown = dynamic_cast<RecordWindow*>(w);
        QVERIFY(shown);
        // The order of the ids is the order of stepping: A has no predecessor and C no successor,
        // which the checks on pre and next rely on.
        shown->arrID = mainClass::makeIdArray({a, b, cc});
        shown->id = a;
        shown->setDefaultValue();
        shown->showAndFocus();
        QCOMPARE(w->windowTitle(), named("F-A", "D-A"));
        QVERIFY(!toolEnabled(w, "pre"));
        QVERIFY(toolEnabled(w, "next"));

        QVERIFY(w->bar()->clickTool("myBand", "next"));
        // The step lands on the voided record and does not skip it, so the position in the list
        // stays right for the next step.
        QCOMPARE(shown->id, b);
        QCOMPARE(w->windowTitle(), caption + QStringLiteral("-记录已被删除!"));
        // Taken from the server because the proposed date comes from there; the local clock could
        // show another day.
        const QString today = mainClass::getServerDate();
        for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
            const QString value = w->fieldList1()->getValueByKey(it.key());
            // Compared as dates, so a difference in how the two texts are written does not fail
            // the test.
            if (it.value() == QLatin1String("today"))
                QCOMPARE(SuperList::textToDate(value), SuperList::textToDate(today));
            else if (it.value() == QLatin1String("user"))
                QCOMPARE(value, QString("王工"));
            else
                QVERIFY2(value == it.value(), qPrintable(it.key() + QStringLiteral(": ") + value));
        }
        // The edit window is checked for saving and the detail window for printing. Stepping must
        // stay possible in both directions, or the user would be stuck on the voided record.
        QVERIFY(!toolEnabled(w, edit ? "save" : "print"));
        QVERIFY(toolEnabled(w, "pre") && toolEnabled(w, "next"));

        QVERIFY(w->bar()->clickTool("mnuBand", "next"));
        QCOMPARE(shown->id, cc);
        QCOMPARE(w->windowTitle(), named("F-C", "D-C"));
        // The block on saving or printing belongs to the voided record alone and has to be lifted
        // once a live one is loaded.
        QVERIFY(toolEnabled(w, edit ? "save" : "print"));
        QVERIFY(toolEnabled(w, "pre"));
        QVERIFY(!toolEnabled(w, "next"));

        // Two steps are needed to return from C to A, because the way back passes over the voided
        // record as well.
        QVERIFY(w->bar()->clickTool("myBand", "pre"));
        QVERIFY(w->bar()->clickTool("mnuBand", "pre"));
        QCOMPARE(shown->id, a);
        QCOMPARE(w->windowTitle(), named("F-A", "D-A"));
        QVERIFY(!toolEnabled(w, "pre"));
        QVERIFY(errorProcs().isEmpty());
        // Nothing was written by stepping.
        QCOMPARE(
            cn().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE visible = 1").arg(c.table)).toInt(),
            c.table == QLatin1String("modelIn") ? 3 + 3 - 1 : 2);
    }

    // The repair list: date, die, defect, who repaired, how, who sent, who recorded.
    void repairListColumns() {
        auto* list = qobject_cast<frmModelFixList*>(FormFactory::open(QStringLiteral("modelFix")));
        QVERIFY(list);
        QTreeWidget* view = list->listView();
        QStringList captions;
        QList<int> widths;
        for (int i = 0; i < view->columnCount(); ++i) {
            captions << view->headerItem()->text(i);
            widths << view->columnWidth(i);
        }
        QCOMPARE(captions,
                 (QStringList{"修模日期", "模具编号", "缺陷情况", "修模人", "处理方法", "送修人", "记录人"}));
        // Widths in twips, in the order of the captions above. They are converted to pixels for
        // the comparison, and one pixel of difference is allowed for rounding.
        const QList<int> twips{1200, 1600, 2000, 1200, 2000, 1200, 1200};
        QCOMPARE(widths.size(), twips.size());
        for (int i = 0; i < twips.size(); ++i)
            QVERIFY2(qAbs(widths.at(i) - orvo::ui::px(twips.at(i))) <= 1, qPrintable(captions.at(i)));
        // The cells follow their fields by name.
        const qint32 d = die(QStringLiteral("D-9"));
        // The values are all different, so two columns that swapped their fields would show up in
        // the cell comparison. The row is stored after the list was opened, which is why
        // showList() is called next.
        cn().insert(
            "INSERT INTO modelFix (modelID, madeDate, bug, fixPsn, fixWay, sendPsn, madeBy, visible) "
            "VALUES (?, ?, '裂纹', '李四', '补焊', '赵六', '张三', 1)",
            {d, QStringLiteral("2026-03-01")});
        list->showList(-1, false);
        QTreeWidgetItem* row = view->topLevelItem(0);
        QVERIFY(row);
        QStringList cells;
        // Starts at 1 to leave out the date column, so the test does not depend on how the date is
        // written. The die appears by its number, D-9, although the record stores its id.
        for (int i = 1; i < view->columnCount(); ++i)
            cells << row->text(i);
        QCOMPARE(cells, (QStringList{"D-9", "裂纹", "李四", "补焊", "赵六", "张三"}));
    }
};

ORVO_TEST_MAIN(TestDieEvents)
#include "tst_dieevents.moc"
