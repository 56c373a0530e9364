#pragma once
// The floors the stock benchmarks compare with: one grouped scan over the document lines of the
// stock fixture (tests/support/StockFixture.h) doing the sums a rebuild does, and one plain sum.
#include "tests/support/StockFixture.h"

#include <QString>
#include <QStringList>

namespace orvo::bench {

// The baseline of a rebuild: one grouped scan over the lines of the given kinds, with the same sums
// (pieces and weight, a relocation line on both its positions) and the same key normalisation, but
// without the header tests, the spellings and the names. The outer sums keep PostgreSQL's planner
// from dropping an inner one that nothing reads.
inline QString baseline(bool product) {
    const auto key = [](const char* column) {
        return QStringLiteral("lower(NULLIF(TRIM(%1), ''))").arg(QLatin1String(column));
    };
    const QString columns = product ? QStringLiteral("token, fixSize, oxColor, metal, agreeNum")
                                    : QStringLiteral("token, agreeNum, metal");
    QStringList parts;
    for (const test::StockDocumentKind& k : test::stockDocumentKinds()) {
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
inline QString plainSum(bool product) {
    QStringList parts;
    for (const test::StockDocumentKind& k : test::stockDocumentKinds())
        if (k.product == product)
            parts << QStringLiteral("SELECT branchNum FROM %1").arg(QLatin1String(k.lines));
    return QStringLiteral("SELECT SUM(branchNum) FROM (%1) l").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// The floor of a balance: the lines of live documents (product or ingot) dated before a day (bound
// as the one placeholder), joined to their headers, their signed pieces (and, for ingots, weight)
// summed per position and key as the lines store them: no trimming or folding of keys, no
// spellings, series or theoretical weights. The least a balance must read and group.
inline QString bareBalance(bool product = true) {
    QStringList parts;
    const QString keys = product ? QStringLiteral("token, fixSize, oxColor, metal, agreeNum")
                                 : QStringLiteral("token, agreeNum, metal");
    for (const test::StockDocumentKind& k : test::stockDocumentKinds()) {
        if (k.product != product)
            continue;
        const QString line = QStringLiteral(
            "SELECT h.%1 AS madeDate, d.%2 AS posID, %3, %4d.branchNum AS pieces%5 "
            "FROM %6 d INNER JOIN %7 h ON h.id = d.mainID "
            "WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1");
        const bool out = QLatin1String(k.header) == QLatin1String("sto_Out") ||
                         QLatin1String(k.header) == QLatin1String("orderForm") ||
                         QLatin1String(k.header) == QLatin1String("ingotOut");
        QStringList keyColumns;
        for (const QString& c : keys.split(QStringLiteral(", ")))
            keyColumns << QStringLiteral("d.") + c;
        const auto part = [&](const char* pos, bool minus) {
            const QString sign = minus ? QStringLiteral("-") : QString();
            return line.arg(QLatin1String(k.dateColumn), QLatin1String(pos),
                            keyColumns.join(QStringLiteral(", ")), sign,
                            product    ? QString()
                            : k.weight ? QStringLiteral(", %1d.weight AS weight").arg(sign)
                                       : QStringLiteral(", 0 AS weight"),
                            QLatin1String(k.lines), QLatin1String(k.header));
        };
        if (k.move)
            parts << part("posID", true) << part("toPosID", false);
        else
            parts << part("posID", out);
    }
    const QString sums = product ? QStringLiteral("SUM(pieces) AS pieces")
                                 : QStringLiteral("SUM(pieces) AS pieces, SUM(weight) AS weight");
    return QStringLiteral(
               "SELECT count(*), SUM(pieces)%4 FROM (SELECT posID, %1, %2 FROM (%3) l "
               "WHERE madeDate < ? GROUP BY posID, %1) g")
        .arg(keys, sums, parts.join(QStringLiteral(" UNION ALL ")),
             product ? QString() : QStringLiteral(", SUM(weight)"));
}

}  // namespace orvo::bench
