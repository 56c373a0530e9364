/*
 * Fills an empty database with a repeatable load of stock documents, generated inside the database
 * from a running number i rather than row by row from C++. One table of document kinds drives
 * everything: fillStockLines writes the shared lookup rows, then each kind's headers, then its
 * lines, and stockLinesOf works out from the same shares how many lines that gives. Every value is
 * arithmetic on i, so equal totals give equal data on SQLite and PostgreSQL.
 */
#include "tests/support/StockFixture.h"

#include "database/Schema.h"

#include <QStringList>

#include <vector>

namespace orvo::test {

namespace {

// The shares add up to 1. The flags choose the optional line columns, and the first of them also
// marks the kinds that ingotsOnly leaves out.
const std::vector<StockDocumentKind> kKinds = {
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

// The offset runs from 0 to 364 days, so i = 365 falls on 2024-01-01 again.
QString dayExpr(db::Engine engine) {
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("CAST(DATE '2024-01-01' + (i % 365) AS TIMESTAMP)");
    return QStringLiteral("datetime('2024-01-01', '+' || (i % 365) || ' days')");
}

}  // namespace

// The columns are SQL text that may use i. Write its modulo with a blank, as in "i % 7": "%7"
// would be a place marker to QString::arg.
QString numbered(db::Engine engine, const QString& columns) {
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("SELECT %1 FROM generate_series(1, ?) AS n(i)").arg(columns);
    // The count's placeholder comes after the columns' on both engines, so that values bound for
    // the columns come first whichever engine runs the statement.
    return QStringLiteral(
               "SELECT %1 FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?) "
               "SELECT i FROM s) AS n")
        .arg(columns);
}

const std::vector<StockDocumentKind>& stockDocumentKinds() {
    return kKinds;
}

// Rows are linked by computed ids, not ids read back, so the tables must be empty and number their
// rows from 1.
void fillStockLines(db::Connection& cn, qint64 total, bool ingotsOnly) {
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
    for (const StockDocumentKind& k : kKinds) {
        if (ingotsOnly && k.product)
            continue;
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
        // All parts of the key come from j, never from i alone, or a key would not return whole
        // after 5,000 lines. For j = 4237 they are T37, B42, M1 and position 18.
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
        // Seven places further round the 20 positions, so a move never ends where it began: 18
        // goes to 5.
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

// Must cut each share to whole lines just as fillStockLines does. A total of 25 gives 18 product
// and 4 ingot lines, 22 in all, so tests should count on this sum and not on the total.
qint64 stockLinesOf(bool product, qint64 total) {
    qint64 n = 0;
    for (const StockDocumentKind& k : kKinds)
        if (k.product == product)
            n += qint64(total * k.share);
    return n;
}

}  // namespace orvo::test
