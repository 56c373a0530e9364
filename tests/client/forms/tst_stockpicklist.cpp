// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The current-stock pick list under a kind other than the product issue: ingot stock, matched on
// alloy and batch, a pick that needs a position and fills stock figures, and an alloy change that
// makes the line forget its picked row. Narrowing compares as stock keys do (letter case and
// trailing blanks ignored, an apostrophe an ordinary character); a value the line does not hold
// narrows nothing; a pick copies nothing while the line's own cell or a needed field is empty. A
// list longer than an opening reads is still reached whole by the user's keys.
#include "client/core/DE.h"
#include "client/forms/StockPickList.h"
#include "database/Creator.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/client/WindowTestKit.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QtTest>

using namespace orvo::client;
using orvo::db::Field;
using orvo::db::Recordset;

namespace {

orvo::db::Connection& cnStockpicklist() {
    return DE::cn();
}

StockPickSetup ingotPick() {
    StockPickSetup s;
    s.name = QStringLiteral("ingotDropDown");
    s.gridColumn = QStringLiteral("货位");
    s.table = QStringLiteral("sto_IngotStoreInfo");
    s.columns = {{QStringLiteral("posName"), QStringLiteral("货位"), 1000},
                 {QStringLiteral("metal"), QStringLiteral("合金牌")},
                 {QStringLiteral("agreeNum"), QStringLiteral("批号")},
                 {QStringLiteral("branchNum"), QStringLiteral("块数")},
                 {QStringLiteral("weight"), QStringLiteral("重量")},
                 {QStringLiteral("posID"), QStringLiteral("posID"), 0, false}};
    s.orderBy = QStringLiteral("posName, agreeNum");
    s.valueField = QStringLiteral("货位");
    s.match = {{QStringLiteral("合金牌")}, {QStringLiteral("批号")}};
    s.needs = {QStringLiteral("posID")};
    s.fills = {{QStringLiteral("库存块数"), QStringLiteral("块数"), StockFill::Blank::Zero},
               {QStringLiteral("库存重量"), QStringLiteral("重量"), StockFill::Blank::Zero},
               {QStringLiteral("批号"), {}, StockFill::Blank::EmptyText}};
    s.resets = {{{QStringLiteral("合金牌")}, {QStringLiteral("库存块数"), QStringLiteral("库存重量")}}};
    return s;
}

QList<Field> lineFields() {
    QList<Field> f;
    for (const char* name : {"货位", "合金牌", "批号", "块数", "库存块数", "库存重量"})
        f << Field{QString::fromUtf8(name), orvo::db::adVarWChar, 20};
    return f;
}

constexpr int kLongList = 1000;

// The ingot list's columns over the product stock's long list.
StockPickSetup longPick() {
    StockPickSetup s = ingotPick();
    s.table = QStringLiteral("sto_proStoreInfo");
    return s;
}

// The "货位 批号" of the rows the list holds under its filter.
QStringList held(StockPickList& pick) {
    QStringList out;
    for (const QVariantList& r : pick.rows().visibleRows())
        out << r.at(0).toString() + QLatin1Char(' ') + r.at(2).toString();
    return out;
}

}  // namespace

class TestStockPickList : public QObject {
    Q_OBJECT
    std::unique_ptr<orvo::test::TestDb> m_db;

private slots:
    void initTestCase() {
        m_db = std::make_unique<orvo::test::TestDb>(orvo::test::TestDb::Schema);
        DE::cn().open(m_db->connectionString());
        const char* rows[][5] = {{"A区", "6063", "B'1", "10", "1"},
                                 {"A区", "6061  ", "B2", "4", "1"},
                                 {"B区", "6063", "b'1  ", "3", "2"},
                                 {"C区", "6063", "B3", "0", nullptr}};
        for (const auto& r : rows)
            cnStockpicklist().execute(
                "INSERT INTO sto_IngotStoreInfo (posName, metal, agreeNum, branchNum, weight, posID) "
                "VALUES (?, ?, ?, ?, NULL, ?)",
                {QString::fromUtf8(r[0]), r[1], r[2], QString(r[3]).toInt(),
                 r[4] ? QVariant(QString(r[4]).toInt()) : QVariant()});
        // A long list: positions Q1000 to Q1100, ten batches in each, in the product stock.
        cnStockpicklist().execute(
            orvo::test::numbered(cnStockpicklist().engine(),
                                 QStringLiteral("'Q' || (1000 + i / 10), '6063', 'N' || i, i, 0.5, i"))
                .prepend(QStringLiteral("INSERT INTO sto_proStoreInfo (posName, metal, agreeNum, "
                                        "branchNum, weight, posID) ")),
            {kLongList});
    }
    void cleanupTestCase() {
        DE::cn().close();
        m_db.reset();
    }

    void narrowsByTheMatchColumns_data() {
        QTest::addColumn<QVariant>("metal");
        QTest::addColumn<QVariant>("batch");
        QTest::addColumn<QStringList>("rows");
        const QStringList all{"A区 B'1", "A区 B2", "B区 b'1  ", "C区 B3"};
        QTest::newRow("nothing held") << QVariant() << QVariant() << all;
        QTest::newRow("empty texts") << QVariant(QString()) << QVariant(QString("")) << all;
        QTest::newRow("alloy, trailing blanks ignored")
            << QVariant("6061") << QVariant() << QStringList{"A区 B2"};
        QTest::newRow("alloy typed with blanks")
            << QVariant(" 6063 ") << QVariant() << QStringList{"A区 B'1", "B区 b'1  ", "C区 B3"};
        QTest::newRow("an apostrophe, any case")
            << QVariant("6063") << QVariant("b'1") << QStringList{"A区 B'1", "B区 b'1  "};
        QTest::newRow("no such batch") << QVariant() << QVariant("B9") << QStringList{};
    }
    void narrowsByTheMatchColumns() {
        QFETCH(QVariant, metal);
        QFETCH(QVariant, batch);
        QFETCH(QStringList, rows);
        StockPickList pick(ingotPick(), nullptr, nullptr, nullptr);
        pick.load(cnStockpicklist());
        pick.narrow([&](const QString& field) { return field == QStringLiteral("合金牌") ? metal : batch; });
        QCOMPARE(held(pick), rows);
        // Narrowing again starts from every row.
        pick.narrow([](const QString&) { return QVariant(); });
        QCOMPARE(pick.rows().recordCount(), 4);
    }

    // Through the grid: opening the list on a line narrows it to that line; a pick writes the
    // position and fills the stock figures (a Null weight as 0); changing the alloy forgets them.
    void pickFillsAndAnAlloyChangeForgets() {
        Recordset lines(lineFields());
        lines.addNew({QVariant(), QStringLiteral("6063"), QStringLiteral("B'1"), 2, QVariant(), QVariant()});
        orvo::grid::DataGrid grid;
        grid.setDataSource(&lines);
        grid.resize(600, 300);
        grid.show();
        StockPickList pick(ingotPick(), &grid, &lines, nullptr);
        pick.load(cnStockpicklist());
        QCOMPARE(grid.column(QStringLiteral("货位"))->dropDown, pick.dropDown());

        grid.setCurrentCell(0, grid.columnIndex(QStringLiteral("货位")));
        QVERIFY(grid.openDropDown());
        QVERIFY(pick.dropDown()->isOpen());
        QCOMPARE(held(pick), (QStringList{"A区 B'1", "B区 b'1  "}));
        pick.dropDown()->listView()->setCurrentIndex(pick.dropDown()->model()->index(1, 0));
        QTest::keyClick(pick.dropDown()->listView(), Qt::Key_Return);
        QCoreApplication::processEvents();
        lines.moveFirst();
        QCOMPARE(lines.value(QStringLiteral("货位")).toString(), QString("B区"));
        QCOMPARE(lines.value(QStringLiteral("库存块数")).toInt(), 3);
        QCOMPARE(lines.value(QStringLiteral("库存重量")), QVariant(0));
        QCOMPARE(lines.value(QStringLiteral("批号")).toString(), QString("b'1  "));

        // The alloy typed anew: the line must be picked again.
        windowtest::typeInto(&grid, 0, grid.columnIndex(QStringLiteral("合金牌")), QStringLiteral("6061"));
        lines.moveFirst();
        QCOMPARE(lines.value(QStringLiteral("合金牌")).toString(), QString("6061"));
        QVERIFY(lines.isNull(QStringLiteral("库存块数")));
        QVERIFY(lines.isNull(QStringLiteral("库存重量")));
        QCOMPARE(lines.value(QStringLiteral("货位")).toString(), QString("B区"));
    }

    // On an empty line the list opens on its first rows; the keys scroll it to its very last row,
    // every row shown once in the list's order, and the user picks it; a line whose position is in
    // a row further down opens on that row; typing finds a row among all of them.
    void aLongListIsReachedWholeByTheKeys() {
        Recordset lines(lineFields());
        lines.addNew();
        orvo::grid::DataGrid grid;
        grid.setDataSource(&lines);
        grid.resize(600, 300);
        grid.show();
        StockPickList pick(longPick(), &grid, &lines, nullptr);
        pick.load(cnStockpicklist());
        orvo::grid::RecordsetModel* model = pick.dropDown()->model();
        const auto openOn = [&](const QVariant& position) {
            // Nothing narrows the list: the batch a pick filled is forgotten.
            lines.moveFirst();
            for (const Field& f : lineFields())
                lines.setValue(f.name, QVariant());
            lines.setValue(QStringLiteral("货位"), position);
            grid.setCurrentCell(0, grid.columnIndex(QStringLiteral("货位")));
            QTest::keyClick(grid.view(), Qt::Key_Down, Qt::AltModifier);
            return pick.dropDown()->listView();
        };
        const auto picked = [&](const char* field) {
            lines.moveFirst();
            return lines.value(QString::fromUtf8(field)).toString();
        };

        QTableView* list = openOn(QVariant());
        QVERIFY(list);
        QCOMPARE(list->currentIndex().row(), 0);
        int before = -1;
        for (int i = 0; i < 50 && model->rowCount() != before; ++i) {
            before = model->rowCount();
            QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
        }
        QCOMPARE(model->rowCount(), kLongList);
        QSet<QString> seen;
        for (int r = 0; r < kLongList; ++r) {
            seen << model->displayText(r, 0) + QLatin1Char(' ') + model->displayText(r, 2);
            if (r > 0)
                QVERIFY(model->displayText(r - 1, 0) <= model->displayText(r, 0));
        }
        QCOMPARE(seen.size(), kLongList);
        QCOMPARE(list->currentIndex().row(), kLongList - 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(picked("货位"), QString("Q1100"));
        QCOMPARE(picked("批号"), QString("N1000"));
        QCOMPARE(picked("库存块数"), QString("1000"));

        list = openOn(QStringLiteral(" q1090 "));
        QVERIFY(list);
        QCOMPARE(model->displayText(list->currentIndex().row(), 0), QString("Q1090"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(picked("批号"), QString("N900"));

        list = openOn(QVariant());
        QVERIFY(list);
        QTest::keyClicks(list, QStringLiteral("Q1095"));
        QCOMPARE(model->displayText(list->currentIndex().row(), 0), QString("Q1095"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(picked("货位"), QString("Q1095"));
        QCOMPARE(picked("批号"), QString("N950"));
    }

    // A pick copies nothing while the line's own cell is empty or the row lacks what it needs.
    void takeNeedsThePositionAndTheNeededFields() {
        Recordset lines(lineFields());
        lines.addNew();
        StockPickList pick(ingotPick(), nullptr, &lines, nullptr);
        pick.load(cnStockpicklist());
        pick.rows().moveFirst();  // A区 B'1, with a position id
        pick.take();
        QVERIFY(lines.isNull(QStringLiteral("库存块数")));
        lines.setValue(QStringLiteral("货位"), QStringLiteral("C区"));
        pick.rows().moveLast();  // C区 B3, without one
        pick.take();
        QVERIFY(lines.isNull(QStringLiteral("库存块数")));
        pick.rows().moveFirst();
        pick.take();
        QCOMPARE(lines.value(QStringLiteral("库存块数")).toInt(), 10);
        QCOMPARE(lines.value(QStringLiteral("批号")).toString(), QString("B'1"));
    }

    // After a load nothing is read until the list is used; an opening reads the rows of its line
    // from the stock as it is then, and the checks ask the stock for the one row or value.
    void opensAndChecksOnTheStockAsItIsNow() {
        StockPickList pick(ingotPick(), nullptr, nullptr, nullptr);
        // Before a load there is nothing to ask.
        QVERIFY(pick.hasValue(QStringLiteral("F区")));
        pick.load(cnStockpicklist());
        const auto line = [](const QVariant& metal) {
            return [metal](const QString& field) {
                return field == QStringLiteral("合金牌") ? metal : QVariant();
            };
        };
        cnStockpicklist().execute(
            "INSERT INTO sto_IngotStoreInfo (posName, metal, agreeNum, branchNum, posID) "
            "VALUES ('D区', '7075 ', 'B7', 5, 4)");
        pick.narrow(line(QStringLiteral(" 7075")));
        QCOMPARE(held(pick), QStringList{"D区 B7"});
        cnStockpicklist().execute(
            "INSERT INTO sto_IngotStoreInfo (posName, metal, agreeNum, branchNum, posID) "
            "VALUES ('E区', '7075', 'B8', 1, 5)");
        pick.narrow(line(QStringLiteral("7075")));
        QCOMPARE(held(pick), (QStringList{"D区 B7", "E区 B8"}));
        QVERIFY(pick.hasValue(QStringLiteral("e区 ")));
        QVERIFY(!pick.hasValue(QStringLiteral("F区")));
        QVERIFY(pick.hasValue(QString()));
        cnStockpicklist().execute("DELETE FROM sto_IngotStoreInfo WHERE posName IN ('D区', 'E区')");
        QVERIFY(!pick.hasValue(QStringLiteral("E区")));
        pick.narrow(line(QStringLiteral("7075")));
        QCOMPARE(held(pick), QStringList{});
    }

    // The row key is looked up in the stock: texts ignoring case and trailing blanks, a blank text
    // as a Null or empty one, a blank number as 0.
    void holdsAsksForTheRowKey_data() {
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QVariant>("metal");
        QTest::addColumn<QVariant>("batch");
        QTest::addColumn<bool>("held");
        QTest::newRow("as stored") << QVariant("A区") << QVariant("6061") << QVariant("B2") << true;
        QTest::newRow("case and blanks") << QVariant(" a区") << QVariant("6061 ") << QVariant("b2") << true;
        QTest::newRow("another batch") << QVariant("A区") << QVariant("6061") << QVariant("B3") << false;
        QTest::newRow("no batch") << QVariant("A区") << QVariant("6061") << QVariant() << false;
    }
    void holdsAsksForTheRowKey() {
        QFETCH(QVariant, position);
        QFETCH(QVariant, metal);
        QFETCH(QVariant, batch);
        QFETCH(bool, held);
        StockPickSetup s = ingotPick();
        s.rowKey = {{QStringLiteral("货位")}, {QStringLiteral("合金牌")}, {QStringLiteral("批号")}};
        StockPickList pick(s, nullptr, nullptr, nullptr);
        pick.load(cnStockpicklist());
        const auto value = [&](const QString& field) {
            return field == QStringLiteral("货位")     ? position
                   : field == QStringLiteral("合金牌") ? metal
                                                       : batch;
        };
        QCOMPARE(pick.holds(value), held);
    }
};

ORVO_TEST_MAIN(TestStockPickList)
#include "tst_stockpicklist.moc"
