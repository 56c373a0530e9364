// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot receipt windows through their real widgets, against a real connection server: a receipt
// entered with a line of empty pieces (stored Null, its weight counted by the stock rebuild), its
// persons stored without the pinyin initial even after the option was switched off, save-and-new
// keeping the type and taking the next number; the printout without initials; the edit window's
// question before printing changes; a receipt voided on a second connection printed from a stale
// list (a message, no preview); and the statistics and pivot over live lines of live receipts.
#include "client/ingots/frmIngotAdd.h"
#include "client/ingots/frmIngotDetail.h"
#include "client/ingots/frmIngotEdit.h"
#include "client/ingots/frmIngotInAnaly.h"
#include "client/ingots/frmIngotInTotal.h"
#include "client/ingots/frmIngotList.h"
#include "tests/client/forms/StatsTestKit.h"
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

using namespace ingottest;

namespace {

frmIngotAdd* openIngotAdd() {
    auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStore"));
    if (!list)
        return nullptr;
    list->bar()->clickTool("functionBand", "add");
    return SharedForm<frmIngotAdd>::current();
}

// A header that passes every check.
void fillIngotHeader(RecordForm* w, const Lookups& l) {
    SuperList* h = w->fieldList1();
    h->setComboKeyByKey("typeID", l.typeIn);
    h->setValueByKey("inCstName", "西南铝业");
    h->setComboKeyByKey("inDept", l.dept);
}

QStringList printItems() {
    QStringList items;
    for (const auto& item : rptAutoReport::current()->dicArray)
        items << item.first + "=" + item.second;
    return items;
}

}  // namespace

class TestIngotIn : public issuetest::IssueTest {
    Q_OBJECT

private slots:
    void init() {
        issuetest::IssueTest::init();
        resetIngots();
        FormFactory::registerForm("ingotInStore", "frmIngotList", &FormFactory::loaded<frmIngotList>);
        FormFactory::registerForm("ingotInStoreTotal", "frmIngotInTotal",
                                  &FormFactory::loaded<frmIngotInTotal>);
        FormFactory::registerForm("frmIngotInAnaly", "frmIngotInAnaly",
                                  &FormFactory::loaded<frmIngotInAnaly>);
    }

    void entryWithAnEmptyPiecesLine() {
        var::autoPy = true;
        frmIngotAdd* add = openIngotAdd();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QString("新增铸锭入库单"));
        // The receipt's pop-up menu saves only; printing is the toolbar's.
        QVERIFY(add->bar()->hasTool("myBand", "print"));
        QVERIFY(add->bar()->hasTool("mnuBand", "add"));
        QVERIFY(!add->bar()->hasTool("mnuBand", "print"));
        SuperList* h = add->fieldList1();
        QCOMPARE(h->captionList().mid(0, h->elementCount()),
                 (QStringList{"单据编号", "入库日期", "入库类型", "货品来源", "验 货 人", "入库单位",
                              "入 库 人", "备    注"}));
        QCOMPARE(h->getValueByKey("token"), today() + "001");
        QCOMPARE(h->getValueByKey("inStoPsn"), QString("W|王五"));
        fillIngotHeader(add, m_l);
        h->setValueByKey("checkPsn", "Z|张三");
        DataGrid* g = add->lineGrid();
        typeLine(g, 0,
                 {{"合金牌", "6063"},
                  {"批号", "B1"},
                  {"铸锭规格", "φ178"},
                  {"支数", "100"},
                  {"重量(t)", "10"},
                  {"货位", "A区"}});
        typeLine(
            g, 1,
            {{"合金牌", "6063"}, {"批号", "B1"}, {"铸锭规格", "φ178"}, {"重量(t)", "2.5"}, {"货位", "A区"}});
        // Printed as shown, unsaved, without initials.
        add->bar()->clickTool("myBand", "print");
        QVERIFY(rptAutoReport::current());
        QCOMPARE(rptAutoReport::current()->title, QString("铸锭入库单"));
        QCOMPARE(rptAutoReport::current()->ColCount, 2);
        QCOMPARE(printItems().mid(0, 7),
                 (QStringList{"单据编号=" + today() + "001", "入库日期=" + h->getValueByKey("inDate"),
                              "入库类型=生产入库", "货品来源=西南铝业", "验 货 人=张三", "入库单位=成品库",
                              "入 库 人=王五"}));
        QCOMPARE(rptAutoReport::current()->document()->rows().rows.size(), 2);

        // The option switched off meanwhile: the names are still stored without their initials.
        var::autoPy = false;
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const qint32 id = add->id;
        QCOMPARE(column("ingotIn", id, "checkPsn").toString(), QString("张三"));
        QCOMPARE(column("ingotIn", id, "inStoPsn").toString(), QString("王五"));
        QCOMPARE(column("ingotIn", id, "typeID").toInt(), m_l.typeIn);
        QCOMPARE(column("ingotIn", id, "valid").toInt(), 1);
        const auto lines =
            cn().query("SELECT branchNum, weight FROM ingotInDetail WHERE mainID = ? ORDER BY id", {id});
        QCOMPARE(lines.recordCount(), 2);
        QVERIFY(lines.visibleRows().at(1).at(0).isNull());
        QCOMPARE(lines.visibleRows().at(1).at(1).toDouble(), 2.5);
        QVERIFY(mainClass::updateIngotStoreInfoAtOnce());
        QCOMPARE(ingotStockRows(), QStringList{"A区 φ178 B1 6063: 100/12.5"});

        // Save and new: the type stays, the next number, no receiver, no source.
        h->setValueByKey("inCstName", "东北轻合金");
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(h->getValueByKey("token"), today() + "002");
        QCOMPARE(h->getComboKeyByKey("typeID").toInt(), m_l.typeIn);
        QCOMPARE(h->getValueByKey("inStoPsn"), QString());
        QCOMPARE(h->getValueByKey("inCstName"), QString());
        QCOMPARE(add->lines().recordCount(), 0);
        QCOMPARE(column("ingotIn", id, "inCstName").toString(), QString("东北轻合金"));
        QVERIFY(errorProcs().isEmpty());
    }

    // Typed values the lists do not hold: an alloy and a position are refused, a new
    // size and an empty alloy are taken.
    void lineChecks_data() {
        QTest::addColumn<QString>("metal");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown alloy") << "7075"
                                       << "A区"
                                       << "您输入的合金牌不存在!";
        QTest::newRow("unknown position") << "6063"
                                          << "Z区"
                                          << "您输入的货位不存在!";
        QTest::newRow("no position") << "6063"
                                     << ""
                                     << "请选择货位!";
        QTest::newRow("empty alloy") << ""
                                     << "A区"
                                     << "";
    }
    void lineChecks() {
        QFETCH(QString, metal);
        QFETCH(QString, pos);
        QFETCH(QString, message);
        frmIngotAdd* add = openIngotAdd();
        QVERIFY(add);
        fillIngotHeader(add, m_l);
        QList<QPair<QString, QString>> cells{{"铸锭规格", "新规格"}, {"重量(t)", "1"}};
        if (!metal.isEmpty())
            cells << qMakePair(QStringLiteral("合金牌"), metal);
        if (!pos.isEmpty())
            cells << qMakePair(QStringLiteral("货位"), pos);
        typeLine(add->lineGrid(), 0, cells);
        QCOMPARE(add->doSave(), message.isEmpty());
        QCOMPARE(messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // The list shows the receipt date as a day; the edit window asks before it prints changes; the
    // list prints through a detail window of its
    // own, and a receipt voided on another connection since the list was read prints nothing.
    void editPrintAndAStaleListPrint() {
        const qint32 a = ingotHeader("ingotIn", "20240105001", QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
        const qint32 b = ingotHeader("ingotIn", "20240106001", QDateTime(QDate(2024, 1, 6), QTime(9, 0)));
        IngotLine l;
        l.pos = posId("A区");
        ingotLine("ingotInDetail", a, l);
        ingotLine("ingotInDetail", b, l);
        cn().execute("UPDATE ingotIn SET typeID = ?, inCstName = '西南铝业', inDept = ?, checkPsn = '张三'",
                     {m_l.typeIn, m_l.dept});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStore"));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("铸锭入库列表"));
        QCOMPARE(list->recordCount, 2);
        // The receipt date as a day, whatever time of day it holds.
        QCOMPARE(list->listView()->topLevelItem(0)->text(1), QString("2024-01-06"));
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));  // newest date first: b
        list->bar()->clickTool("functionBand", "modify");
        frmIngotEdit* edit = SharedForm<frmIngotEdit>::current();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QString("修改铸锭入库单-20240106001"));
        QCOMPARE(edit->lineGrid()->caption(), QString(" 铸锭入库产品明细"));
        QCOMPARE(edit->fieldList1()->getValueByKey("checkPsn"), QString("张三"));
        edit->fieldList1()->setValueByKey("inCstName", "东北轻合金");
        answer({orvo::ui::AnswerNo});
        edit->bar()->clickTool("myBand", "print");
        QCOMPARE(orvo::ui::Messages::shown().last().text, QString("打印之前是否保存所做的修改!"));
        QVERIFY(rptAutoReport::current());
        QCOMPARE(printItems().at(3), QString("货品来源=东北轻合金"));
        QCOMPARE(column("ingotIn", b, "inCstName").toString(), QString("西南铝业"));
        answer({orvo::ui::AnswerNo});
        QVERIFY(edit->close());

        m_db->second().execute("UPDATE ingotIn SET visible = 0 WHERE id = ?", {b});
        rptAutoReport::end();
        orvo::ui::Messages::reset();
        list->bar()->clickTool("functionBand", "print");
        QVERIFY(!rptAutoReport::current());
        QCOMPARE(messages(), QStringList{"该单据已被其它用户删除!"});
        // The detail window shows the voided receipt's deleted state over its live lines.
        frmIngotDetail* detail = handOver<frmIngotDetail>(b);
        QVERIFY(detail);
        QCOMPARE(detail->windowTitle(), QString("铸锭入库单详情-记录已被删除!"));
        QVERIFY(!enabled(detail, "print"));
        QCOMPARE(detail->lines().recordCount(), 1);
        QVERIFY(errorProcs().isEmpty());
    }

    // The edit window saves what the receipt holds: a receipt without a date keeps none, also when the
    // window steps onto it from a dated one, and a type or department no pick list offers any more
    // (retired, or under a retired department) is kept.
    void editKeepsWhatTheReceiptHolds_data() {
        QTest::addColumn<QString>("situation");
        for (const char* s : {"no date", "stepped onto no date", "retired type", "unreachable department"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void editKeepsWhatTheReceiptHolds() {
        QFETCH(QString, situation);
        const qint32 a = ingotHeader("ingotIn", "20240105001", QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
        const qint32 b = ingotHeader("ingotIn", "20240106001", QDateTime(QDate(2024, 1, 6), QTime(9, 0)));
        IngotLine l;
        l.pos = posId("A区");
        ingotLine("ingotInDetail", a, l);
        ingotLine("ingotInDetail", b, l);
        cn().execute("UPDATE ingotIn SET typeID = ?, inCstName = '西南铝业', inDept = ?",
                     {m_l.typeIn, m_l.dept});
        const bool stepped = situation == QLatin1String("stepped onto no date");
        const bool undated = situation.endsWith(QLatin1String("no date"));
        const qint32 oldType = qint32(cn().insert("INSERT INTO sto_InType (inType, visible) VALUES (?, 0)",
                                                  {QStringLiteral("旧类型")}));
        if (undated)
            cn().execute("UPDATE ingotIn SET inDate = NULL WHERE id = ?", {b});
        if (situation == QLatin1String("retired type"))
            cn().execute("UPDATE ingotIn SET typeID = ? WHERE id = ?", {oldType, b});
        if (situation == QLatin1String("unreachable department")) {
            cn().execute("UPDATE ingotIn SET inDept = ? WHERE id = ?", {m_l.subDept, b});
            cn().execute("UPDATE department SET visible = 0 WHERE id = ?", {m_l.dept});
        }

        frmIngotEdit* edit = handOver<frmIngotEdit>(stepped ? a : b, {a, b});
        QVERIFY(edit);
        SuperList* h = edit->fieldList1();
        if (stepped) {
            QCOMPARE(h->getValueByKey("inDate"), QString("2024-01-05"));
            edit->bar()->clickTool("myBand", "next");
        }
        QCOMPARE(edit->shownId(), b);
        QCOMPARE(h->getValueByKey("inDate"), undated ? QString() : QString("2024-01-06"));
        QCOMPARE(h->getValueByKey("typeID"),
                 situation == QLatin1String("retired type") ? QString("旧类型") : QString("生产入库"));
        QCOMPARE(h->getValueByKey("inDept"),
                 situation == QLatin1String("unreachable department") ? QString("二库") : QString("成品库"));
        h->setValueByKey("inCstName", "东北轻合金");
        edit->bar()->clickTool("myBand", "save");
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(column("ingotIn", b, "inCstName").toString(), QString("东北轻合金"));
        QCOMPARE(column("ingotIn", b, "inDate").isNull(), undated);
        QCOMPARE(column("ingotIn", b, "typeID").toInt(),
                 situation == QLatin1String("retired type") ? oldType : m_l.typeIn);
        QCOMPARE(column("ingotIn", b, "inDept").toInt(),
                 situation == QLatin1String("unreachable department") ? m_l.subDept : m_l.dept);
    }

    // Keys are stored trimmed, and the statistics groups them as the stock compares them: trimmed and
    // ignoring letter case, so that one stock key is one row.
    void keysTrimmedAndGroupedAsStock() {
        frmIngotAdd* add = openIngotAdd();
        QVERIFY(add);
        fillIngotHeader(add, m_l);
        typeLine(add->lineGrid(), 0,
                 {{"合金牌", "6063 "},
                  {"批号", " B1 "},
                  {"铸锭规格", "D178 "},
                  {"支数", "100"},
                  {"重量(t)", "10"},
                  {"货位", "A区"}});
        QVERIFY2(add->doSave(), qPrintable(messages().join('|')));
        const auto line =
            cn().query("SELECT metal, agreeNum, token FROM ingotInDetail WHERE mainID = ?", {add->id});
        QCOMPARE(textRows(line), QStringList{"6063 B1 D178"});

        // Another receipt spelling the same keys otherwise, as older data holds them.
        IngotLine other;
        other.pos = posId("A区");
        other.token = QStringLiteral("d178  ");
        other.batch = QStringLiteral("b1");
        other.metal = QStringLiteral(" 6063");
        other.pieces = 50;
        other.weight = 5.0;
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "X", QDateTime::currentDateTime()), other);
        cn().execute("UPDATE ingotIn SET typeID = ?, inDept = ?, inCstName = '西南铝业'",
                     {m_l.typeIn, m_l.dept});
        QVERIFY(mainClass::updateIngotStoreInfoAtOnce());
        QCOMPARE(ingotStockRows().size(), 1);

        auto* w = qobject_cast<frmIngotInTotal*>(FormFactory::open("ingotInStoreTotal"));
        QVERIFY(w);
        w->checkBox("agreeNum")->setChecked(true);
        statstest::setRange(w, QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1));
        w->btnExe_Click();
        QCOMPARE(w->result().recordCount(), 1);
        const QStringList row = textRows(w->result());
        QVERIFY2(row.first().endsWith(QLatin1String(" 150 15")), qPrintable(row.first()));
        QVERIFY(errorProcs().isEmpty());
    }

    // Lines of live, saved receipts within the range count; a line of empty pieces adds its weight.
    void statisticsAndPivot() {
        IngotLine l;
        l.pos = posId("A区");
        const qint32 a = ingotHeader("ingotIn", "A", QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
        ingotLine("ingotInDetail", a, l);
        IngotLine noPieces = l;
        noPieces.pieces = QVariant();
        noPieces.weight = 2.5;
        ingotLine("ingotInDetail", a, noPieces);
        IngotLine removed = l;
        removed.visible = 0;
        ingotLine("ingotInDetail", a, removed);
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "V", QDateTime(QDate(2024, 3, 5), {}), 0), l);
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "R", QDateTime(QDate(2024, 3, 5), {}), 1, 0), l);
        ingotLine("ingotInDetail", ingotHeader("ingotIn", "M", QDateTime(QDate(2024, 4, 1), {})), l);
        cn().execute("UPDATE ingotIn SET typeID = ?, inDept = ?, inCstName = '西南铝业'",
                     {m_l.typeIn, m_l.dept});

        auto* w = qobject_cast<frmIngotInTotal*>(FormFactory::open("ingotInStoreTotal"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("铸锭入库情况统计"));
        QStringList ticked;
        for (int i : w->tickedDimensions())
            ticked << w->setup().dimensions.at(i).key;
        QCOMPARE(ticked, (QStringList{"inDept", "inType", "token", "metal"}));
        statstest::setRange(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
        w->btnExe_Click();
        QCOMPARE(textRows(w->result()), QStringList{"成品库 生产入库 φ178 6063 100 12.5"});

        w->bar()->clickTool("myBand", "advance");
        auto* pivot =
            qobject_cast<frmIngotInAnaly*>(FormFactory::openWindow(QStringLiteral("frmIngotInAnaly")));
        QVERIFY(pivot);
        QCOMPARE(pivot->windowTitle(), QString("铸锭入库情况分析"));
        QCOMPARE(statstest::sourceColumns(pivot->analyser()),
                 (QStringList{"入库日期", "货品来源", "入库单位", "入库类型", "货位", "铸锭规格", "合金牌",
                              "批号", "支数", "重量(t)"}));
        QCOMPARE(int(statstest::pivotTotal(pivot->analyser(), "支数")), 100);
        QVERIFY(qAbs(statstest::pivotTotal(pivot->analyser(), "重量(t)") - 12.5) < 1e-9);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestIngotIn)
#include "tst_ingotin.moc"
