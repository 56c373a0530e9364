// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The product relocation through its real windows against a real connection server: a round trip
// of receipt, relocation, issue and void whose stock after each rebuild agrees with the balance at
// a late end date for every key; the product pick list narrowed by the line's source position; a
// line refused when it names no stock row of its source position; every check of a line, one row
// per message; the picked fields but the code cleared when the source position changes; the shortage question
// answered No storing nothing; a stock row at a position removed from the dictionary moved away.
#include "client/products/frmInstoreProChangePosAdd.h"
#include "client/products/frmInstoreProChangePosDetail.h"
#include "client/products/frmInstoreProChangePosEdit.h"
#include "client/products/frmInstoreProChangePosList.h"
#include "client/products/frmInstoreProExists.h"
#include "tests/client/products/IssueTestKit.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace issuetest;

namespace {

const QString kShort = QStringLiteral("当前货位记录的支数不够,是否继续调拨!");
const QString kNotInStock = QStringLiteral("请从库存中选择产品!");

// The relocation tables empty and the relocation and balance windows' keys.
void resetRelocations() {
    for (const char* table : {"sto_ProStoreChangeDetail", "sto_ProStoreChangePos"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    FormFactory::registerForm("proStoreChange", "frmInstoreProChangePosList",
                              &FormFactory::loaded<frmInstoreProChangePosList>);
    FormFactory::registerForm("instoreProExists", "frmInstoreProExists",
                              &FormFactory::loaded<frmInstoreProExists>);
}

QStringList pickProduct(DataGrid* g, int row, int index) {
    return pickUnder(g, QStringLiteral("产品编号"), row, index);
}

QString cell(DataGrid* g, int row, const char* field) {
    const orvo::db::Recordset* lines = g->dataSource();
    return orvo::client::formkit::cellText(
        lines->valueAt(row + 1, lines->fieldIndex(QString::fromUtf8(field))));
}

frmInstoreProChangePosAdd* openAdd(ListForm* list) {
    list->bar()->clickTool("functionBand", "add");
    return SharedForm<frmInstoreProChangePosAdd>::current();
}

int savedRelocations() {
    return count("SELECT count(*) FROM sto_ProStoreChangePos WHERE madeBy IS NOT NULL");
}

}  // namespace

class TestProChangePos : public IssueTest {
    Q_OBJECT

    // The entry window opened from the relocation list over the stock of these receipt lines.
    frmInstoreProChangePosAdd* entryOver(const QList<Line>& stock) {
        for (const Line& l : stock)
            stockIn(l, QStringLiteral("R") + l.batch.toString());
        if (!announce())
            return nullptr;
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proStoreChange"));
        return list ? openAdd(list) : nullptr;
    }

    // The balance at a late end date, grouped by position and every key, as the stock rows read.
    QStringList balanceRows() {
        auto* balance = qobject_cast<frmInstoreProExists*>(FormFactory::open("instoreProExists"));
        if (!balance)
            return {};
        for (const char* key : {"posName", "token", "fixSize", "oxColor", "metal", "agreeNum"})
            balance->checkBox(QString::fromLatin1(key))->setChecked(true);
        balance->checkBox("catlog")->setChecked(false);
        balance->dayPicker()->setDate(QDate(2099, 12, 31));
        balance->runButton()->click();
        QStringList out;
        const orvo::db::Recordset& rs = balance->result();
        for (const QVariantList& r : rs.visibleRows())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6: %7")
                       .arg(r.at(0).toString(), r.at(1).toString(), formkit::cellText(r.at(2)),
                            r.at(3).toString(), r.at(4).toString(), r.at(5).toString(),
                            formkit::cellText(r.at(6)));
        out.sort();
        return out;
    }

    // The stock after the rebuild a wait has the server run, and the balance agreeing with it.
    void stockIs(const QStringList& expected) {
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), expected);
        QCOMPARE(balanceRows(), expected);
    }

private slots:
    void init() {
        IssueTest::init();
        resetRelocations();
    }

    // Receive 10 at A; relocate 4 from A to B; issue 2 at B; void the relocation in the list.
    void roundTrip() {
        stockIn(lineAt("A区", "P100", "B1", 10), "R1");
        QVERIFY(announce());
        stockIs({"A区 P100 6 银白 6063 B1: 10"});

        auto* list = qobject_cast<ListForm*>(FormFactory::open("proStoreChange"));
        QVERIFY(list);
        frmInstoreProChangePosAdd* add = openAdd(list);
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->windowTitle(), QString("新增库存调拨单"));
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "001");
        DataGrid* g = add->lineGrid();
        QCOMPARE(g->column("调至货位")->dropDown, g->column("货位")->dropDown);
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        QCOMPARE(pickProduct(g, 0, 0), QStringList{"A区 P100 B1"});
        QCOMPARE(cell(g, 0, "库存支数"), QString("10"));
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "4");
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(savedRelocations(), 1);
        QCOMPARE(list->listView()->topLevelItemCount(), 1);
        QCOMPARE(count("SELECT toPosID FROM sto_ProStoreChangeDetail WHERE posID = ?", {m_l.pos}), m_l.pos2);
        stockIs({"A区 P100 6 银白 6063 B1: 6", "B区 P100 6 银白 6063 B1: 4"});

        const qint32 out = issue("20240106001", QDate(2024, 1, 6), m_t.sale, m_l.dept);
        outLine(out, lineAt("B区", "P100", "B1", 2));
        QVERIFY(announce());
        stockIs({"A区 P100 6 银白 6063 B1: 6", "B区 P100 6 银白 6063 B1: 2"});

        list->listView()->setCurrentItem(list->listView()->topLevelItem(0));
        answer({orvo::ui::AnswerYes});
        list->bar()->clickTool("functionBand", "del");
        QCOMPARE(list->listView()->topLevelItemCount(), 0);
        QVERIFY(QTest::qWaitFor(
            [this] { return m_server->schedule(orvo::server::StockKind::Product).isPending(); }, 5000));
        stockIs({"A区 P100 6 银白 6063 B1: 10", "B区 P100 6 银白 6063 B1: -2"});
        QVERIFY(errorProcs().isEmpty());
    }

    // A line must name a stock row of its source position, compared as stock keys.
    void lineMustBeAStockRowOfItsPosition_data() {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("typedCode");  // typed over the code after the pick (none: kept)
        QTest::addColumn<bool>("saved");
        QTest::newRow("typed without a pick") << false << "P100" << false;
        QTest::newRow("picked") << true << "" << true;
        QTest::newRow("picked, the code retyped in another case") << true << "p100 " << true;
        QTest::newRow("picked, another code typed over it") << true << "P200" << false;
    }
    void lineMustBeAStockRowOfItsPosition() {
        QFETCH(bool, pick);
        QFETCH(QString, typedCode);
        QFETCH(bool, saved);
        frmInstoreProChangePosAdd* add =
            entryOver({lineAt("A区", "P100", "B1", 10), lineAt("B区", "P200", "B2", 5)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        if (pick)
            QCOMPARE(pickProduct(g, 0, 0), QStringList{"A区 P100 B1"});
        if (!typedCode.isEmpty())
            typeInto(g, 0, g->columnIndex("产品编号"), typedCode);
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "1");
        QCOMPARE(add->doSave(), saved);
        QCOMPARE(messages(), saved ? QStringList{} : QStringList{kNotInStock});
        QCOMPARE(savedRelocations(), saved ? 1 : 0);
        QVERIFY(errorProcs().isEmpty());
    }

    // Every check of a line before the save: a line that passes all but one is refused with that
    // check's message (a question answered No) and nothing is stored.
    void lineChecks_data() {
        QTest::addColumn<QStringList>("steps");  // "<column>=<text>", or "pick" (the first stock row)
        QTest::addColumn<QString>("message");
        QTest::newRow("no source position") << QStringList{"产品编号=P100", "调至货位=B区"} << "请选择货位!";
        QTest::newRow("no code") << QStringList{"货位=A区", "调至货位=B区"} << "请输入产品编号!";
        QTest::newRow("no target position") << QStringList{"货位=A区", "pick"} << "请选择调至货位!";
        QTest::newRow("more pieces than in stock")
            << QStringList{"货位=A区", "pick", "调至货位=B区", "调拨支数=11"} << kShort;
        QTest::newRow("source mistyped after a pick")
            << QStringList{"货位=A区", "pick", "货位=Z区", "调至货位=B区"} << "您输入的货位不存在!";
        QTest::newRow("unknown code")
            << QStringList{"货位=A区", "产品编号=P999", "调至货位=B区"} << "您输入的产品编号不存在!";
        QTest::newRow("code not picked")
            << QStringList{"货位=A区", "产品编号=P100", "调至货位=B区"} << kNotInStock;
        QTest::newRow("unknown target position")
            << QStringList{"货位=A区", "pick", "调至货位=Z区"} << "您输入的调至货位不存在!";
    }
    void lineChecks() {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        frmInstoreProChangePosAdd* add = entryOver({lineAt("A区", "P100", "B1", 10)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        for (const QString& step : steps) {
            if (step == QLatin1String("pick"))
                QCOMPARE(pickProduct(g, 0, 0), QStringList{"A区 P100 B1"});
            else
                typeInto(g, 0, g->columnIndex(step.section('=', 0, 0)), step.section('=', 1));
        }
        answer({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(savedRelocations(), 0);
        QCOMPARE(count("SELECT count(*) FROM sto_ProStoreChangeDetail"), 0);
        QVERIFY(errorProcs().isEmpty());
    }

    // Another source position after a pick clears what the pick filled but the code, and the list
    // then shows the stock of the new position only.
    void anotherPositionClearsThePick() {
        frmInstoreProChangePosAdd* add =
            entryOver({lineAt("A区", "P100", "B1", 10), lineAt("B区", "P200", "B2", 5)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        // Without a position the list shows every row, and a pick brings its position.
        QCOMPARE(pickProduct(g, 0, 1), (QStringList{"A区 P100 B1", "B区 P200 B2"}));
        QCOMPARE(cell(g, 0, "货位"), QString("B区"));
        QCOMPARE(cell(g, 0, "批号"), QString("B2"));
        typeInto(g, 0, g->columnIndex("调拨支数"), "3");
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        QCOMPARE(cell(g, 0, "产品编号"), QString("P200"));
        for (const char* cleared : {"定尺", "颜色", "合金牌", "批号", "库存支数", "posID"})
            QVERIFY2(
                g->dataSource()->valueAt(1, g->dataSource()->fieldIndex(QString::fromUtf8(cleared))).isNull(),
                cleared);
        QCOMPARE(cell(g, 0, "调拨支数"), QString("3"));
        QCOMPARE(pickProduct(g, 0, 0), QStringList{"A区 P100 B1"});
        QCOMPARE(cell(g, 0, "批号"), QString("B1"));
    }

    // The shortage question: No stores nothing and keeps the window; Yes saves.
    void shortageQuestion() {
        frmInstoreProChangePosAdd* add = entryOver({lineAt("A区", "P100", "B1", 10)});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("货位"), "A区");
        pickProduct(g, 0, 0);
        typeInto(g, 0, g->columnIndex("调至货位"), "B区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "11");
        answer({orvo::ui::AnswerNo});
        QVERIFY(!add->doSave());
        QCOMPARE(messages(), QStringList{kShort});
        QCOMPARE(savedRelocations(), 0);
        QCOMPARE(count("SELECT count(*) FROM sto_ProStoreChangeDetail"), 0);
        answer({orvo::ui::AnswerYes});
        QVERIFY(add->doSave());
        QCOMPARE(count("SELECT sum(branchNum) FROM sto_ProStoreChangeDetail"), 11);
    }

    // A stock row at a position removed from the dictionary is moved away by the id its pick carried.
    void stockOfARemovedPositionMovesAway() {
        const qint32 old =
            qint32(cn().insert("INSERT INTO sto_Pos (pos) VALUES (?)", {QStringLiteral("C区")}));
        const Line stock = lineAt("C区", "P100", "B1", 10);
        cn().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {old});
        frmInstoreProChangePosAdd* add = entryOver({stock});
        QVERIFY(add);
        DataGrid* g = add->lineGrid();
        QCOMPARE(pickProduct(g, 0, 0), QStringList{"C区 P100 B1"});
        typeInto(g, 0, g->columnIndex("调至货位"), "A区");
        typeInto(g, 0, g->columnIndex("调拨支数"), "10");
        QVERIFY(add->doSave());
        QCOMPARE(count("SELECT posID FROM sto_ProStoreChangeDetail"), old);
        QVERIFY(mainClass::updateProStoreInfoAtOnce());
        QCOMPARE(stockRows(), (QStringList{"A区 P100 6 银白 6063 B1: 10", "C区 P100 6 银白 6063 B1: 0"}));
    }
};

ORVO_TEST_MAIN(TestProChangePos)
#include "tst_prochangepos.moc"
