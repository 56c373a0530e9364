// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot relocation through its real windows against a real connection server: receive 100
// pieces / 10 t at A, relocate 30 / 3 t to B, void the relocation from the list, the ingot stock
// and the balance agreeing after each rebuild; the size pick list narrowed by the line's
// source position and cleared by another position; a line that is no stock row of its source
// position saved only when the user answers Yes; every check of a line, one row per message; the
// edit and detail windows stepping over a relocation voided meanwhile, and the detail's 修改
// when the user gives up waiting for the stock.
#include "client/ingots/frmIngotChangePosAdd.h"
#include "client/ingots/frmIngotChangePosDetail.h"
#include "client/ingots/frmIngotChangePosEdit.h"
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

using namespace ingottest;

namespace {

const QString kNotInStock = QStringLiteral("您输入的铸锭规格不存在，是否继续进行调拨操作？");

QStringList pickSpec(DataGrid* g, int row, int index) {
    return issuetest::pickUnder(g, QStringLiteral("铸锭规格"), row, index);
}

bool isNull(DataGrid* g, const char* field) {
    const orvo::db::Recordset* lines = g->dataSource();
    return lines->valueAt(1, lines->fieldIndex(QString::fromUtf8(field))).isNull();
}

int savedRelocations() {
    return count("SELECT count(*) FROM ingotChangePos WHERE madeBy IS NOT NULL");
}

// A saved relocation of 30 pieces / 3 t of the default size from A区 to B区, made in the tables.
qint32 relocation(const QString& token, const QDateTime& at) {
    const qint32 id = ingotHeader("ingotChangePos", token, at);
    IngotLine l = ingotAt("A区", "B1", 30, 3.0);
    ingotLine("ingotChangePosDetail", id, l, posId("B区"));
    return id;
}

}  // namespace

class TestIngotChangePos : public issuetest::IssueTest {
    Q_OBJECT

    frmIngotChangePosAdd* entryOver(const QList<IngotLine>& stock) {
        return ingottest::entryOver<frmIngotChangePosAdd>(*m_server, "ingotInStoreChange", stock);
    }

private slots:
    void init() {
        issuetest::IssueTest::init();
        resetIngots();
    }

    void roundTrip() {
        frmIngotChangePosAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->windowTitle(), QString("新增铸锭调拨单"));
        // The pop-up menu prints as the toolbar does.
        QVERIFY(add->bar()->hasTool("mnuBand", "print"));
        QCOMPARE(add->bar()->tool("mnuBand", "print")->caption(), QString("打印"));
        QCOMPARE(add->lineGrid()->column("调至货位")->width, 1200);
        stockAndBalanceAre({"A区 φ178 B1 6063: 100/10"});
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "30");
        typeInto(g, 0, g->columnIndex("调拨重量(t)"), "3");
        QVERIFY(add->doSave());
        QCOMPARE(messages(), QStringList{});
        stockAndBalanceAre({"A区 φ178 B1 6063: 70/7", "B区 φ178 B1 6063: 30/3"});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStoreChange"));
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Ingot).isPending(); }, 5000));
        stockAndBalanceAre({"A区 φ178 B1 6063: 100/10"});
        QVERIFY(errorProcs().isEmpty());
    }

    // A line that is no stock row of its source position asks; only Yes saves it.
    void lineNotInStockAsks_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("typed");  // typed over the size (none: as picked)
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("saved");
        QTest::newRow("picked") << true << "" << 0 << false << true;
        QTest::newRow("picked, typed again in another case") << true << "Φ178 " << 0 << false << true;
        QTest::newRow("nowhere in stock, Yes") << false << "φ999" << int(orvo::ui::AnswerYes) << true << true;
        QTest::newRow("nowhere in stock, No") << false << "φ999" << int(orvo::ui::AnswerNo) << true << false;
        QTest::newRow("in stock, not picked, No")
            << false << "φ178" << int(orvo::ui::AnswerNo) << true << false;
    }
    void lineNotInStockAsks() {
        QFETCH(bool, pick);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, saved);
        frmIngotChangePosAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        if (pick)
            QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
        if (!typed.isEmpty())
            typeInto(g, 0, g->columnIndex("铸锭规格"), typed);
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "1");
        if (asked)
            issuetest::answer({answer});
        QCOMPARE(add->doSave(), saved);
        QCOMPARE(messages(), asked ? QStringList{kNotInStock} : QStringList{});
        QCOMPARE(savedRelocations(), saved ? 1 : 0);
    }

    // Every check of a line before the save: a line that passes all but one is refused with that
    // check's message (a question answered No) and nothing is stored.
    void lineChecks_data() {
        QTest::addColumn<QStringList>("steps");  // "<column>=<text>", or "pick" (the first stock row)
        QTest::addColumn<QString>("message");
        QTest::newRow("no source position") << QStringList{"铸锭规格=φ178", "调至货位=B区"} << "请选择货位!";
        QTest::newRow("no size") << QStringList{"货位=A区", "调至货位=B区"} << "请输入铸锭规格!";
        QTest::newRow("no target position") << QStringList{"货位=A区", "pick"} << "请选择调至货位!";
        QTest::newRow("more pieces than in stock")
            << QStringList{"货位=A区", "pick", "调至货位=B区", "调拨支数=101"}
            << "当前货位记录的支数不够,是否继续调拨!";
        QTest::newRow("more tonnes than in stock")
            << QStringList{"货位=A区", "pick", "调至货位=B区", "调拨重量(t)=10.5"}
            << "当前货位记录的重量不够,是否继续调拨!";
        QTest::newRow("source mistyped after a pick")
            << QStringList{"货位=A区", "pick", "货位=Z区", "调至货位=B区"} << "您输入的货位不存在!";
        QTest::newRow("unknown target position")
            << QStringList{"货位=A区", "pick", "调至货位=Z区"} << "您输入的调至货位不存在!";
        QTest::newRow("size nowhere in stock")
            << QStringList{"货位=A区", "铸锭规格=φ999", "调至货位=B区"} << kNotInStock;
    }
    void lineChecks() {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        frmIngotChangePosAdd* add = entryOver({ingotAt("A区", "B1", 100, 10.0)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        for (const QString& step : steps) {
            if (step == QLatin1String("pick"))
                QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
            else
                typeInto(g, 0, g->columnIndex(step.section('=', 0, 0)), step.section('=', 1));
        }
        issuetest::answer({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(savedRelocations(), 0);
        QCOMPARE(count("SELECT count(*) FROM ingotChangePosDetail"), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    // The edit and the detail window opened from the list, stepping with 上一条/下一条 over a
    // relocation voided meanwhile: its deleted state, never the relocation shown before.
    void recordWindows_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("edit") << "edit";
        QTest::newRow("detail") << "detail";
    }
    void recordWindows() {
        QFETCH(QString, window);
        const bool edit = window == QLatin1String("edit");
        receive({ingotAt("A区", "B1", 100, 10.0)});
        relocation("T3", QDateTime(QDate(2004, 3, 3), QTime(8, 0)));
        const qint32 t2 = relocation("T2", QDateTime(QDate(2004, 3, 2), QTime(8, 0)));
        relocation("T1", QDateTime(QDate(2004, 3, 1), QTime(8, 0)));
        QVERIFY(announceIngot(*m_server));
        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStoreChange"));
        QVERIFY(list);
        QCOMPARE(list->listView()->topLevelItemCount(), 3);
        QCOMPARE(list->listView()->topLevelItem(0)->text(1), QString("2004-03-03"));  // the day alone
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));  // T3: numbers descending
        QVERIFY(list->bar()->clickTool("functionBand", edit ? "modify" : "detail"));
        RecordForm* w = edit ? static_cast<RecordForm*>(SharedForm<frmIngotChangePosEdit>::current())
                             : static_cast<RecordForm*>(SharedForm<frmIngotChangePosDetail>::current());
        QVERIFY(w);
        const QString caption = edit ? QStringLiteral("修改铸锭调拨单") : QStringLiteral("铸锭调拨单详情");
        QCOMPARE(w->windowTitle(), caption + "-T3");
        DataGrid* g = w->lineGrid();
        // The edit window shows the moved tonnes to six places; the detail window formats nothing
        // and names its lines as the stock's relocations.
        QCOMPARE(g->column("调拨重量(t)")->numberFormat, edit ? QString(".######") : QString());
        QCOMPARE(g->caption(), edit ? QString(" 铸锭调拨明细") : QString(" 库存调拨明细"));
        // Columns without a width of their own are 1200 twips wide; the remark 1500.
        QCOMPARE(g->defColWidth(), 1200);
        QCOMPARE(g->column("批号")->width, 1200);
        QCOMPARE(g->column("备注")->width, 1500);
        QCOMPARE(w->lines().recordCount(), 1);
        QVERIFY(!enabled(w, "pre"));

        cn().execute("UPDATE ingotChangePos SET visible = 0 WHERE id = ?", {t2});
        QVERIFY(w->bar()->clickTool("myBand", "next"));
        QCOMPARE(w->windowTitle(), caption + "-记录已被删除!");
        QCOMPARE(w->fieldList1()->getValueByKey("token"), QString());
        QVERIFY(!enabled(w, edit ? "save" : "print"));
        QVERIFY(enabled(w, "pre") && enabled(w, "next"));

        QVERIFY(w->bar()->clickTool("mnuBand", "next"));
        QCOMPARE(w->windowTitle(), caption + "-T1");
        QCOMPARE(w->fieldList1()->getValueByKey("token"), QString("T1"));
        QVERIFY(enabled(w, edit ? "save" : "print"));
        QVERIFY(!enabled(w, "next"));
        QVERIFY(w->bar()->clickTool("myBand", "pre"));
        QVERIFY(w->bar()->clickTool("mnuBand", "pre"));
        QCOMPARE(w->windowTitle(), caption + "-T3");
        QVERIFY(errorProcs().isEmpty());
    }

    // 修改 in the detail window while the stock cannot be had: the user gives up waiting, the
    // edit window closes, and the detail window stays as it was.
    void detailEditGivenUpStaysOpen() {
        receive({ingotAt("A区", "B1", 100, 10.0)});
        const qint32 id = relocation("T1", QDateTime(QDate(2004, 3, 1), QTime(8, 0)));
        frmIngotChangePosDetail* detail = handOver<frmIngotChangePosDetail>(id, {id});
        QVERIFY(detail);
        QCOMPARE(detail->windowTitle(), QString("铸锭调拨单详情-T1"));
        issuetest::setPatience(100);
        m_server->service()->stopService();
        issuetest::answer({orvo::ui::AnswerNo});
        QVERIFY(detail->bar()->clickTool("myBand", "edit"));
        QCOMPARE(messages(), QStringList{"服务器仍没有返回执行结果，是否仍继续等待？"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(SharedForm<frmIngotChangePosDetail>::current() == detail);
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->windowTitle(), QString("铸锭调拨单详情-T1"));
        frmIngotChangePosEdit* edit = SharedForm<frmIngotChangePosEdit>::current();
        QVERIFY(!edit || !edit->isVisible());
    }

    // The list shows the stock of the line's source position (letter case and a trailing blank
    // aside); another position clears what the pick filled but the size.
    void narrowingAndClearing() {
        frmIngotChangePosAdd* add =
            entryOver({ingotAt("A区", "B1", 100, 10.0), ingotAt("B区", "B2", 5, 0.5)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "b区 ");
        QCOMPARE(pickSpec(g, 0, 0), QStringList{"B区 φ178 B2"});
        QCOMPARE(formkit::cellText(g->dataSource()->valueAt(1, g->dataSource()->fieldIndex("库存重量(t)"))),
                 QString("0.5"));
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        for (const char* cleared : {"批号", "合金牌", "库存支数", "库存重量(t)", "posID"})
            QVERIFY2(isNull(g, cleared), cleared);
        QVERIFY(!isNull(g, "铸锭规格"));
        QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
    }
};

ORVO_TEST_MAIN(TestIngotChangePos)
#include "tst_ingotchangepos.moc"
