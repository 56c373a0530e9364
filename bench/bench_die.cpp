// Die benchmark: 200,000 dies (by default) in 20 series with 2,000,000 use records over a year and
// 2,000 scrap records.
//  1. the die browser: beside its floor (the bare statement of the first block and its count, and
//     of a page sorted by throughput), its opening (the first rows, the series tree) and the memory
//     it takes, a series node chosen, a view switch, a header sort, the last row shown;
//  2. the register statistics and the scrap statistics runs (the default grouping, series and die
//     number), each beside its own statement run bare on the same connection;
//  3. the die use list over every use record: its bare first page and count and the two statements
//     the window runs at its opening, run bare; the opening, a page, a header sort, a search, the
//     last page.
//
//   bench_die [--engine sqlite|postgres] [--dies N] [--uses N] [--scraps N] [--runs R]
//             [--browser-only 1]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/ListBench.h"
#include "bench/StatsBench.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/dies/DieBrowserRows.h"
#include "client/dies/DieRecord.h"
#include "client/dies/frmModelCurTotal.h"
#include "client/dies/frmModelList.h"
#include "client/dies/frmModelRejectTotal.h"
#include "client/dies/frmModelUseList.h"
#include "database/Creator.h"
#include "database/Schema.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace orvo;
using bench::line;
using bench::seconds;
using client::DE::cn;

namespace {

void fill(db::Connection& c, int dies, int uses, int scraps) {
    const db::Engine e = c.engine();
    // The fixture's load is no user's wait: on a loaded machine its statements over every die may
    // run longer than a statement is let run.
    const int timeout = c.commandTimeout();
    c.setCommandTimeout(0);
    // The rules that keep each die's tonnes are set aside while millions of uses are loaded.
    for (const QString& s : database::ruleDropStatements(e))
        c.execute(s);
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
              {QStringLiteral("2025-06-01 00:00:00"), dies});
    // Uses spread over a year, from ten press teams.
    c.execute(bench::numbered(e, QStringLiteral("'班组' || i, 1"))
                  .prepend(QStringLiteral("INSERT INTO team (name, visible) ")),
              {10});
    const QString day = e == db::Engine::PostgreSQL
                            ? QStringLiteral("TIMESTAMP '2025-01-01' + (i % 365) * INTERVAL '1 day'")
                            : QStringLiteral("datetime('2025-01-01', '+' || (i % 365) || ' days')");
    c.execute(
        bench::numbered(e, QStringLiteral("'U' || i, 1 + i % ?, %1, 1.5 + i % 7, 1 + i % 10, '领用' || "
                                          "(i % 30), 'A6063', 3, "
                                          "CASE WHEN i % 20 = 0 THEN 0 ELSE 1 END")
                               .arg(day))
            .prepend(QStringLiteral("INSERT INTO modelUse (formNo, modelID, useDate, pinchWeight, useTeam, "
                                    "usePsn, ingotType, ingotBranch, visible) ")),
        {dies, uses});
    c.execute(
        bench::numbered(e, QStringLiteral("1 + (i * 7) % ?, ?, '磨损' || (i % 5), '报废' || (i % 9), 1"))
            .prepend(QStringLiteral(
                "INSERT INTO modelReject (modelID, rejectDate, rejectReason, rejectPsn, visible) ")),
        {dies, QStringLiteral("2026-03-01 00:00:00"), scraps});
    c.commitTrans();
    // The uses' tonnes summed per die once, as the upgrade does, rather than by the rules per use;
    // the positions' names and the scrap states the same way.
    database::sumDieUses(c);
    database::fillDieScrapsAndPositions(c);
    for (const QString& rule : database::ruleStatements(e))
        c.execute(rule);
    c.execute(e == db::Engine::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    c.setCommandTimeout(timeout);
}

// The fastest and the slowest of `runs` timings of work, printed as one figure.
void spread(const char* what, const std::function<void()>& work, int runs) {
    double least = 1e300, most = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        const double sec = t.nsecsElapsed() / 1e9;
        least = std::min(least, sec);
        most = std::max(most, sec);
    }
    std::printf("  %-52s %8.3f – %.3f s\n", what, least, most);
}

void browser(int runs) {
    std::printf("die browser\n");
    // The floor: the statement of the first block the opening shows, bare, and its count.
    const QString rows = client::dierecord::derivedRows();
    const QString live = QStringLiteral(" FROM (") + rows +
                         QStringLiteral(
                             ") list WHERE \"id\" <= ? AND NOT EXISTS (SELECT 1 FROM modelReject WHERE "
                             "modelReject.modelID = list.\"id\" AND modelReject.visible = 1)");
    const QVariantList params{std::numeric_limits<qint32>::max()};
    spread(
        "floor: bare first block (count + page)",
        [&] {
            cn().scalar(QStringLiteral("SELECT count(*)") + live, params);
            cn().query(QStringLiteral("SELECT *") + live +
                           QStringLiteral(" ORDER BY \"模具编号\", \"id\" LIMIT 200"),
                       params);
        },
        runs);
    spread(
        "floor: bare page sorted by throughput",
        [&] {
            cn().query(
                QStringLiteral("SELECT *") + live +
                    QStringLiteral(" ORDER BY \"通过量\" ASC NULLS FIRST, \"模具编号\", \"id\" LIMIT 200"),
                params);
        },
        runs);
    if (cn().engine() == db::Engine::PostgreSQL) {
        // The opening's count of every die, with the parallel workers the server plans and with
        // none: what a session without them would gain or lose here.
        const auto count = [&] { cn().scalar(QStringLiteral("SELECT count(*)") + live, params); };
        spread("the count, parallel workers as planned", count, runs);
        cn().execute(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        spread("the count, no parallel workers", count, runs);
        cn().execute(QStringLiteral("RESET max_parallel_workers_per_gather"));
    }
    client::frmModelList* w = nullptr;
    const qint64 idleKb = bench::rssKb();
    spread(
        "opening (first rows, tree)",
        [&] {
            delete w;
            w = new client::frmModelList;
            w->load();
            w->show();
            QApplication::processEvents();
        },
        runs);
    std::printf("    memory above the idle client: %.1f MiB\n", (bench::rssKb() - idleKb) / 1024.0);
    QTreeWidgetItem* root = w->tree()->topLevelItem(0);
    int node = 0;
    spread(
        "series node chosen",
        [&] {
            w->tree()->setCurrentItem(root->child(node++ % root->childCount()));
            QApplication::processEvents();
        },
        runs);
    w->tree()->setCurrentItem(root);
    int view = 0;
    const QString views[] = {QStringLiteral("allModel"), QStringLiteral("rejectModel"),
                             QStringLiteral("curUseModel")};
    spread(
        "view switch (root)",
        [&] {
            w->chooseView(views[view++ % 3]);
            QApplication::processEvents();
        },
        runs);
    w->chooseView(QStringLiteral("allModel"));
    spread(
        "header sort (通过量, every die)",
        [&] {
            w->sortByColumn(1);
            QApplication::processEvents();
        },
        runs);
    // Every column's header sort, both ways, on every die: an index gives each column a short scan
    // (a descending sort then orders each run of equal values by number).
    for (int c = 0; c < int(std::size(client::diebrowser::kColumns)); ++c) {
        double took[2];
        for (double& t : took) {
            QElapsedTimer timer;
            timer.start();
            w->sortByColumn(c);
            QApplication::processEvents();
            t = timer.nsecsElapsed() / 1e9;
        }
        std::printf("  header sort by %-12s ascending %.3f s, descending %.3f s\n",
                    client::diebrowser::kColumns[c].key, took[0], took[1]);
    }
    w->sortByColumn(1);  // the last row by throughput, as before
    line("last row shown (every die)", seconds(
                                           [&] {
                                               w->listView()->scrollToBottom();
                                               QApplication::processEvents();
                                           },
                                           1));
    std::printf("  dies listed: %d; memory above the idle client: %.1f MiB\n", w->rowCount(),
                (bench::rssKb() - idleKb) / 1024.0);
    delete w;
}

void statistics(int runs) {
    std::printf("register statistics\n");
    auto* current = new client::frmModelCurTotal;
    current->load();
    bench::runBesideStatement(current, "bare GROUP BY (series, die number)", runs);
    delete current;
    std::printf("scrap statistics\n");
    auto* scrapped = new client::frmModelRejectTotal;
    scrapped->load();
    // For comparison: the plain join, every live scrap record counted (no die counted once).
    const QString plain = QStringLiteral(
        "SELECT modelIn.catLog, modelIn.token, sum(coalesce(modelIn.pinchWeight, 0) + "
        "coalesce(modelIn.usedWeight, 0)) FROM modelReject INNER JOIN modelIn ON modelIn.id = "
        "modelReject.modelID WHERE modelReject.visible = 1 AND modelIn.visible = 1 "
        "GROUP BY modelIn.catLog, modelIn.token ORDER BY modelIn.catLog, modelIn.token");
    line("plain join GROUP BY (every scrap record)", seconds([&] { cn().query(plain); }, runs));
    bench::runBesideStatement(scrapped, "bare GROUP BY (series, die number)", runs);
    delete scrapped;
}

void useList(int runs) {
    client::var::pageSize = 20;
    client::var::queryFlag = true;
    const QString rows = client::frmModelUseList::listSetup().baseQuery;
    bench::list<client::frmModelUseList>("die use list (latest use date first)",
                                         QStringLiteral("\"使用日期\" DESC, \"模具编号\" ASC, \"id\" ASC"), 1,
                                         QStringLiteral("M10012"), runs);
    // What the header sort's first page costs bare (the list's statement sorted by die number).
    line("bare first page sorted by die number",
         seconds(
             [&] {
                 cn().query(
                     QStringLiteral("SELECT * FROM (%1) list ORDER BY lower(rtrim(\"模具编号\")) ASC NULLS "
                                    "FIRST, \"使用日期\" DESC, \"模具编号\" ASC, \"id\" ASC LIMIT 20")
                         .arg(rows));
             },
             runs));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
    QApplication app(argc, argv);
    int dies = 200000, uses = 2000000, scraps = 2000, runs = 3, browserOnly = 0;
    bench::readOptions(app.arguments(), {{"--dies", &dies},
                                         {"--uses", &uses},
                                         {"--scraps", &scraps},
                                         {"--runs", &runs},
                                         {"--browser-only", &browserOnly}});
    try {
        test::TestDb db;
        cn().open(db.connectionString());
        database::createSchema(cn());
        client::var::warrantLoaded = true;
        std::printf("engine: %s, best of %d runs, %d dies, %d uses, %d scraps\n",
                    qPrintable(test::TestDb::engineName()), runs, dies, uses, scraps);
        fill(cn(), dies, uses, scraps);
        browser(runs);
        if (!browserOnly) {
            statistics(runs);
            useList(runs);
        }
        cn().close();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
