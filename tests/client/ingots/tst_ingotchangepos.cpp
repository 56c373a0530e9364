// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot relocation through its real windows against a real connection server: receive 100
// pieces / 10 t at A, relocate 30 / 3 t to B, void the relocation from the list, the ingot stock
// and the balance agreeing after each rebuild; the size pick list narrowed by the line's
// source position and cleared by another position; a line that is no stock row of its source
// position saved only when the user answers Yes.
#include "client/ingots/frmIngotChangePosAdd.h"
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"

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

    // The list shows the stock of the line's source position (letter case and a trailing blank
    // aside); another position clears what the pick filled.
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
        for (const char* cleared : {"铸锭规格", "批号", "合金牌", "库存支数", "库存重量(t)", "posID"})
            QVERIFY2(isNull(g, cleared), cleared);
        QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
    }
};

QTEST_MAIN(TestIngotChangePos)
#include "tst_ingotchangepos.moc"
