// Stock rebuild benchmark: fills a database with live document lines of every kind (1,000,000 by
// default), their keys in mixed letter case and some with trailing blanks, then times both stock
// rebuilds, the product balance (over view_stoInfo) and the ingot balance (its movements summed per
// stored key, grouped, and the grouped rows spelled, as its window runs it), and their
// baseline: one grouped scan over the same lines doing the same sums (pieces and weight), a
// relocation line counted on both its positions, with the same key normalisation (trimmed, lower
// case), but without header tests, spellings or names. The ratio to the baseline shows what the
// counting rules cost; the goal is at most 2 for a rebuild. The ingot balance's floor is the bare
// GROUP BY of its movements by their stored keys (live headers, the end date, no key trimmed or
// folded); its goal is 1.5. A plain ungrouped sum over the lines is printed as well, as the floor
// of any pass.
//
// With --ingots only the ingot documents are filled, N ingot lines in all (a relocation line is a
// movement at each of its two positions), and only the ingot figures are measured.
//
//   bench_stock [--engine sqlite|postgres] [--lines N] [--runs R] [--ingots]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "bench/BenchKit.h"
#include "bench/StockBaseline.h"
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "database/StockSql.h"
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
    const bool ingotsOnly = QCoreApplication::arguments().contains(QStringLiteral("--ingots"));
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
        // --ingots: the share of all lines the ingot documents have is scaled up to N ingot lines.
        const qint64 fillTotal =
            ingotsOnly ? total * total / std::max<qint64>(1, test::stockLinesOf(false, total)) : total;
        test::fillStockLines(cn, fillTotal, ingotsOnly);
        const double fillSec = t.nsecsElapsed() / 1e9;
        std::printf("fill                      %8.3f s  %10.0f lines/s\n", fillSec, total / fillSec);

        const auto report = [&](const char* what, double sec, qint64 rows) {
            std::printf("%-27s %8.3f s  %10.0f lines/s\n", what, sec, rows / sec);
        };
        const qint64 productLines = test::stockLinesOf(true, fillTotal),
                     ingotLines = test::stockLinesOf(false, fillTotal);
        const QVariantList afterEverything{QDateTime(QDate(2030, 1, 1), QTime(0, 0))};
        qint64 keys = 0, balanceRows = 0;

        if (!ingotsOnly) {
            report("plain sum, products", seconds([&] { cn.scalar(plainSum(true)); }, runs), productLines);
            const double basePro = seconds([&] { keys = cn.scalar(baseline(true)).toLongLong(); }, runs);
            report("baseline, products", basePro, productLines);
            const double rebuildPro =
                seconds([&] { cn.runRoutine(QStringLiteral("updateProStoreInfo")); }, runs);
            report("updateProStoreInfo", rebuildPro, productLines);
            std::printf("  stock rows: %lld (baseline keys %lld)   ratio rebuild / baseline: %.2f\n",
                        cn.scalar(QStringLiteral("SELECT count(*) FROM sto_proStoreInfo")).toLongLong(),
                        static_cast<long long>(keys), rebuildPro / basePro);
            // The balance report's detailed statement, every dimension ticked, end date after every
            // document.
            const QString balance = QStringLiteral(
                "SELECT count(*) FROM (SELECT sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum, "
                "sum(branchNum) AS pieces, sum(calWeight) AS tonnes FROM view_stoInfo "
                "INNER JOIN sto_Pos ON view_stoInfo.posID = sto_Pos.id WHERE madeDate < ? "
                "GROUP BY sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum) b");
            const double bal =
                seconds([&] { balanceRows = cn.scalar(balance, afterEverything).toLongLong(); }, runs);
            report("balance over view_stoInfo", bal, productLines);
            std::printf("  balance rows: %lld   ratio balance / baseline: %.2f\n",
                        static_cast<long long>(balanceRows), bal / basePro);
        }

        report("plain sum, ingots", seconds([&] { cn.scalar(plainSum(false)); }, runs), ingotLines);
        const double baseIngot = seconds([&] { keys = cn.scalar(baseline(false)).toLongLong(); }, runs);
        report("baseline, ingots", baseIngot, ingotLines);
        const double rebuildIngot =
            seconds([&] { cn.runRoutine(QStringLiteral("updateIngotStoreInfo")); }, runs);
        report("updateIngotStoreInfo", rebuildIngot, ingotLines);
        std::printf("  stock rows: %lld (baseline keys %lld)   ratio rebuild / baseline: %.2f\n",
                    cn.scalar(QStringLiteral("SELECT count(*) FROM sto_IngotStoreInfo")).toLongLong(),
                    static_cast<long long>(keys), rebuildIngot / baseIngot);
        // The ingot balance report's detailed statement as the window runs it, every dimension
        // ticked, end date after every document: the movements summed per stored key up to the end,
        // grouped by the keys as the stock compares them, then the grouped rows spelled.
        QStringList grouped{QStringLiteral("sto_Pos.pos AS pos")}, groups{QStringLiteral("sto_Pos.pos")},
            spelled{QStringLiteral("g.pos")}, spellings;
        for (const char* name : {"token", "agreeNum", "metal"}) {
            // The source gives each key trimmed beside it (<key>Text).
            const QString key = QLatin1String(name), column = QStringLiteral("ingotSum.%1Text").arg(key);
            grouped << QStringLiteral("MIN(%1) AS %2, %3 AS %2Key")
                           .arg(column, key, database::stock::trimmedKey(column));
            groups << database::stock::trimmedKey(column);
            const database::stock::BalanceSpelling s = database::stock::balanceSpelling(
                cn.engine(), database::stock::ingotShape(), key, QStringLiteral("g.") + key,
                QStringLiteral("g.%1Key").arg(key), key + QStringLiteral("Spelling"));
            spelled << s.value;
            spellings << s.join;
        }
        const QString ingotBalance =
            QStringLiteral(
                "SELECT count(*) FROM (SELECT %1, g.pieces, g.tonnes FROM (SELECT %2, "
                "sum(ingotSum.branchNum) AS pieces, sum(ingotSum.weight) AS tonnes "
                "FROM (%3) ingotSum LEFT JOIN sto_Pos ON sto_Pos.id = ingotSum.posID WHERE 1 = 1 "
                "GROUP BY %4) g %5) b")
                .arg(spelled.join(QStringLiteral(", ")), grouped.join(QStringLiteral(", ")),
                     database::stock::ingotBalance(cn.engine()), groups.join(QStringLiteral(", ")),
                     spellings.join(QLatin1Char(' ')));
        // Its floor: the same movements grouped by their stored keys, nothing trimmed or folded.
        const double ingotFloor =
            seconds([&] { keys = cn.scalar(bench::bareBalance(false), afterEverything).toLongLong(); }, runs);
        report("ingot balance floor", ingotFloor, ingotLines);
        std::printf("  stored keys: %lld\n", static_cast<long long>(keys));
        const double ingotBal =
            seconds([&] { balanceRows = cn.scalar(ingotBalance, afterEverything).toLongLong(); }, runs);
        report("ingot balance (summed per key)", ingotBal, ingotLines);
        std::printf("  balance rows: %lld   ratio balance / floor: %.2f\n",
                    static_cast<long long>(balanceRows), ingotBal / ingotFloor);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
