// Stock rebuild benchmark: fills a database with live document lines of every kind (1,000,000 by
// default), their keys in mixed letter case and some with trailing blanks, then times both stock
// rebuilds, and for each rebuild its baseline: one grouped scan over
// the same lines doing the same sums (pieces and weight), a relocation line counted on both its
// positions, with the same key normalisation (trimmed, lower case), but without header tests,
// spellings or names. The ratio rebuild / baseline shows what the counting rules cost; the goal
// is at most 2. A plain ungrouped sum over the lines is printed as well, as the floor of any pass.
//
//   bench_stock [--engine sqlite|postgres] [--lines N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/StockBaseline.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvo;
using bench::baseline;
using bench::plainSum;
using bench::seconds;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 total = 1000000;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        else if (args[i] == QLatin1String("--lines"))
            total = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    database::installRoutines();
    try {
        test::TestDb db;
        db::Connection& cn = db.cn();
        database::createSchema(cn);
        std::printf("engine: %s, lines: %lld, best of %d runs\n", qPrintable(test::TestDb::engineName()),
                    static_cast<long long>(total), runs);

        QElapsedTimer t;
        t.start();
        test::fillStockLines(cn, total);
        const double fillSec = t.nsecsElapsed() / 1e9;
        std::printf("fill                      %8.3f s  %10.0f lines/s\n", fillSec, total / fillSec);

        const auto report = [&](const char* what, double sec, qint64 rows) {
            std::printf("%-25s %8.3f s  %10.0f lines/s\n", what, sec, rows / sec);
        };
        const qint64 productLines = test::stockLinesOf(true, total),
                     ingotLines = test::stockLinesOf(false, total);

        report("plain sum, products", seconds([&] { cn.scalar(plainSum(true)); }, runs), productLines);
        report("plain sum, ingots", seconds([&] { cn.scalar(plainSum(false)); }, runs), ingotLines);

        qint64 keys = 0;
        const double basePro = seconds([&] { keys = cn.scalar(baseline(true)).toLongLong(); }, runs);
        report("baseline, products", basePro, productLines);
        const double rebuildPro = seconds([&] { cn.runRoutine(QStringLiteral("updateProStoreInfo")); }, runs);
        report("updateProStoreInfo", rebuildPro, productLines);
        std::printf("  stock rows: %lld (baseline keys %lld)   ratio rebuild / baseline: %.2f\n",
                    cn.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toLongLong(),
                    static_cast<long long>(keys), rebuildPro / basePro);

        const double baseIngot = seconds([&] { keys = cn.scalar(baseline(false)).toLongLong(); }, runs);
        report("baseline, ingots", baseIngot, ingotLines);
        const double rebuildIngot =
            seconds([&] { cn.runRoutine(QStringLiteral("updateIngotStoreInfo")); }, runs);
        report("updateIngotStoreInfo", rebuildIngot, ingotLines);
        std::printf("  stock rows: %lld (baseline keys %lld)   ratio rebuild / baseline: %.2f\n",
                    cn.scalar(QStringLiteral("SELECT count(*) FROM sto_IngotStoreInfo")).toLongLong(),
                    static_cast<long long>(keys), rebuildIngot / baseIngot);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
