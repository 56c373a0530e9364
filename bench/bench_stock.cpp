// Stock rebuild benchmark: fills a database with live document lines of every kind (1,000,000 by
// default), their keys in mixed letter case and some with trailing blanks, then times both stock
// rebuilds, a balance over view_stoInfo, and for each rebuild its baseline: one grouped scan over
// the same lines doing the same sums (pieces and weight), a relocation line counted on both its
// positions, with the same key normalisation (trimmed, lower case), but without header tests,
// spellings or names. The ratio rebuild / baseline shows what the counting rules cost; the goal
// is at most 2. A plain ungrouped sum over the lines is printed as well, as the floor of any pass.
//
//   bench_stock [--engine sqlite|postgres] [--lines N] [--runs R]
// PostgreSQL takes its server from the libpq environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "database/Creator.h"
#include "database/Routines.h"
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace orvo;

namespace {

struct Kind {
    const char* header;
    const char* lines;
    const char* dateColumn;
    double share;  // of all lines
    bool product;
    bool move;    // relocation: has toPosID
    bool weight;  // has a weight column
};

const Kind kKinds[] = {
    {"sto_In", "sto_InDetail", "madeDate", 0.30, true, false, true},
    {"sto_Out", "sto_OutDetail", "madeDate", 0.20, true, false, true},
    {"sto_ProStoreChangePos", "sto_ProStoreChangeDetail", "madeDate", 0.10, true, true, false},
    {"orderForm", "orderDetail", "madeDate", 0.15, true, false, true},
    {"orderBack", "orderBackDetail", "madeDate", 0.05, true, false, true},
    {"ingotIn", "ingotInDetail", "inDate", 0.10, false, false, true},
    {"ingotOut", "ingotOutDetail", "madeDate", 0.06, false, false, true},
    {"ingotChangePos", "ingotChangePosDetail", "madeDate", 0.04, false, true, true},
};

constexpr int kLinesPerDocument = 10;

// `SELECT <columns> FROM` a run of numbers i = 1..n, in the engine's own way.
QString numbered(db::Engine engine, const QString& columns) {
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("SELECT %1 FROM generate_series(1, ?) AS n(i)").arg(columns);
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "SELECT %1 FROM n")
        .arg(columns);
}

QString dayExpr(db::Engine engine) {
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("CAST(DATE '2024-01-01' + (i % 365) AS TIMESTAMP)");
    return QStringLiteral("datetime('2024-01-01', '+' || (i % 365) || ' days')");
}

double seconds(const std::function<void()>& work, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

void fill(db::Connection& cn, qint64 total) {
    const db::Engine e = cn.engine();
    cn.beginTrans();
    cn.execute(numbered(e, QStringLiteral("'P' || i")).prepend(QStringLiteral("INSERT INTO sto_Pos (pos) ")),
               {20});
    cn.execute(QStringLiteral("INSERT INTO pro_Catlog (catlog) VALUES ('S1'), ('S2'), ('S3')"));
    cn.execute(numbered(e, QStringLiteral("'T' || (i - 1), 1 + (i % 3), 0.5 + (i % 7) * 0.25"))
                   .prepend(QStringLiteral("INSERT INTO pro_Token (token, catlogID, unitWeight) ")),
               {100});
    cn.execute(QStringLiteral("INSERT INTO pro_OxColor (oxColor) VALUES ('C0'), ('C1'), ('C2')"));
    cn.execute(QStringLiteral("INSERT INTO pro_Metal (metal) VALUES ('M0'), ('M1')"));
    for (const Kind& k : kKinds) {
        const qint64 lines = qint64(total * k.share);
        const qint64 docs = (lines + kLinesPerDocument - 1) / kLinesPerDocument;
        cn.execute(numbered(e, QStringLiteral("'D' || i, %1, 'bench', 1, 1").arg(dayExpr(e)))
                       .prepend(QStringLiteral("INSERT INTO %1 (token, %2, madeBy, valid, visible) ")
                                    .arg(QLatin1String(k.header), QLatin1String(k.dateColumn))),
                   {docs});
        // j spreads the lines over about 5,000 stock keys; each key comes back every 5,000 lines,
        // spelled in lower case every second time and padded with a blank every third time: the
        // rebuild must fold those spellings together.
        const QString j = QStringLiteral("(i % 5000)");  // 100 codes x 50 batches
        const auto spelled = [](const char* upper, const char* lower, const QString& rest) {
            return QStringLiteral(
                       "(CASE WHEN (i / 5000) % 2 = 1 THEN '%2' ELSE '%1' END) || %3 || "
                       "(CASE WHEN (i / 5000) % 3 = 1 THEN ' ' ELSE '' END)")
                .arg(QLatin1String(upper), QLatin1String(lower), rest);
        };
        QStringList cols{QStringLiteral("mainID"), QStringLiteral("token"),     QStringLiteral("agreeNum"),
                         QStringLiteral("metal"),  QStringLiteral("branchNum"), QStringLiteral("posID")};
        QStringList vals{QStringLiteral("1 + (i - 1) / %1").arg(kLinesPerDocument),
                         spelled("T", "t", QStringLiteral("(%1 % 100)").arg(j)),
                         spelled("B", "b", QStringLiteral("(%1 / 100)").arg(j)),
                         spelled("M", "m", QStringLiteral("(%1 % 2)").arg(j)),
                         QStringLiteral("1 + i % 9"),
                         QStringLiteral("1 + %1 % 20").arg(j)};
        if (k.product) {
            cols << QStringLiteral("fixSize") << QStringLiteral("oxColor");
            vals << QStringLiteral("3 + %1 % 7").arg(j)
                 << spelled("C", "c", QStringLiteral("(%1 % 3)").arg(j));
        }
        if (k.weight) {
            cols << QStringLiteral("weight");
            vals << QStringLiteral("0.01 * (1 + i % 9)");
        }
        if (k.move) {
            cols << QStringLiteral("toPosID");
            vals << QStringLiteral("1 + (%1 + 7) % 20").arg(j);
        }
        cn.execute(numbered(e, vals.join(QStringLiteral(", ")))
                       .prepend(QStringLiteral("INSERT INTO %1 (%2) ")
                                    .arg(QLatin1String(k.lines), cols.join(QStringLiteral(", ")))),
                   {lines});
    }
    cn.commitTrans();
    // Fresh statistics for the planner; on PostgreSQL only our own tables (a plain ANALYZE warns
    // about every shared catalogue the login does not own).
    if (e == db::Engine::SQLite) {
        cn.execute(QStringLiteral("ANALYZE"));
    } else {
        for (const database::Table& t : database::tables())
            cn.execute(QStringLiteral("ANALYZE %1").arg(t.name));
    }
}

// The baseline of a rebuild: one grouped scan over the lines of the given kinds, with the same sums
// (pieces and weight, a relocation line on both its positions) and the same key normalisation, but
// without the header tests, the spellings and the names. The outer sums keep PostgreSQL's planner
// from dropping an inner one that nothing reads.
QString baseline(bool product) {
    const auto key = [](const char* column) {
        return QStringLiteral("lower(NULLIF(TRIM(%1), ''))").arg(QLatin1String(column));
    };
    const QString columns = product ? QStringLiteral("token, fixSize, oxColor, metal, agreeNum")
                                    : QStringLiteral("token, agreeNum, metal");
    QStringList parts;
    for (const Kind& k : kKinds) {
        if (k.product != product)
            continue;
        const QString weight = k.weight ? QStringLiteral("weight") : QStringLiteral("0");
        const QString line = QStringLiteral("SELECT %1, %2, %3 AS pieces, %4 AS weight FROM %5");
        if (k.move) {
            parts << line.arg(QStringLiteral("posID"), columns, QStringLiteral("-branchNum"),
                              QStringLiteral("-") + weight, QLatin1String(k.lines));
            parts << line.arg(QStringLiteral("toPosID"), columns, QStringLiteral("branchNum"), weight,
                              QLatin1String(k.lines));
        } else {
            parts << line.arg(QStringLiteral("posID"), columns, QStringLiteral("branchNum"), weight,
                              QLatin1String(k.lines));
        }
    }
    QStringList keys{QStringLiteral("posID"), key("token")};
    if (product)
        keys << QStringLiteral("COALESCE(fixSize, 0)") << key("oxColor");
    keys << key("metal") << key("agreeNum");
    return QStringLiteral(
               "SELECT count(*), SUM(pieces), SUM(weight) FROM (SELECT %1, SUM(pieces) AS pieces, "
               "SUM(weight) AS weight FROM (%2) l GROUP BY %1) g")
        .arg(keys.join(QStringLiteral(", ")), parts.join(QStringLiteral(" UNION ALL ")));
}

// The plainest aggregate over the same lines: one sum, no grouping (printed for comparison).
QString plainSum(bool product) {
    QStringList parts;
    for (const Kind& k : kKinds)
        if (k.product == product)
            parts << QStringLiteral("SELECT branchNum FROM %1").arg(QLatin1String(k.lines));
    return QStringLiteral("SELECT SUM(branchNum) FROM (%1) l").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

qint64 linesOf(bool product, qint64 total) {
    qint64 n = 0;
    for (const Kind& k : kKinds)
        if (k.product == product)
            n += qint64(total * k.share);
    return n;
}

}  // namespace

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
        fill(cn, total);
        const double fillSec = t.nsecsElapsed() / 1e9;
        std::printf("fill                      %8.3f s  %10.0f lines/s\n", fillSec, total / fillSec);

        const auto report = [&](const char* what, double sec, qint64 rows) {
            std::printf("%-25s %8.3f s  %10.0f lines/s\n", what, sec, rows / sec);
        };
        const qint64 productLines = linesOf(true, total), ingotLines = linesOf(false, total);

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

        // The balance report's detailed statement, every dimension ticked, end date after every document.
        const QString balance = QStringLiteral(
            "SELECT count(*) FROM (SELECT sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum, "
            "sum(branchNum) AS pieces, sum(calWeight) AS tonnes FROM view_stoInfo "
            "INNER JOIN sto_Pos ON view_stoInfo.posID = sto_Pos.id WHERE madeDate < ? "
            "GROUP BY sto_Pos.pos, catLog, token, fixSize, oxColor, metal, agreeNum) b");
        qint64 balanceRows = 0;
        const double bal = seconds(
            [&] {
                balanceRows = cn.scalar(balance, {QDateTime(QDate(2030, 1, 1), QTime(0, 0))}).toLongLong();
            },
            runs);
        report("balance over view_stoInfo", bal, productLines);
        std::printf("  balance rows: %lld   ratio balance / baseline: %.2f\n",
                    static_cast<long long>(balanceRows), bal / basePro);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
