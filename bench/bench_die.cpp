// Die register benchmark: 20,000 dies (by default) in 20 series with 200,000 use records and 2,000
// scrap records.
//  1. the die browser: its opening (the one read of every die with its throughput and scrap state,
//     the list's rows, the series tree), a series node chosen, a view switch, a header sort;
//  2. the register statistics run (the default grouping, series and die number) beside the bare
//     GROUP BY of the same rows, the same statement run on the same connection.
//
//   bench_die [--engine sqlite|postgres] [--dies N] [--uses N] [--scraps N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/dies/frmModelCurTotal.h"
#include "client/dies/frmModelList.h"
#include "database/Creator.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

using namespace orvo;
using bench::seconds;
using client::DE::cn;

namespace {

void line(const char* what, double sec) {
    std::printf("  %-52s %8.3f s\n", what, sec);
}

void fill(db::Connection& c, int dies, int uses, int scraps) {
    const db::Engine e = c.engine();
    c.beginTrans();
    c.execute(bench::numbered(e, QStringLiteral("'系列' || i, 1"))
                  .prepend(QStringLiteral("INSERT INTO modelCatlog (catlog, visible) ")),
              {20});
    c.execute(bench::numbered(e, QStringLiteral("'库' || i, 1"))
                  .prepend(QStringLiteral("INSERT INTO sto_Pos (pos, visible) ")),
              {50});
    c.execute(bench::numbered(
                  e, QStringLiteral("'M' || (100000 + i), '系列' || (1 + i % 20), '模具厂' || (i % 9), ?, "
                                    "'H13', '规格' || (i % 40), 1 + i % 4, 1 + i % 50, "
                                    "CASE WHEN i % 3 = 0 THEN NULL ELSE i % 100 END, '记录', 1, 1"))
                  .prepend(QStringLiteral(
                      "INSERT INTO modelIn (token, catLog, madeCorp, inDate, metal, gauge, holeNum, "
                      "posID, pinchWeight, madeBy, visible, isOld) ")),
              {QStringLiteral("2025-06-01"), dies});
    c.execute(bench::numbered(
                  e, QStringLiteral("1 + i % ?, ?, 1.5 + i % 7, CASE WHEN i % 20 = 0 THEN 0 ELSE 1 END"))
                  .prepend(QStringLiteral("INSERT INTO modelUse (modelID, useDate, pinchWeight, visible) ")),
              {dies, QStringLiteral("2026-01-10"), uses});
    c.execute(bench::numbered(e, QStringLiteral("1 + (i * 7) % ?, ?, 1"))
                  .prepend(QStringLiteral("INSERT INTO modelReject (modelID, rejectDate, visible) ")),
              {dies, QStringLiteral("2026-03-01"), scraps});
    c.commitTrans();
    c.execute(e == db::Engine::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

void browser(int runs) {
    std::printf("die browser\n");
    client::frmModelList* w = nullptr;
    line("opening (read, rows, tree)", seconds(
                                           [&] {
                                               delete w;
                                               w = new client::frmModelList;
                                               w->load();
                                               w->show();
                                               QApplication::processEvents();
                                           },
                                           runs));
    QTreeWidgetItem* root = w->tree()->topLevelItem(0);
    int node = 0;
    line("series node chosen", seconds(
                                   [&] {
                                       w->tree()->setCurrentItem(root->child(node++ % root->childCount()));
                                       QApplication::processEvents();
                                   },
                                   runs));
    w->tree()->setCurrentItem(root);
    int view = 0;
    const QString views[] = {QStringLiteral("allModel"), QStringLiteral("rejectModel"),
                             QStringLiteral("curUseModel")};
    line("view switch (root)", seconds(
                                   [&] {
                                       w->chooseView(views[view++ % 3]);
                                       QApplication::processEvents();
                                   },
                                   runs));
    w->chooseView(QStringLiteral("allModel"));
    line("header sort (通过量, every die)", seconds(
                                                [&] {
                                                    w->sortByColumn(1);
                                                    QApplication::processEvents();
                                                },
                                                runs));
    std::printf("  dies listed: %d\n", w->rowCount());
    delete w;
}

void statistics(int runs) {
    std::printf("register statistics\n");
    auto* w = new client::frmModelCurTotal;
    w->load();
    const client::StatsQuery q = w->currentQuery();
    const double bare = seconds([&] { cn().query(q.sql, q.params); }, runs);
    line("bare GROUP BY (series, die number)", bare);
    const double run = seconds([&] { w->btnExe_Click(); }, runs);
    line("statistics run (btnExe_Click)", run);
    std::printf("  rows %d, run / bare %.2f\n", w->result().recordCount(), run / bare);
    delete w;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int dies = 20000, uses = 200000, scraps = 2000, runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--dies"))
            dies = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--uses"))
            uses = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--scraps"))
            scraps = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        std::printf("engine: %s, best of %d runs, %d dies, %d uses, %d scraps\n",
                    qPrintable(test::TestDb::engineName()), runs, dies, uses, scraps);
        fill(cn(), dies, uses, scraps);
        browser(runs);
        statistics(runs);
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
