// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot issue through its real windows against a real connection server: receive 100 pieces /
// 10 t at A, issue 30 / 3 t picked there, void the issue from the list, the ingot stock, the
// balance and the issue statistics agreeing after each rebuild; the position pick list narrowed by
// the line's alloy and size and forgotten by another alloy; the line checks in order with
// the shortage questions; the pieces total in 64 bits; a picked position removed meanwhile, a
// voided issue printed from the list and a second save while 保存并新增 waits; the detail window's
// alloy with its pinyin initial, printed without it.
#include "client/ingots/frmIngotOutAdd.h"
#include "client/reports/rptAutoReport.h"
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QTimer>

using namespace ingottest;

namespace {

// Opens the position pick list under line `row` and picks the row it shows at `index` (none when
// it shows no such row); the rows it showed, each "<货位> <铸锭规格> <合金牌> <批号>", sorted.
QStringList pickPosition(DataGrid* g, int row, int index) {
    QTableView* v = g->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(g->model()->index(row, g->columnIndex("货位"))).center());
    QTest::keyClick(v, Qt::Key_Down, Qt::AltModifier);
    orvo::grid::DropDown* drop = g->column(QStringLiteral("货位"))->dropDown;
    if (!drop || !drop->isOpen())
        return {};
    QStringList shown;
    for (const QVariantList& r : drop->dataSource()->visibleRows())
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(r.at(0).toString(), r.at(4).toString(), r.at(5).toString(), r.at(1).toString());
    if (index >= drop->model()->rowCount()) {
        drop->close();
        shown.sort();
        return shown;
    }
    drop->listView()->setCurrentIndex(drop->model()->index(index, 0));
    QTest::keyClick(drop->listView(), Qt::Key_Return);
    QCoreApplication::processEvents();
    shown.sort();
    return shown;
}

QVariant cell(DataGrid* g, const char* field, int row = 1) {
    const orvo::db::Recordset* lines = g->dataSource();
    return lines->valueAt(row, lines->fieldIndex(QString::fromUtf8(field)));
}

int savedIssues() {
    return count("SELECT count(*) FROM ingotOut WHERE valid = 1");
}

}  // namespace

class TestIngotOut : public issuetest::IssueTest {
    Q_OBJECT

    // The entry window opened from the issue list over receipts of these lines, its header filled.
    frmIngotOutAdd* entryOver(const QList<IngotLine>& stock) {
        frmIngotOutAdd* add = ingottest::entryOver<frmIngotOutAdd>(*m_server, "ingotOutStore", stock);
        if (add) {
            add->fieldList1()->setComboKeyByKey("outDept", m_l.dept);
            add->fieldList1()->setValueByKey("outPsn", "张三");
            add->fieldList1()->setValueByKey("outType", "销售出库");
            add->fieldList2()->setValueByKey("useDept", "挤压车间");
        }
        return add;
    }

    // A picked line of `pieces` and `weight` from the only stock row at A区.
    static void pickedLine(DataGrid* g, const QString& pieces, const QString& weight) {
        QCOMPARE(pickPosition(g, 0, 0), QStringList{"A区 φ178 6063 B1"});
        typeLine(g, 0, {{"支数", pieces}, {"重量(t)", weight}});
    }

    // The issue statistics over this month, grouped by size, alloy and position.
    QStringList issued() {
        auto* w = qobject_cast<StatsForm*>(FormFactory::open("ingotOutStoreTotal"));
        if (!w)
            return {};
        for (const char* key : {"outDept", "outType"})
            w->checkBox(QString::fromLatin1(key))->setChecked(false);
        w->checkBox("pos")->setChecked(true);
        w->runButton()->click();
        QStringList out;
        for (const QVariantList& r : w->result().visibleRows())
            out << QStringLiteral("%1 %2 %3: %4/%5")
                       .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                            formkit::cellText(r.at(3)), formkit::cellText(r.at(4)));
        return out;
    }

private slots:
    void init() {
        issuetest::IssueTest::init();
        resetIngots();
    }

    void roundTrip() {
        frmIngotOutAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->windowTitle(), QString("新增铸锭出库单"));
        // The pop-up menu prints as the toolbar does.
        QVERIFY(add->bar()->hasTool("mnuBand", "print"));
        QCOMPARE(add->bar()->tool("mnuBand", "print")->caption(), QString("打印"));
        DataGrid* g = add->lineGrid();
        pickedLine(g, "30", "3");
        QCOMPARE(cell(g, "库存支数").toLongLong(), 100);
        QCOMPARE(add->fieldList2()->getValueByKey("totalBranch"), QString("30"));
        QCOMPARE(add->fieldList2()->getValueByKey("totalWeight"), QString("3"));
        QVERIFY(add->doSave());
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(cn().scalar("SELECT totalBranch FROM ingotOut WHERE valid = 1").toInt(), 30);
        stockAndBalanceAre({"A区 φ178 B1 6063: 70/7"});
        QCOMPARE(issued(), QStringList{"A区 φ178 6063: 30/3"});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotOutStore"));
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Ingot).isPending(); }, 5000));
        stockAndBalanceAre({"A区 φ178 B1 6063: 100/10"});
        QCOMPARE(issued(), QStringList{});
        QVERIFY(errorProcs().isEmpty());
    }

    // The list narrows to the line's alloy and size (letter case and trailing blanks
    // aside); another alloy forgets the picked row but keeps the size.
    void narrowingAndForgetting() {
        IngotLine a = ingotAt("A区", "B1", 10, 1.0), b = ingotAt("B区", "B2", 20, 2.0),
                  c = ingotAt("B区", "B3", 30, 3.0);
        a.token = c.token = QStringLiteral("AB7");
        b.token = QStringLiteral("CD9");
        b.metal = c.metal = QStringLiteral("6061");
        frmIngotOutAdd* add = entryOver({a, b, c});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        QCOMPARE(pickPosition(g, 0, 9),
                 (QStringList{"A区 AB7 6063 B1", "B区 AB7 6061 B3", "B区 CD9 6061 B2"}));
        typeInto(g, 0, g->columnIndex("合金牌"), "6061 ");
        QCOMPARE(pickPosition(g, 0, 9), (QStringList{"B区 AB7 6061 B3", "B区 CD9 6061 B2"}));
        typeInto(g, 0, g->columnIndex("铸锭规格"), "ab7");
        QCOMPARE(pickPosition(g, 0, 0), QStringList{"B区 AB7 6061 B3"});
        QCOMPARE(cell(g, "批号").toString(), QString("B3"));
        QCOMPARE(cell(g, "铸锭规格").toString(), QString("AB7"));
        QCOMPARE(cell(g, "库存重量(t)").toDouble(), 3.0);
        typeInto(g, 0, g->columnIndex("合金牌"), "6063");
        for (const char* forgotten : {"库存重量(t)", "批号", "库存支数", "货位", "posID"})
            QVERIFY2(cell(g, forgotten).isNull(), forgotten);
        QCOMPARE(cell(g, "铸锭规格").toString(), QString("AB7"));
        QCOMPARE(pickPosition(g, 0, 0), QStringList{"A区 AB7 6063 B1"});
    }

    // The checks in their order, each with its message; the shortage questions answered.
    void lineChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("saved");
        using QL = QList<int>;
        const QString pieces = "当前货位记录的支数不够,是否继续出库!",
                      weight = "当前货位记录的重量不够,是否继续出库!";
        QTest::newRow("size") << "铸锭规格"
                              << "" << QL{} << QStringList{"请选择铸锭规格!"} << false;
        QTest::newRow("position") << "货位"
                                  << "" << QL{} << QStringList{"请选择货位!"} << false;
        QTest::newRow("weight") << "重量(t)"
                                << "" << QL{} << QStringList{"请输入重量!"} << false;
        QTest::newRow("pieces") << "支数"
                                << "" << QL{} << QStringList{"请输入支数!"} << false;
        QTest::newRow("more pieces, No") << "支数"
                                         << "101" << QL{orvo::ui::AnswerNo} << QStringList{pieces} << false;
        QTest::newRow("more weight, No") << "重量(t)"
                                         << "10.5" << QL{orvo::ui::AnswerNo} << QStringList{weight} << false;
        QTest::newRow("more of both, Yes and Yes")
            << "支数"
            << "101" << QL{orvo::ui::AnswerYes, orvo::ui::AnswerYes} << QStringList{pieces, weight} << true;
        QTest::newRow("unknown size") << "铸锭规格"
                                      << "ZZ9" << QL{} << QStringList{"您输入的铸锭规格不存在!"} << false;
        // Another alloy typed over a picked line forgets its position: here the stock row itself holds
        // an alloy the dictionary does not know.
        QTest::newRow("unknown alloy") << "合金牌"
                                       << "7075" << QL{} << QStringList{"您输入的合金牌不存在!"} << false;
        QTest::newRow("position not in stock")
            << "货位"
            << "B区" << QL{} << QStringList{"您输入的货位不存在!"} << false;
    }
    void lineChecks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, said);
        QFETCH(bool, saved);
        IngotLine stock = ingotAt("A区", "B1", 100, 10.0);
        if (field == QStringLiteral("合金牌"))
            stock.metal = text;
        frmIngotOutAdd* add = entryOver({stock});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        if (field == QStringLiteral("合金牌")) {
            QCOMPARE(pickPosition(g, 0, 0), QStringList{"A区 φ178 " + text + " B1"});
            typeLine(g, 0, {{"支数", "30"}, {"重量(t)", "3"}});
        } else {
            pickedLine(g, "30", "3");
            typeInto(g, 0, g->columnIndex(field), text);
        }
        if (QTest::currentDataTag() == QLatin1String("more of both, Yes and Yes"))
            typeInto(g, 0, g->columnIndex("重量(t)"), "10.5");
        answer(answers);
        QCOMPARE(add->doSave(), saved);
        QCOMPARE(messages(), said);
        QCOMPARE(savedIssues(), saved ? 1 : 0);
    }

    // The pieces total is a 64-bit sum; one beyond the stored 32 bits is refused, never wrapped.
    void piecesTotal_data() {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("saved");
        QTest::newRow("40,000 over lines") << QStringList{"15000", "25000"} << "40000" << true;
        QTest::newRow("beyond 32 bits") << QStringList{"2000000000", "2000000000"} << "4000000000" << false;
    }
    void piecesTotal() {
        QFETCH(QStringList, pieces);
        QFETCH(QString, total);
        QFETCH(bool, saved);
        frmIngotOutAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        for (int i = 0; i < pieces.size(); ++i) {
            typeLine(g, i, {{"铸锭规格", "φ178"}, {"货位", "A区"}, {"支数", pieces.at(i)}, {"重量(t)", "1"}});
        }
        QCOMPARE(add->fieldList2()->getValueByKey("totalBranch"), total);
        QCOMPARE(add->doSave(), saved);
        QCOMPARE(messages(), saved ? QStringList{} : QStringList{"总支数应为数字!"});
        if (saved)
            QCOMPARE(cn().scalar("SELECT totalBranch FROM ingotOut WHERE valid = 1").toLongLong(),
                     total.toLongLong());
        else
            QCOMPARE(savedIssues(), 0);
    }

    // The edit window refuses a pieces total that is no number, and takes a blank one as 0.
    void editPiecesTotalMustBeANumber() {
        frmIngotOutAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        pickedLine(add->lineGrid(), "30", "3");
        QVERIFY(add->doSave());
        const qint32 id = add->id;
        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotOutStore"));
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "modify");
        auto* edit = qobject_cast<DocEditForm*>(SharedForm<frmIngotOutEdit>::current());
        QVERIFY(edit && edit->id == id);
        QCOMPARE(edit->fieldList2()->getValueByKey("totalBranch"), QString("30"));
        edit->fieldList2()->setValueByKey("totalBranch", "三十");
        QVERIFY(!edit->doSave());
        QCOMPARE(messages(), QStringList{"总支数应为数字!"});
        edit->fieldList2()->setValueByKey("totalBranch", " ");
        QVERIFY(edit->doSave());
        QCOMPARE(cn().scalar("SELECT totalBranch FROM ingotOut WHERE id = ?", {id}).toInt(), 0);
    }

    // A pick carries the stock row's position: one removed from the dictionary after the stock was
    // read still gives up its ingots. Typed instead, a name no live position has refuses the save.
    void positionRemovedAfterTheStockWasRead_data() {
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("typed") << false;
    }
    void positionRemovedAfterTheStockWasRead() {
        QFETCH(bool, picked);
        frmIngotOutAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        if (picked)
            pickedLine(g, "1", "0.1");
        else
            typeLine(g, 0, {{"铸锭规格", "φ178"}, {"货位", "A区"}, {"支数", "1"}, {"重量(t)", "0.1"}});
        m_db->second().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos});
        QCOMPARE(add->doSave(), picked);
        if (picked) {
            QCOMPARE(cn().scalar("SELECT posID FROM ingotOutDetail").toInt(), m_l.pos);
            QCOMPARE(messages(), QStringList{});
        } else {
            QCOMPARE(messages(), QStringList{"您输入的货位不存在!"});
            QCOMPARE(count("SELECT count(*) FROM ingotOutDetail"), 0);
        }
        QVERIFY(errorProcs().isEmpty());
    }

    // 保存并新增 carries the saved issue into the stock in its own transaction and begins the next
    // issue without waiting for a rebuild: a save right after it issues nothing twice.
    void toolsWaitWhileTheNextIssueWaits() {
        frmIngotOutAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        pickedLine(add->lineGrid(), "2", "0.2");
        const auto [linesMeanwhile, closedMeanwhile] = saveAndCloseWhileTheNextWaits(add);
        QCOMPARE(linesMeanwhile, -1);
        QCOMPARE(count("SELECT SUM(branchNum) FROM sto_IngotStoreInfo"), 98);
        add->bar()->clickTool("myBand", "save");
        QVERIFY(add->isVisible());
        QCOMPARE(savedIssues(), 1);
        QCOMPARE(count("SELECT count(*) FROM ingotOutDetail"), 1);
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "002");
        QCOMPARE(add->fieldList2()->getValueByKey("totalBranch"), QString("0"));
        QVERIFY(errorProcs().isEmpty());
    }

    // The detail window shows the alloy with its pinyin initial and prints it without; the list
    // prints only an issue still live.
    void detailAndPrint() {
        var::autoPy = true;
        var::userName = QStringLiteral("李四");
        IngotLine l = ingotAt("A区", "B1", 30, 3.0);
        l.metal = QStringLiteral("铝6063");
        const qint32 id = ingotHeader("ingotOut", "20240105001", QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
        cn().execute("UPDATE ingotOut SET totalBranch = 30, totalWeight = 3 WHERE id = ?", {id});
        ingotLine("ingotOutDetail", id, l);
        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotOutStore"));
        QVERIFY(list);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        list->bar()->clickTool("functionBand", "detail");
        auto* detail = SharedForm<frmIngotOutDetail>::current();
        QVERIFY(detail && detail->isVisible());
        QCOMPARE(detail->windowTitle(), QString("铸锭出库单详情-20240105001"));
        QCOMPARE(detail->fieldList2()->getValueByKey("totalBranch"), QString("30"));
        // Registered by 王五, viewed by 李四.
        QCOMPARE(detail->fieldList1()->getValueByKey("madeBy"), QString("李四"));
        QCOMPARE(cell(detail->lineGrid(), "合金牌").toString(), QString("L|铝6063"));
        detail->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("铸锭出库单"));
        const auto& printed = report->document()->rows();
        QCOMPARE(printed.rows.first().at(printed.fields.indexOf("合金牌")).toString(), QString("铝6063"));
        QCOMPARE(cell(detail->lineGrid(), "合金牌").toString(), QString("L|铝6063"));

        m_db->second().execute("UPDATE ingotOut SET visible = 0 WHERE id = ?", {id});
        rptAutoReport::end();
        list->bar()->clickTool("functionBand", "print");
        QVERIFY(!rptAutoReport::current());
        QCOMPARE(messages(), QStringList{"该单据已被其它用户删除!"});
    }

    // Only live lines of live, saved issues count, in the statistics and in the pivot.
    void statisticsCountLiveLinesOnly() {
        const QDateTime today(QDate::currentDate(), QTime(9, 0));
        const auto issue = [&](const char* token, int visible, int valid, int lineVisible) {
            const qint32 id = ingotHeader("ingotOut", QString::fromLatin1(token), today, visible, valid);
            IngotLine l = ingotAt("A区", "B1", 30, 3.0);
            l.visible = lineVisible;
            ingotLine("ingotOutDetail", id, l);
        };
        issue("1", 1, 1, 1);
        issue("2", 0, 1, 1);
        issue("3", 1, 0, 1);
        issue("4", 1, 1, 0);
        QCOMPARE(issued(), QStringList{"A区 φ178 6063: 30/3"});
        auto* w = qobject_cast<StatsForm*>(FormFactory::open("ingotOutStoreTotal"));
        for (const char* key : {"pos", "token", "metal"})
            w->checkBox(QString::fromLatin1(key))->setChecked(false);
        w->runButton()->click();
        QCOMPARE(w->result().recordCount(), 1);
        QCOMPARE(formkit::cellText(w->result().visibleRows().first().at(0)), QString("30"));
        w->bar()->clickTool("myBand", "advance");
        auto* pivot = qobject_cast<PivotForm*>(FormFactory::openWindow("frmIngotOutAnaly"));
        QVERIFY(pivot);
        QCOMPARE(pivot->windowTitle(), QString("铸锭出库情况分析"));
        const orvo::db::Recordset rows = cn().query(pivot->statement());
        QCOMPARE(rows.recordCount(), 1);
        QVERIFY(errorProcs().isEmpty());
    }
};

ORVO_TEST_MAIN(TestIngotOut)
#include "tst_ingotout.moc"
