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

// The bare GROUP BY of a product balance: the product lines of live documents dated before a day
// (bound as the one placeholder), joined to their headers, their signed pieces summed per position
// and key with the same key normalisation; no spellings, series or theoretical weights.
inline QString bareBalance() {
    const auto key = [](const char* column) {
        return QStringLiteral("lower(NULLIF(TRIM(%1), ''))").arg(QLatin1String(column));
    };
    QStringList parts;
    for (const test::StockDocumentKind& k : test::stockDocumentKinds()) {
        if (!k.product)
            continue;
        const QString line = QStringLiteral(
            "SELECT h.%1 AS madeDate, d.%2 AS posID, d.token, d.fixSize, d.oxColor, d.metal, d.agreeNum, "
            "%3d.branchNum AS pieces FROM %4 d INNER JOIN %5 h ON h.id = d.mainID "
            "WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1");
        const bool out = QLatin1String(k.header) == QLatin1String("sto_Out") ||
                         QLatin1String(k.header) == QLatin1String("orderForm");
        const auto part = [&](const char* pos, bool minus) {
            return line.arg(QLatin1String(k.dateColumn), QLatin1String(pos),
                            minus ? QStringLiteral("-") : QString(), QLatin1String(k.lines),
                            QLatin1String(k.header));
        };
        if (k.move)
            parts << part("posID", true) << part("toPosID", false);
        else
            parts << part("posID", out);
    }
    const QString keys =
        QStringList{QStringLiteral("posID"), key("token"), QStringLiteral("COALESCE(fixSize, 0)"),
                    key("oxColor"),          key("metal"), key("agreeNum")}
            .join(QStringLiteral(", "));
    return QStringLiteral(
               "SELECT count(*), SUM(pieces) FROM (SELECT %1, SUM(pieces) AS pieces FROM (%2) l "
               "WHERE madeDate < ? GROUP BY %1) g")
        .arg(keys, parts.join(QStringLiteral(" UNION ALL ")));
}

}  // namespace orvo::bench
