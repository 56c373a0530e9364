// List and statistics benchmark:
//  1. the customer statistics window at 100,000 customers (by default) in 40 areas, with one or two
//     live contacts each but every fifth: its time to paint (opening with the first run, shown and
//     painted), its run beside the bare GROUP BY statement, and its first pick list dropped down;
//  2. the customer table grown to 1,000,000 customers and the receipt table filled with 1,000,000
//     receipts; then for each list window (customers, receipts): the bare first-page statement and
//     the bare count, the window's own two opening statements run bare, the time to the first
//     painted page, the memory the window takes above the
//     idle client, the next page, a header sort and a quick search over the whole result, the last
//     page, and the ids read for a hand-over.
//
//  3. the ingot receipt table filled with 1,000,000 receipts (by default) over some 2,000 days, and
//     the same for the ingot receipt list (newest receipt date first).
//
//   bench_list [--engine sqlite|postgres] [--customers N] [--receipts N] [--stat-customers N]
//              [--ingots N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/ListBench.h"
#include "client/core/DE.h"
#include "client/core/filterDataList.h"
#include "client/core/var.h"
#include "client/customers/frmCstList.h"
#include "client/customers/frmCstTotal.h"
#include "client/ingots/frmIngotList.h"
#include "client/products/frmInStoreList.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace orvo;
using bench::line;
using bench::list;
using bench::paint;
using bench::seconds;
using client::DE::cn;

namespace {

// Customers from..to (numbered in SQL), with their contacts.
void fillCustomers(db::Connection& c, int from, int to) {
    const db::Engine e = c.engine();
    const QString mod = QStringLiteral("(i % %1)");
    c.execute(
        QStringLiteral("INSERT INTO customer (simpleName, name, chief, phone, fax, address, area, active, "
                       "remark, visible) ") +
            bench::numbered(e,
                            QStringLiteral("'客户' || i, '客户全称' || i, '负责人' || %1, '010-' || i, "
                                           "'020-' || i, '地址' || %2, 1 + %3, CASE WHEN i % 10 = 0 THEN 0 "
                                           "ELSE 1 END, '', 1")
                                .arg(mod.arg(500), mod.arg(3000), mod.arg(40))) +
            QStringLiteral(" WHERE i >= ?"),
        {to, from});
    // One contact for four customers in five, a second one for every other customer.
    c.execute(QStringLiteral("INSERT INTO conactor (mainID, name, phone, visible) "
                             "SELECT id, '联系人' || (id % 700), '13' || id, 1 FROM customer "
                             "WHERE id % 5 <> 0 AND id BETWEEN ? AND ?"),
              {from, to});
    c.execute(QStringLiteral("INSERT INTO conactor (mainID, name, phone, visible) "
                             "SELECT id, '联系人乙' || (id % 300), '15' || id, 1 FROM customer "
                             "WHERE id % 2 = 0 AND id BETWEEN ? AND ?"),
              {from, to});
}

void fillReceipts(db::Connection& c, int receipts) {
    const db::Engine e = c.engine();
    for (const char* type : {"生产入库", "退货入库", "调拨入库"})
        c.execute(QStringLiteral("INSERT INTO sto_InType (inType, visible) VALUES (?, 1)"),
                  {QString::fromUtf8(type)});
    c.execute(
        QStringLiteral("INSERT INTO sto_In (token, madeDate, typeID, submitCop, submitPsn, stoInCop, "
                       "stoInPsn, madeBy, totalWeight, valid, visible) ") +
            bench::numbered(e, QStringLiteral("'T' || (10000000 + i), ?, 1 + i % 3, '车间' || (i % 7), "
                                              "'交库' || (i % 50), 1, '计量' || (i % 20), '记录', "
                                              "0.5 * (i % 40), 1, CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END")),
        {QDate(2024, 1, 5), receipts});
}

// Ingot receipts over some 2,000 days, one in fifty voided, each of one of three receipt types.
void fillIngotReceipts(db::Connection& c, int receipts) {
    const db::Engine e = c.engine();
    c.execute(
        QStringLiteral(
            "INSERT INTO ingotIn (token, inDate, typeID, inCstName, checkPsn, inDept, inStoPsn, madeBy, "
            "valid, visible) ") +
            bench::numbered(e, QStringLiteral("'I' || (10000000 + i), ?, 1 + i % 3, '供方' || (i % 30), "
                                              "'验货' || (i % 9), 1, '入库' || (i % 12), '记录', 1, "
                                              "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END")),
        {QDate(2020, 1, 1), receipts});
    c.execute(
        e == db::Engine::PostgreSQL
            ? QStringLiteral("UPDATE ingotIn SET inDate = inDate + (id % 2000) * INTERVAL '1 day'")
            : QStringLiteral("UPDATE ingotIn SET inDate = datetime(inDate, '+' || (id % 2000) || ' days')"));
}

void analyse(db::Connection& c) {
    if (c.engine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    else
        c.execute(QStringLiteral("ANALYZE"));
}

// The best of `runs` timings that work itself takes (of a part of what it does), in seconds.
double bestOf(const std::function<double()>& work, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r)
        best = std::min(best, work());
    return best;
}

// The plan the engine makes for a statement, one line per step.
void printPlan(const client::StatsQuery& q) {
    const bool pg = cn().engine() == db::Engine::PostgreSQL;
    const db::Recordset plan = cn().query(
        (pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + q.sql, q.params);
    for (const QVariantList& row : plan.visibleRows())
        std::printf("      %s\n", qPrintable(row.value(pg ? 0 : 3).toString()));
}

// The parts of the short-name pick list's first drop-down, each timed alone (best of `runs`):
// the engine's distinct over the index without sending the names, the names read raw, the pick
// list as the getter makes it (read, trimmed, ordered by Chinese code), the list model filled,
// the values as the statistics window's drop-down reads them and its model over them, and the
// list dropped down and painted over a filled model.
void pickListParts(int runs) {
    const QString distinct = QStringLiteral(
        "select distinct simpleName as v from customer where visible = 1 and simpleName is not null order by "
        "1");
    std::printf("  the pick list's parts:\n");
    line(
        "    the distinct in the engine alone (counted there)",
        seconds(
            [&] { cn().scalar(QStringLiteral("SELECT count(*) FROM (") + distinct + QStringLiteral(") d")); },
            runs));
    int read = 0;
    line("    the distinct read raw (no value coded)", seconds(
                                                           [&] {
                                                               read = 0;
                                                               cn().readRows(
                                                                   distinct, [](const QList<db::Field>&) {},
                                                                   [&](const db::RawRow&) {
                                                                       ++read;
                                                                       return true;
                                                                   });
                                                           },
                                                           runs));
    db::Recordset rows;
    line("    the getter: read, trimmed, ordered by Chinese code",
         seconds([&] { rows = client::filterDataList::getCstSimpleName(); }, runs));
    QStringList items;
    QComboBox combo;
    combo.setEditable(true);
    line("    the texts taken and the list model filled",
         seconds(
             [&] {
                 items.clear();
                 for (const QVariantList& row : rows.visibleRows())
                     items << row.value(0).toString();
                 combo.setModel(new QStringListModel(items, &combo));
             },
             runs));
    // The statistics window's drop-down reads the values into one buffer and lists them from it.
    const client::filterDataList::Source* source =
        client::filterDataList::findSource(QStringLiteral("getCstSimpleName"));
    client::filterDataList::PickTexts texts;
    line("    the drop-down's values: read, trimmed, ordered (no row per name)",
         seconds([&] { texts = client::filterDataList::pickTexts(*source); }, runs));
    line("    their list model set",
         seconds([&] { combo.setModel(new client::filterDataList::PickTextsModel(texts, &combo)); }, runs));
    combo.show();
    line("    the list dropped down and painted", bestOf(
                                                      [&] {
                                                          QElapsedTimer t;
                                                          t.start();
                                                          combo.showPopup();
                                                          QCoreApplication::processEvents();
                                                          const double s = t.nsecsElapsed() / 1e9;
                                                          combo.hidePopup();
                                                          return s;
                                                      },
                                                      runs));
    std::printf("    names read: %d, listed: %d\n", read, int(items.size()));
}

void statistics(int runs) {
    std::printf(
        "customer statistics, %lld customers, %lld contacts\n",
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM customer")).toLongLong()),
        static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM conactor")).toLongLong()));
    client::frmCstTotal* total = nullptr;
    const double open = seconds(
        [&] {
            delete total;
            total = new client::frmCstTotal;
            total->load();
            paint(total);
        },
        runs);
    line("statistics window: opening to its first paint", open);
    std::printf("    groups shown at opening: %d\n", total->grid()->model()->recordCount());
    const client::StatsQuery q = total->currentQuery();
    // The opening's floor: the statements of its first groups run bare (SQLite's block of null
    // first keys comes first).
    const double firstBlock = seconds(
        [&] {
            if (cn().engine() == db::Engine::SQLite) {
                const client::StatsQuery nulls = client::StatsForm::blockQuery(q, -1);
                cn().query(nulls.sql, nulls.params);
            }
            const client::StatsQuery block = client::StatsForm::blockQuery(q, 0);
            cn().query(block.sql, block.params);
        },
        runs);
    line("its first block of groups, bare", firstBlock);
    std::printf("    plan of the first block:\n");
    printPlan(client::StatsForm::blockQuery(q, 0));
    // The next block, as the grid is scrolled to its last row (Ctrl+End).
    QTableView* view = total->grid()->view();
    const double next = bestOf(
        [&] {
            total->btnExe_Click();
            QCoreApplication::processEvents();
            const int before = total->grid()->model()->recordCount();
            QElapsedTimer t;
            t.start();
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            const double s = t.nsecsElapsed() / 1e9;
            if (total->grid()->model()->recordCount() <= before)
                std::printf("    (no block read by Ctrl+End)\n");
            return s;
        },
        runs);
    line("next block of groups (Ctrl+End in the grid)", next);
    int groups = 0;
    const double bare = seconds([&] { groups = cn().query(q.sql, q.params).recordCount(); }, runs);
    line("bare GROUP BY of every group (4 dimensions)", bare);
    const double run = seconds([&] { total->btnExe_Click(); }, runs);
    line("statistics run (btnExe_Click, first block)", run);
    const double sort = bestOf(
        [&] {
            total->btnExe_Click();
            QElapsedTimer t;
            t.start();
            total->sortByColumn(0);
            return t.nsecsElapsed() / 1e9;
        },
        runs);
    line("header sort: every group read and sorted", sort);
    std::printf("    groups: %d (window %d)   ratio sort / GROUP BY: %.2f\n", groups,
                total->result().recordCount(), sort / bare);
    auto* names = qobject_cast<QComboBox*>(total->filter(QStringLiteral("simpleName")));
    QElapsedTimer t;
    t.start();
    names->showPopup();
    line("first drop-down of the short-name pick list", t.nsecsElapsed() / 1e9);
    std::printf("    items: %d\n", names->count());
    names->hidePopup();
    delete total;
    pickListParts(runs);
}

}  // namespace

int main(int argc, char** argv) {
    bench::headless();
    QApplication app(argc, argv);
    int customers = 1000000, receipts = 1000000, statCustomers = 100000, ingots = 1000000;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--customers"))
            customers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--receipts"))
            receipts = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--stat-customers"))
            statCustomers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--ingots"))
            ingots = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    statCustomers = std::min(statCustomers, customers);
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        client::var::pageSize = 20;
        client::var::queryFlag = true;
        std::printf("engine: %s, best of %d runs\n", qPrintable(test::TestDb::engineName()), runs);
        QElapsedTimer t;
        t.start();
        cn().execute(bench::numbered(cn().engine(), QStringLiteral("'区域' || i, 0, 1"))
                         .prepend(QStringLiteral("INSERT INTO area (area, topID, visible) ")),
                     {40});
        fillCustomers(cn(), 1, statCustomers);
        analyse(cn());
        std::printf("fill %.1f s\n", t.nsecsElapsed() / 1e9);
        statistics(runs);

        t.restart();
        if (customers > statCustomers)
            fillCustomers(cn(), statCustomers + 1, customers);
        fillReceipts(cn(), receipts);
        if (ingots > 0)
            fillIngotReceipts(cn(), ingots);
        analyse(cn());
        std::printf("fill of %d customers and %d receipts: %.1f s\n", customers, receipts,
                    t.nsecsElapsed() / 1e9);

        list<client::frmCstList>("customer list (活动, by short name)",
                                 QStringLiteral("\"客户简称\" ASC, \"id\" ASC"), 1, QStringLiteral("全称99"),
                                 runs);
        list<client::frmInStoreList>("receipt list (newest number first)",
                                     QStringLiteral("\"单据编号\" DESC, \"id\" DESC"), 1,
                                     QStringLiteral("车间3"), runs);
        if (ingots > 0)
            list<client::frmIngotList>("ingot receipt list (newest receipt date first)",
                                       QStringLiteral("\"入库日期\" DESC, \"id\" DESC"), 1,
                                       QStringLiteral("供方7"), runs);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
