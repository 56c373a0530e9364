// Customer list and statistics benchmark: 100,000 live customers (by default) in 40 areas, with one
// or two live contacts each but every fifth, then
//  1. the customer list window opening as the main window's command opens it (its query read and
//     detached, the id array of every row, the first page, the query panel, the deny-list) beside
//     the bare list query run on the same connection: the goal is the window within 2x of the query;
//  2. a re-read of the list (showList(-1, false)), a sort of the whole result by a header and a
//     quick search over it, which run on the detached copy;
//  3. the customer statistics run (btnExe_Click: statement, detached result, grid) beside the same
//     GROUP BY statement run bare: again within 2x; and the statistics window's opening with its
//     seven pick lists.
//
//   bench_list [--engine sqlite|postgres] [--customers N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/customers/frmCstList.h"
#include "client/customers/frmCstTotal.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

using namespace orvo;
using bench::seconds;
using client::DE::cn;

namespace {

void fill(db::Connection& c, int customers) {
    const db::Engine e = c.engine();
    c.execute(bench::numbered(e, QStringLiteral("'区域' || i, 0, 1"))
                  .prepend(QStringLiteral("INSERT INTO area (area, topID, visible) ")),
              {40});
    const QString mod = QStringLiteral("(i % %1)");
    c.execute(
        QStringLiteral("INSERT INTO customer (simpleName, name, chief, phone, fax, address, area, active, "
                       "remark, visible) ") +
            bench::numbered(e,
                            QStringLiteral("'客户' || i, '客户全称' || i, '负责人' || %1, '010-' || i, "
                                           "'020-' || i, '地址' || %2, 1 + %3, CASE WHEN i % 10 = 0 THEN 0 "
                                           "ELSE 1 END, '', 1")
                                .arg(mod.arg(500), mod.arg(3000), mod.arg(40))),
        {customers});
    // One contact for four customers in five, a second one for every other customer.
    c.execute(
        QStringLiteral("INSERT INTO conactor (mainID, name, phone, visible) "
                       "SELECT id, '联系人' || (id % 700), '13' || id, 1 FROM customer WHERE id % 5 <> 0"));
    c.execute(
        QStringLiteral("INSERT INTO conactor (mainID, name, phone, visible) "
                       "SELECT id, '联系人乙' || (id % 300), '15' || id, 1 FROM customer WHERE id % 2 = 0"));
    if (e == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("ANALYZE"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int customers = 100000;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--customers"))
            customers = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        client::var::pageSize = 20;
        client::var::queryFlag = true;
        QElapsedTimer t;
        t.start();
        fill(cn(), customers);
        std::printf(
            "engine: %s, customers: %d, contacts: %lld, best of %d runs; fill %.2f s\n",
            qPrintable(test::TestDb::engineName()), customers,
            static_cast<long long>(cn().scalar(QStringLiteral("SELECT count(*) FROM conactor")).toLongLong()),
            runs, t.nsecsElapsed() / 1e9);
        const auto line = [](const char* what, double sec) { std::printf("%-44s %8.3f s\n", what, sec); };

        // 1. The list.
        const QString listQuery = client::frmCstList::listSetup().baseQuery +
                                  QStringLiteral(" AND customer.active = 1 ORDER BY simpleName ASC");
        int rows = 0;
        const double bare = seconds([&] { rows = cn().query(listQuery).recordCount(); }, runs);
        line("bare list query (query + detached rows)", bare);
        client::frmCstList* kept = nullptr;
        const double open = seconds(
            [&] {
                delete kept;
                kept = new client::frmCstList;
                kept->load();
            },
            runs);
        line("list window opening (command's full load)", open);
        std::printf("  rows: %d (window %d, %d on its page)   ratio window / query: %.2f\n", rows,
                    kept->recordCount, kept->listView()->topLevelItemCount(), open / bare);

        // 2. Work on the detached copy.
        line("re-read of the list (showList -1, False)", seconds([&] { kept->showList(-1, false); }, runs));
        line("header sort of every row (full name)", seconds([&] { kept->sortByColumn(1); }, runs));
        kept->keyWordBox()->setText(QStringLiteral("全称99"));
        line("quick search over every row", seconds([&] { kept->doQuery(); }, runs));
        std::printf("  found: %d\n", kept->recordCount);
        delete kept;

        // 3. The statistics.
        client::frmCstTotal* total = nullptr;
        const double openTotal = seconds(
            [&] {
                delete total;
                total = new client::frmCstTotal;
                total->load();
            },
            runs);
        line("statistics window opening (7 pick lists)", openTotal);
        const client::StatsQuery q = total->currentQuery();
        int groups = 0;
        const double bareGroup = seconds([&] { groups = cn().query(q.sql, q.params).recordCount(); }, runs);
        line("bare GROUP BY (4 dimensions)", bareGroup);
        const double run = seconds([&] { total->btnExe_Click(); }, runs);
        line("statistics run (btnExe_Click)", run);
        std::printf("  groups: %d (window %d)   ratio run / GROUP BY: %.2f\n", groups,
                    total->result().recordCount(), run / bareGroup);
        delete total;
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
