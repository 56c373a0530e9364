// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The ingot relocation through its real windows against a real connection server: receive 100
// pieces / 10 t at A, relocate 30 / 3 t to B, void the relocation from the list, the ingot stock
// and the balance agreeing after each rebuild; the specification pick list narrowed by the line's
// source position and cleared by another position; a line that is no stock row of its source
// position saved only when the user answers Yes.
#include "client/ingots/frmIngotChangePosAdd.h"
#include "tests/client/ingots/IngotTestKit.h"
#include "tests/client/products/IssueTestKit.h"

#include <QCheckBox>
#include <QPushButton>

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

    bool announceIngot() {
        return mainClass::updateIngotStoreInfo() &&
               QTest::qWaitFor(
                   [this] { return m_server->schedule(orvo::server::StockKind::Ingot).isPending(); }, 5000);
    }

    // Receipts of these lines (each its own, dated 2004-02-10), and the entry window opened from
    // the list over them.
    frmIngotChangePosAdd* entryOver(const QList<IngotLine>& stock) {
        for (const IngotLine& l : stock)
            ingotLine("ingotInDetail",
                      ingotHeader("ingotIn", "R" + l.batch, QDateTime(QDate(2004, 2, 10), QTime(8, 0))), l);
        if (!announceIngot())
            return nullptr;
        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStoreChange"));
        if (!list)
            return nullptr;
        list->bar()->clickTool("functionBand", "add");
        return SharedForm<frmIngotChangePosAdd>::current();
    }

    // The ingot balance at a late end date, by position and every key, as the stock rows read.
    QStringList balanceRows() {
        auto* w = qobject_cast<frmInstoreIngotExists*>(FormFactory::open("instoreIngotExists"));
        if (!w)
            return {};
        for (const char* key : {"pos", "token", "agreeNum", "metal"})
            w->checkBox(QString::fromLatin1(key))->setChecked(true);
        w->dayPicker()->setDate(QDate(2099, 12, 31));
        w->runButton()->click();
        QStringList out;
        for (const QVariantList& r : w->result().visibleRows())
            out << QStringLiteral("%1 %2 %3 %4: %5/%6")
                       .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                            formkit::cellText(r.at(4)), formkit::cellText(r.at(5)));
        out.sort();
        return out;
    }

    void stockIs(const QStringList& expected) {
        QVERIFY(mainClass::updateIngotStoreInfoAtOnce());
        QCOMPARE(ingotStockRows(), expected);
        QCOMPARE(balanceRows(), expected);
    }

    static IngotLine at(const char* pos, const char* batch, int pieces, double weight) {
        IngotLine l;
        l.pos = posId(pos);
        l.batch = QString::fromLatin1(batch);
        l.pieces = pieces;
        l.weight = weight;
        return l;
    }

private slots:
    void init() {
        issuetest::IssueTest::init();
        resetIngots();
    }

    void roundTrip() {
        frmIngotChangePosAdd* add = entryOver({at("A区", "B1", 100, 10.0)});
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->windowTitle(), QString("新增铸锭调拨单"));
        stockIs({"A区 φ178 B1 6063: 100/10"});
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        QCOMPARE(pickSpec(g, 0, 0), QStringList{"A区 φ178 B1"});
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "30");
        typeInto(g, 0, g->columnIndex("调拨重量(t)"), "3");
        QVERIFY(add->doSave());
        QCOMPARE(messages(), QStringList{});
        stockIs({"A区 φ178 B1 6063: 70/7", "B区 φ178 B1 6063: 30/3"});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("ingotInStoreChange"));
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Ingot).isPending(); }, 5000));
        stockIs({"A区 φ178 B1 6063: 100/10"});
        QVERIFY(errorProcs().isEmpty());
    }

    // A line that is no stock row of its source position asks; only Yes saves it.
    void lineNotInStockAsks_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("typed");  // typed over the specification (none: as picked)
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
        frmIngotChangePosAdd* add = entryOver({at("A区", "B1", 100, 10.0)});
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
        frmIngotChangePosAdd* add = entryOver({at("A区", "B1", 100, 10.0), at("B区", "B2", 5, 0.5)});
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
