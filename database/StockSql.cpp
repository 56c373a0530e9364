#include "database/StockSql.h"

#include <QStringList>

namespace orvo::database::stock {

namespace {

// A text key as the stock counts it.
QString key(const QString& column) {
    return QStringLiteral("NULLIF(TRIM(%1), '')").arg(column);
}

enum class Sign { Plus, Minus };

// One kind of product line joined to its live header, as signed movements at the position column
// `pos`, dated by the header's `dateColumn`. A kind without a weight column (relocations) moves
// pieces only.
QString productBranch(const QString& header, const QString& lines, const QString& dateColumn,
                      const QString& pos, bool hasWeight, Sign sign, Keys keys) {
    const bool raw = keys == Keys::Raw;
    const auto k = [raw](const char* column) {
        const QString c = QStringLiteral("d.") + QLatin1String(column);
        return raw ? c : key(c);
    };
    const QString s = sign == Sign::Minus ? QStringLiteral("-") : QString();
    const QString weight = hasWeight ? QStringLiteral("%1COALESCE(d.weight, 0)").arg(s)
                                     : QStringLiteral("CAST(0 AS DOUBLE PRECISION)");
    const QString moves = hasWeight ? QStringLiteral("(d.branchNum IS NOT NULL OR d.weight IS NOT NULL)")
                                    : QStringLiteral("d.branchNum IS NOT NULL");
    return QStringLiteral(
               "SELECT h.%3 AS madeDate, d.%4 AS posID, %5 AS token, "
               "%12 AS fixSize, %6 AS oxColor, %7 AS metal, %8 AS agreeNum, "
               "%9COALESCE(d.branchNum, 0) AS branchNum, %10 AS weight\n"
               "  FROM %2 d INNER JOIN %1 h ON h.id = d.mainID\n"
               "  WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1 AND %11")
        .arg(header, lines, dateColumn, pos, k("token"), k("oxColor"), k("metal"), k("agreeNum"), s, weight,
             moves, raw ? QStringLiteral("d.fixSize") : QStringLiteral("COALESCE(d.fixSize, 0)"));
}

QString ingotBranch(const QString& header, const QString& lines, const QString& dateColumn,
                    const QString& pos, Sign sign, Keys keys) {
    const bool raw = keys == Keys::Raw;
    const auto k = [raw](const char* column) {
        const QString c = QStringLiteral("d.") + QLatin1String(column);
        return raw ? c : key(c);
    };
    const QString s = sign == Sign::Minus ? QStringLiteral("-") : QString();
    return QStringLiteral(
               "SELECT h.%3 AS madeDate, d.%4 AS posID, %5 AS token, %6 AS agreeNum, "
               "%7 AS metal, %8COALESCE(d.branchNum, 0) AS branchNum, "
               "%8COALESCE(d.weight, 0) AS weight\n"
               "  FROM %2 d INNER JOIN %1 h ON h.id = d.mainID\n"
               "  WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1 "
               "AND (d.branchNum IS NOT NULL OR d.weight IS NOT NULL)")
        .arg(header, lines, dateColumn, pos, k("token"), k("agreeNum"), k("metal"), s);
}

const QString kUnion = QStringLiteral("\nUNION ALL\n");

// The joins that give each row the series and unit weight of its normalised product code `token`,
// and the expressions that read them. The only text that differs between the engines: PostgreSQL
// hashes the small code table once; SQLite would scan it for every row, so it looks the winning
// code row up through the expression index on pro_Token instead.
struct CodeJoin {
    QString joins;
    QString catLog;
    QString unitWeight;
};

CodeJoin codeJoin(db::Engine engine, const QString& token) {
    if (engine == db::Engine::PostgreSQL)
        return {QStringLiteral("LEFT JOIN (\n%1\n) ti ON ti.token = %2").arg(productCodeInfo(), token),
                QStringLiteral("ti.catLog"), QStringLiteral("ti.unitWeight")};
    return {QStringLiteral("LEFT JOIN pro_Token ti ON ti.id = (SELECT w.id FROM pro_Token w\n"
                           "    WHERE NULLIF(TRIM(w.token), '') = %1\n"
                           "    ORDER BY COALESCE(w.visible, 0) DESC, w.id DESC LIMIT 1)\n"
                           "LEFT JOIN pro_Catlog tc ON tc.id = ti.catlogID")
                .arg(token),
            QStringLiteral("tc.catlog"), QStringLiteral("ti.unitWeight")};
}

// Theoretical weight of `pieces` of `fixSize` at `unitWeight` kilograms per unit length.
QString calWeight(const QString& pieces, const QString& fixSize, const QString& unitWeight) {
    return QStringLiteral("COALESCE(%1 * %2 * %3 / 1000, 0)").arg(pieces, fixSize, unitWeight);
}

}  // namespace

QString productMovements(Keys keys) {
    const QString madeDate = QStringLiteral("madeDate");
    const QString posID = QStringLiteral("posID");
    return QStringList{
        productBranch(QStringLiteral("sto_In"), QStringLiteral("sto_InDetail"), madeDate, posID, true,
                      Sign::Plus, keys),
        productBranch(QStringLiteral("sto_Out"), QStringLiteral("sto_OutDetail"), madeDate, posID, true,
                      Sign::Minus, keys),
        productBranch(QStringLiteral("sto_ProStoreChangePos"), QStringLiteral("sto_ProStoreChangeDetail"),
                      madeDate, posID, false, Sign::Minus, keys),
        productBranch(QStringLiteral("sto_ProStoreChangePos"), QStringLiteral("sto_ProStoreChangeDetail"),
                      madeDate, QStringLiteral("toPosID"), false, Sign::Plus, keys),
        productBranch(QStringLiteral("orderForm"), QStringLiteral("orderDetail"), madeDate, posID, true,
                      Sign::Minus, keys),
        productBranch(QStringLiteral("orderBack"), QStringLiteral("orderBackDetail"), madeDate, posID, true,
                      Sign::Plus, keys),
    }
        .join(kUnion);
}

QString ingotMovements(Keys keys) {
    const QString madeDate = QStringLiteral("madeDate");
    const QString posID = QStringLiteral("posID");
    return QStringList{
        ingotBranch(QStringLiteral("ingotIn"), QStringLiteral("ingotInDetail"), QStringLiteral("inDate"),
                    posID, Sign::Plus, keys),
        ingotBranch(QStringLiteral("ingotOut"), QStringLiteral("ingotOutDetail"), madeDate, posID,
                    Sign::Minus, keys),
        ingotBranch(QStringLiteral("ingotChangePos"), QStringLiteral("ingotChangePosDetail"), madeDate, posID,
                    Sign::Minus, keys),
        ingotBranch(QStringLiteral("ingotChangePos"), QStringLiteral("ingotChangePosDetail"), madeDate,
                    QStringLiteral("toPosID"), Sign::Plus, keys),
    }
        .join(kUnion);
}

QString productCodeInfo() {
    // One row per code: a live row wins over a deleted one, then the newest.
    return QStringLiteral(
        "SELECT token, catLog, unitWeight FROM (\n"
        "  SELECT NULLIF(TRIM(t.token), '') AS token, c.catlog AS catLog, t.unitWeight AS unitWeight,\n"
        "         ROW_NUMBER() OVER (PARTITION BY NULLIF(TRIM(t.token), '')\n"
        "                            ORDER BY COALESCE(t.visible, 0) DESC, t.id DESC) AS rn\n"
        "  FROM pro_Token t LEFT JOIN pro_Catlog c ON c.id = t.catlogID\n"
        ") codes WHERE rn = 1 AND token IS NOT NULL");
}

QString productCodeIndex() {
    return QStringLiteral(
        "CREATE INDEX ix_pro_Token_code ON pro_Token "
        "((NULLIF(TRIM(token), '')), (COALESCE(visible, 0)), id)");
}

QString productMovementsView(db::Engine engine) {
    // Exactly the columns the balance report reads; none of them is also a column of sto_Pos
    // except posID, which joins it.
    const CodeJoin code = codeJoin(engine, QStringLiteral("m.token"));
    return QStringLiteral(
               "SELECT m.madeDate AS madeDate, m.posID AS posID, %3 AS catLog, "
               "m.token AS token, m.fixSize AS fixSize, m.oxColor AS oxColor, m.metal AS metal, "
               "m.agreeNum AS agreeNum, m.branchNum AS branchNum, %4 AS calWeight\n"
               "FROM (\n%1\n) m\n%2")
        .arg(productMovements(), code.joins, code.catLog,
             calWeight(QStringLiteral("m.branchNum"), QStringLiteral("m.fixSize"), code.unitWeight));
}

QString totalWeightView() {
    const auto sum = [](const char* table) {
        return QStringLiteral("(SELECT SUM(totalWeight) FROM %1 WHERE valid = 1 AND visible = 1)")
            .arg(QLatin1String(table));
    };
    const QString in = sum("sto_In"), out = sum("sto_Out"), sale = sum("orderForm"), back = sum("orderBack");
    return QStringLiteral(
               "SELECT %1 AS \"入库总重(t)\", %2 AS \"出库总重(t)\", %3 AS \"销售总重(t)\", "
               "%4 AS \"退货总重(t)\",\n"
               "  COALESCE(%1, 0) - COALESCE(%2, 0) - COALESCE(%3, 0) + COALESCE(%4, 0) "
               "AS \"合计重量(t)\"")
        .arg(in, out, sale, back);
}

QString ingotMovementsView() {
    return QStringLiteral(
               "SELECT m.madeDate AS madeDate, m.posID AS posID, m.token AS token, "
               "m.agreeNum AS agreeNum, m.metal AS metal, m.branchNum AS branchNum, "
               "m.weight AS weight\nFROM (\n%1\n) m")
        .arg(ingotMovements());
}

QString fillProductStock(db::Engine engine) {
    const CodeJoin code = codeJoin(engine, QStringLiteral("g.token"));
    // Sums per stored key first (one pass over the lines), then per normalised key.
    return QStringLiteral(
               "INSERT INTO sto_proStoreInfo (posID, posName, catLog, token, fixSize, oxColor, "
               "metal, agreeNum, branchNum, weight, calWeight)\n"
               "SELECT g.posID, p.pos, %8, g.token, g.fixSize, g.oxColor, g.metal, "
               "g.agreeNum, g.branchNum, g.weight, %3\n"
               "FROM (\n"
               "  SELECT posID, %4 AS token, COALESCE(fixSize, 0) AS fixSize, %5 AS oxColor, "
               "%6 AS metal, %7 AS agreeNum, SUM(branchNum) AS branchNum, SUM(weight) AS weight\n"
               "  FROM (\n"
               "    SELECT posID, token, fixSize, oxColor, metal, agreeNum, "
               "SUM(branchNum) AS branchNum, SUM(weight) AS weight\n"
               "    FROM (\n%1\n) m\n"
               "    GROUP BY posID, token, fixSize, oxColor, metal, agreeNum\n"
               "  ) r\n"
               "  GROUP BY posID, %4, COALESCE(fixSize, 0), %5, %6, %7\n"
               ") g\n"
               "LEFT JOIN sto_Pos p ON p.id = g.posID\n"
               "%2")
        .arg(productMovements(Keys::Raw), code.joins,
             calWeight(QStringLiteral("g.branchNum"), QStringLiteral("g.fixSize"), code.unitWeight),
             key(QStringLiteral("token")), key(QStringLiteral("oxColor")), key(QStringLiteral("metal")),
             key(QStringLiteral("agreeNum")), code.catLog);
}

QString fillIngotStock() {
    return QStringLiteral(
               "INSERT INTO sto_IngotStoreInfo (token, agreeNum, metal, posID, posName, "
               "branchNum, weight)\n"
               "SELECT g.token, g.agreeNum, g.metal, g.posID, p.pos, g.branchNum, g.weight\n"
               "FROM (\n"
               "  SELECT %2 AS token, %3 AS agreeNum, %4 AS metal, posID, "
               "SUM(branchNum) AS branchNum, SUM(weight) AS weight\n"
               "  FROM (\n"
               "    SELECT token, agreeNum, metal, posID, SUM(branchNum) AS branchNum, "
               "SUM(weight) AS weight\n"
               "    FROM (\n%1\n) m\n"
               "    GROUP BY token, agreeNum, metal, posID\n"
               "  ) r\n"
               "  GROUP BY %2, %3, %4, posID\n"
               ") g\n"
               "LEFT JOIN sto_Pos p ON p.id = g.posID")
        .arg(ingotMovements(Keys::Raw), key(QStringLiteral("token")), key(QStringLiteral("agreeNum")),
             key(QStringLiteral("metal")));
}

}  // namespace orvo::database::stock
