#include "database/StockSql.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace orvo::database::stock {

namespace {

// A text key as the stock counts it: trimmed, an empty text read as NULL.
QString trimmed(const QString& column) {
    return QStringLiteral("NULLIF(TRIM(%1), '')").arg(column);
}

// The text by which keys compare: trimmed and in lower case.
QString folded(const QString& column) {
    return QStringLiteral("lower(%1)").arg(trimmed(column));
}

enum class Sign { Plus, Minus };

// One kind of product line joined to its live header, as signed movements at the position column
// `pos`, dated by the header's `dateColumn`. A kind without a weight column (relocations) moves
// pieces only.
QString productBranch(const QString& header, const QString& lines, const QString& dateColumn,
                      const QString& pos, bool hasWeight, Sign sign, Keys keys, const QString& only) {
    const bool raw = keys == Keys::Raw;
    const auto k = [raw](const char* column) {
        const QString c = QStringLiteral("d.") + QLatin1String(column);
        return raw ? c : trimmed(c);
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
               "  WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1 AND %11%13")
        .arg(header, lines, dateColumn, pos, k("token"), k("oxColor"), k("metal"), k("agreeNum"), s, weight,
             moves, raw ? QStringLiteral("d.fixSize") : QStringLiteral("COALESCE(d.fixSize, 0)"), only);
}

QString ingotBranch(const QString& header, const QString& lines, const QString& dateColumn,
                    const QString& pos, Sign sign, Keys keys, const QString& only) {
    const bool raw = keys == Keys::Raw;
    const auto k = [raw](const char* column) {
        const QString c = QStringLiteral("d.") + QLatin1String(column);
        return raw ? c : trimmed(c);
    };
    const QString s = sign == Sign::Minus ? QStringLiteral("-") : QString();
    return QStringLiteral(
               "SELECT h.%3 AS madeDate, d.%4 AS posID, %5 AS token, %6 AS agreeNum, "
               "%7 AS metal, %8COALESCE(d.branchNum, 0) AS branchNum, "
               "%8COALESCE(d.weight, 0) AS weight\n"
               "  FROM %2 d INNER JOIN %1 h ON h.id = d.mainID\n"
               "  WHERE h.valid = 1 AND h.visible = 1 AND d.visible = 1 "
               "AND (d.branchNum IS NOT NULL OR d.weight IS NOT NULL)%9")
        .arg(header, lines, dateColumn, pos, k("token"), k("agreeNum"), k("metal"), s, only);
}

const QString kUnion = QStringLiteral("\nUNION ALL\n");

using Stock = StockShape;

Stock productStock() {
    return productShape();
}

Stock ingotStock() {
    return ingotShape();
}

// The sums table read as movements: keys as the movements give them (Null for none), so that the
// stock is grouped from it exactly as from the lines.
QString sumsAsMovements(const Stock& s) {
    QStringList cols{QStringLiteral("NULLIF(s.posID, -1) AS posID")};
    for (const KeyColumn& k : s.keys)
        cols << QStringLiteral("NULLIF(s.%1, '') AS %1").arg(k.name);
    if (s.fixSize)
        cols << QStringLiteral("s.fixSize AS fixSize");
    cols << QStringLiteral("s.branchNum AS branchNum") << QStringLiteral("s.weight AS weight");
    return QStringLiteral("SELECT %1 FROM %2 s").arg(cols.join(QStringLiteral(", ")), s.sums);
}

// Movements summed per key as the sums table keeps it (posID, the text keys, fixSize, branchNum,
// weight, lines): first per key as stored, which is cheap, then the few sums per trimmed key.
QString encodedSums(const Stock& s, const QString& movements) {
    QStringList raw{QStringLiteral("m.posID")}, enc{QStringLiteral("COALESCE(r.posID, -1) AS posID")},
        group{QStringLiteral("COALESCE(r.posID, -1)")};
    for (const KeyColumn& k : s.keys) {
        raw << QStringLiteral("m.") + k.name;
        const QString e = QStringLiteral("COALESCE(%1, '')").arg(trimmed(QStringLiteral("r.") + k.name));
        enc << QStringLiteral("%1 AS %2").arg(e, k.name);
        group << e;
    }
    if (s.fixSize) {
        raw << QStringLiteral("m.fixSize");
        enc << QStringLiteral("COALESCE(r.fixSize, 0) AS fixSize");
        group << QStringLiteral("COALESCE(r.fixSize, 0)");
    }
    return QStringLiteral(
               "SELECT %1, SUM(r.branchNum) AS branchNum, SUM(r.weight) AS weight, SUM(r.lines) AS lines\n"
               "FROM (SELECT %2, SUM(m.branchNum) AS branchNum, SUM(m.weight) AS weight, COUNT(*) AS lines\n"
               "  FROM (\n%3\n) m GROUP BY %2) r\n"
               "GROUP BY %4")
        .arg(enc.join(QStringLiteral(", ")), raw.join(QStringLiteral(", ")), movements,
             group.join(QStringLiteral(", ")));
}

// The joins that give each row the series and unit weight of its product code key `key`, and the
// expressions that read them. The only text that differs between the engines: PostgreSQL hashes
// the small code table once; SQLite would scan it for every row, so it looks the winning code row
// up through the expression index on pro_Token instead.
struct CodeJoin {
    QString joins;
    QString catLog;
    QString unitWeight;
};

CodeJoin codeJoin(db::Engine engine, const QString& key) {
    if (engine == db::Engine::PostgreSQL)
        return {QStringLiteral("LEFT JOIN (\n%1\n) ti ON ti.token = %2").arg(productCodeInfo(), key),
                QStringLiteral("ti.catLog"), QStringLiteral("ti.unitWeight")};
    return {codeLookup(key), QStringLiteral("tc.catlog"), QStringLiteral("ti.unitWeight")};
}

// Theoretical weight of `pieces` of `fixSize` at `unitWeight` kilograms per unit length.
QString calWeight(const QString& pieces, const QString& fixSize, const QString& unitWeight) {
    return QStringLiteral("COALESCE(%1 * %2 * %3 / 1000, 0)").arg(pieces, fixSize, unitWeight);
}

// The first of several spellings: code point order, whatever collation the database was made with.
QString firstSpelling(db::Engine engine, const QString& column) {
    return engine == db::Engine::PostgreSQL ? QStringLiteral("MIN(%1 COLLATE \"C\")").arg(column)
                                            : QStringLiteral("MIN(%1)").arg(column);
}

// The statement that fills a stock table:
//   r      the sums per stored key (one pass over the lines), keys trimmed;
//   g      the sums per key, compared ignoring case, with the first spelling of each key column
//          (few rows: r is small, g smaller);
//   <key>Met   per key value, the first spelling met; <key>Entry  the live dictionary spelling.
QString fillStock(const Stock& s, db::Engine engine) {
    QStringList rawKeys{QStringLiteral("m.posID")}, rKeys{QStringLiteral("m.posID AS posID")};
    QStringList gKeys{QStringLiteral("posID")}, gGroup{QStringLiteral("posID")};
    QStringList ctes, joins, insert{QStringLiteral("posID"), QStringLiteral("posName")},
        select{QStringLiteral("g.posID"), QStringLiteral("p.pos")};
    for (const KeyColumn& k : s.keys) {
        rawKeys << QStringLiteral("m.") + k.name;
        rKeys << QStringLiteral("%1 AS %2").arg(trimmed(QStringLiteral("m.") + k.name), k.name);
        gKeys
            << QStringLiteral("lower(%1) AS %1Key, %2 AS %1First").arg(k.name, firstSpelling(engine, k.name));
        gGroup << QStringLiteral("lower(%1)").arg(k.name);
        ctes << QStringLiteral(
                    "%1Met AS (SELECT %1Key AS k, %2 AS v FROM g WHERE %1Key IS NOT NULL GROUP BY %1Key)")
                    .arg(k.name, firstSpelling(engine, k.name + QStringLiteral("First")));
        joins << QStringLiteral("LEFT JOIN %1Met ON %1Met.k = g.%1Key").arg(k.name);
        QString spelling = QStringLiteral("%1Met.v").arg(k.name);
        if (!k.dictionary.isEmpty()) {
            ctes << QStringLiteral(
                        "%1Entry AS (SELECT k, v FROM (SELECT %2 AS k, %3 AS v, ROW_NUMBER() OVER "
                        "(PARTITION BY %2 ORDER BY id DESC) AS rn FROM %4 WHERE visible = 1) e "
                        "WHERE rn = 1 AND k IS NOT NULL)")
                        .arg(k.name, folded(k.entry), trimmed(k.entry), k.dictionary);
            joins << QStringLiteral("LEFT JOIN %1Entry ON %1Entry.k = g.%1Key").arg(k.name);
            spelling = QStringLiteral("COALESCE(%1Entry.v, %2)").arg(k.name, spelling);
        }
        insert << k.name;
        select << spelling;
    }
    if (s.fixSize) {
        rawKeys << QStringLiteral("m.fixSize");
        rKeys << QStringLiteral("COALESCE(m.fixSize, 0) AS fixSize");
        gKeys << QStringLiteral("fixSize");
        gGroup << QStringLiteral("fixSize");
        insert << QStringLiteral("fixSize");
        select << QStringLiteral("g.fixSize");
    }
    insert << QStringLiteral("branchNum") << QStringLiteral("weight");
    select << QStringLiteral("g.branchNum") << QStringLiteral("g.weight");
    if (s.fixSize) {
        // Products: the series and theoretical weight of the code.
        const CodeJoin code = codeJoin(engine, QStringLiteral("g.tokenKey"));
        joins << code.joins;
        insert << QStringLiteral("catLog") << QStringLiteral("calWeight");
        select << code.catLog
               << calWeight(QStringLiteral("g.branchNum"), QStringLiteral("g.fixSize"), code.unitWeight);
    }
    const QString sums = QStringLiteral("SUM(%1branchNum) AS branchNum, SUM(%1weight) AS weight");
    return QStringLiteral(
               "WITH g AS MATERIALIZED (\n"
               "  SELECT %5, %6 FROM (\n"
               "    SELECT %1, %2\n"
               "    FROM (\n%3\n) m\n"
               "    GROUP BY %4\n"
               "  ) r\n"
               "  GROUP BY %7\n"
               "),\n"
               "%8\n"
               "INSERT INTO %9 (%10)\n"
               "SELECT %11\n"
               "FROM g\n"
               "LEFT JOIN sto_Pos p ON p.id = g.posID\n"
               "%12")
        .arg(rKeys.join(QStringLiteral(", ")), sums.arg(QStringLiteral("m.")), sumsAsMovements(s),
             rawKeys.join(QStringLiteral(", ")), gKeys.join(QStringLiteral(", ")), sums.arg(QString()),
             gGroup.join(QStringLiteral(", ")), ctes.join(QStringLiteral(",\n")), s.table,
             insert.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")),
             joins.join(QLatin1Char('\n')));
}

// A movements view: each movement `m` with its keys in the stock table's spellings, looked up per
// key value in the rebuilt table. PostgreSQL hashes one small map per key; SQLite finds each value
// through an index of the stock table that ignores letter case (as lower() does there, for A-Z).
struct SpelledKeys {
    QString joins;
    QStringList columns;  // "<spelling> AS <key>", in the order of `s.keys`
};

SpelledKeys spelledKeys(const Stock& s, db::Engine engine) {
    SpelledKeys out;
    QStringList joins;
    for (const KeyColumn& k : s.keys) {
        if (engine == db::Engine::SQLite) {
            out.columns
                << QStringLiteral(
                       "COALESCE((SELECT s.%1 FROM %2 s WHERE s.%1 = m.%1 COLLATE NOCASE LIMIT 1), m.%1) "
                       "AS %1")
                       .arg(k.name, s.table);
            continue;
        }
        joins << QStringLiteral(
                     "LEFT JOIN (SELECT lower(%1) AS k, MIN(%1) AS v FROM %2 GROUP BY lower(%1)) %1Name "
                     "ON %1Name.k = lower(m.%1)")
                     .arg(k.name, s.table);
        out.columns << QStringLiteral("COALESCE(%1Name.v, m.%1) AS %1").arg(k.name);
    }
    out.joins = joins.join(QLatin1Char('\n'));
    return out;
}

// Product movements `m` (posID, token, fixSize, oxColor, metal, agreeNum, branchNum, keys trimmed)
// with the series and theoretical weight of their code and their keys in the stock table's
// spellings; `leading` comes first in the select list ("m.madeDate AS madeDate, ").
QString spelledProductMovements(db::Engine engine, const QString& movements, const QString& leading) {
    const CodeJoin code = codeJoin(engine, QStringLiteral("lower(m.token)"));
    const SpelledKeys keys = spelledKeys(productStock(), engine);
    return QStringLiteral(
               "SELECT %10m.posID AS posID, %3 AS catLog, "
               "%5, m.fixSize AS fixSize, %6, %7, %8, m.branchNum AS branchNum, %4 AS calWeight\n"
               "FROM (\n%1\n) m\n%2\n%9")
        .arg(movements, code.joins, code.catLog,
             calWeight(QStringLiteral("m.branchNum"), QStringLiteral("m.fixSize"), code.unitWeight),
             keys.columns.at(0), keys.columns.at(1), keys.columns.at(2), keys.columns.at(3), keys.joins,
             leading)
        .trimmed();
}

// Ingot movements `m` (posID, token, agreeNum, metal, branchNum, weight, keys trimmed) with their
// keys in the stock table's spellings; `leading` comes first in the select list.
QString spelledIngotMovements(db::Engine engine, const QString& movements, const QString& leading) {
    const SpelledKeys keys = spelledKeys(ingotStock(), engine);
    return QStringLiteral(
               "SELECT %6m.posID AS posID, %2, %3, %4, "
               "m.branchNum AS branchNum, m.weight AS weight\nFROM (\n%1\n) m\n%5")
        .arg(movements, keys.columns.at(0), keys.columns.at(1), keys.columns.at(2), keys.joins, leading)
        .trimmed();
}

}  // namespace

// The movements of every live document, or of one document of `header` (its id bound once per
// branch).
QString productMovementsOf(Keys keys, const QString& header, int* branches) {
    const QString madeDate = QStringLiteral("madeDate");
    const QString posID = QStringLiteral("posID");
    struct Branch {
        const char* header;
        const char* lines;
        const char* pos;
        bool hasWeight;
        Sign sign;
    };
    static const Branch all[] = {
        {"sto_In", "sto_InDetail", "posID", true, Sign::Plus},
        {"sto_Out", "sto_OutDetail", "posID", true, Sign::Minus},
        {"sto_ProStoreChangePos", "sto_ProStoreChangeDetail", "posID", false, Sign::Minus},
        {"sto_ProStoreChangePos", "sto_ProStoreChangeDetail", "toPosID", false, Sign::Plus},
        {"orderForm", "orderDetail", "posID", true, Sign::Minus},
        {"orderBack", "orderBackDetail", "posID", true, Sign::Plus},
    };
    QStringList out;
    for (const Branch& b : all) {
        const bool one = !header.isEmpty();
        if (one && header.compare(QLatin1String(b.header), Qt::CaseInsensitive) != 0)
            continue;
        out << productBranch(QLatin1String(b.header), QLatin1String(b.lines), madeDate, QLatin1String(b.pos),
                             b.hasWeight, b.sign, keys, one ? QStringLiteral(" AND h.id = ?") : QString());
    }
    if (branches)
        *branches = int(out.size());
    return out.join(kUnion);
}

QString ingotMovementsOf(Keys keys, const QString& header, int* branches) {
    struct Branch {
        const char* header;
        const char* lines;
        const char* date;
        const char* pos;
        Sign sign;
    };
    static const Branch all[] = {
        {"ingotIn", "ingotInDetail", "inDate", "posID", Sign::Plus},
        {"ingotOut", "ingotOutDetail", "madeDate", "posID", Sign::Minus},
        {"ingotChangePos", "ingotChangePosDetail", "madeDate", "posID", Sign::Minus},
        {"ingotChangePos", "ingotChangePosDetail", "madeDate", "toPosID", Sign::Plus},
    };
    QStringList out;
    for (const Branch& b : all) {
        const bool one = !header.isEmpty();
        if (one && header.compare(QLatin1String(b.header), Qt::CaseInsensitive) != 0)
            continue;
        out << ingotBranch(QLatin1String(b.header), QLatin1String(b.lines), QLatin1String(b.date),
                           QLatin1String(b.pos), b.sign, keys,
                           one ? QStringLiteral(" AND h.id = ?") : QString());
    }
    if (branches)
        *branches = int(out.size());
    return out.join(kUnion);
}

QString productMovements(Keys keys) {
    return productMovementsOf(keys, QString(), nullptr);
}

QString ingotMovements(Keys keys) {
    return ingotMovementsOf(keys, QString(), nullptr);
}

const StockShape& productShape() {
    static const StockShape s{
        QStringLiteral("sto_proStoreInfo"),
        QStringLiteral("sto_proStoreSum"),
        {{QStringLiteral("token"), QStringLiteral("pro_Token"), QStringLiteral("token")},
         {QStringLiteral("oxColor"), QStringLiteral("pro_OxColor"), QStringLiteral("oxColor")},
         {QStringLiteral("metal"), QStringLiteral("pro_Metal"), QStringLiteral("metal")},
         {QStringLiteral("agreeNum"), {}, {}}},
        true};
    return s;
}

const StockShape& ingotShape() {
    static const StockShape s{
        QStringLiteral("sto_IngotStoreInfo"),
        QStringLiteral("sto_IngotStoreSum"),
        {{QStringLiteral("token"), {}, {}},
         {QStringLiteral("agreeNum"), {}, {}},
         {QStringLiteral("metal"), QStringLiteral("pro_Metal"), QStringLiteral("metal")}},
        false};
    return s;
}

const StockShape* shapeOf(const QString& headerTable) {
    // No table names no document (the movements' builders read an empty name as every document).
    if (headerTable.trimmed().isEmpty())
        return nullptr;
    int branches = 0;
    productMovementsOf(Keys::Raw, headerTable, &branches);
    if (branches > 0)
        return &productShape();
    ingotMovementsOf(Keys::Raw, headerTable, &branches);
    return branches > 0 ? &ingotShape() : nullptr;
}

QString documentSums(const QString& headerTable, int* placeholders) {
    *placeholders = 0;
    const StockShape* s = shapeOf(headerTable);
    if (!s)
        return {};
    const QString movements = s == &productShape() ? productMovementsOf(Keys::Raw, headerTable, placeholders)
                                                   : ingotMovementsOf(Keys::Raw, headerTable, placeholders);
    return encodedSums(*s, movements);
}

QString fillSums(const StockShape& s) {
    QStringList cols{QStringLiteral("posID")};
    for (const KeyColumn& k : s.keys)
        cols << k.name;
    if (s.fixSize)
        cols << QStringLiteral("fixSize");
    cols << QStringLiteral("branchNum") << QStringLiteral("weight") << QStringLiteral("lines");
    const QString movements = &s == &productShape() ? productMovements(Keys::Raw) : ingotMovements(Keys::Raw);
    return QStringLiteral("INSERT INTO %1 (%2)\n").arg(s.sums, cols.join(QStringLiteral(", "))) +
           encodedSums(s, movements);
}

QString codeLookup(const QString& key) {
    return QStringLiteral(
               "LEFT JOIN pro_Token ti ON ti.id = (SELECT w.id FROM pro_Token w\n"
               "    WHERE %1 = %2\n"
               "    ORDER BY COALESCE(w.visible, 0) DESC, w.id DESC LIMIT 1)\n"
               "LEFT JOIN pro_Catlog tc ON tc.id = ti.catlogID")
        .arg(folded(QStringLiteral("w.token")), key);
}

QString theoreticalWeight(const QString& pieces, const QString& fixSize) {
    return calWeight(pieces, fixSize, QStringLiteral("ti.unitWeight"));
}

QString codeKey(const QString& column) {
    return folded(column);
}

QString textKey(const QString& column) {
    return folded(column);
}

QString stockKey(const QString& column) {
    return QStringLiteral("lower(rtrim(%1))").arg(column);
}

QString keySpelling(const QString& column) {
    return trimmed(column);
}

QString trimmedKey(const QString& trimmedColumn) {
    return QStringLiteral("lower(%1)").arg(trimmedColumn);
}

QString productCodeInfo() {
    // One row per code: a live row wins over a deleted one, then the newest.
    return QStringLiteral(
               "SELECT token, catLog, unitWeight FROM (\n"
               "  SELECT %1 AS token, c.catlog AS catLog, t.unitWeight AS unitWeight,\n"
               "         ROW_NUMBER() OVER (PARTITION BY %1\n"
               "                            ORDER BY COALESCE(t.visible, 0) DESC, t.id DESC) AS rn\n"
               "  FROM pro_Token t LEFT JOIN pro_Catlog c ON c.id = t.catlogID\n"
               ") codes WHERE rn = 1 AND token IS NOT NULL")
        .arg(folded(QStringLiteral("t.token")));
}

namespace {

// The key a stock's pick-list index leads with: a product's code, an ingot's alloy.
QString pickLead(const Stock& s) {
    return s.table == productStock().table ? QStringLiteral("token") : QStringLiteral("metal");
}

}  // namespace

QStringList indexStatements(db::Engine engine) {
    QStringList out{QStringLiteral("CREATE INDEX IF NOT EXISTS ix_pro_Token_code ON pro_Token ((%1), "
                                   "(COALESCE(visible, 0)), id)")
                        .arg(folded(QStringLiteral("token")))};
    const bool pg = engine == db::Engine::PostgreSQL;
    for (const Stock& s : {productStock(), ingotStock()}) {
        QStringList key{QStringLiteral("posID")};
        for (const KeyColumn& k : s.keys) {
            // The views look a key up ignoring letter case (SQLite); the saves' refresh of their
            // rows and the narrowed pick lists look it up ignoring letter case and trailing blanks.
            if (!pg)
                out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%2 COLLATE NOCASE)")
                           .arg(s.table, k.name);
            // The pick list's index (below) leads with its first key and serves that key's lookups
            // alone: every index more costs each save a write per stock row under the write lock.
            if (k.name != pickLead(s))
                out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2_key ON %1 ((%3))")
                           .arg(s.table, k.name, stockKey(k.name));
            // The first spelling of a key among the sums.
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 ((lower(%2)), %2%3)")
                       .arg(s.sums, k.name, pg ? QStringLiteral(" COLLATE \"C\"") : QString());
            key << k.name;
        }
        // A relocation's pick list is narrowed by its source position's name.
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_posName_key ON %1 ((%2))")
                   .arg(s.table, stockKey(QStringLiteral("posName")));
        if (s.fixSize)
            key << QStringLiteral("fixSize");
        out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ix_%1_key ON %1 (%2)")
                   .arg(s.sums, key.join(QStringLiteral(", ")));
        // A save finds the sums and the stock rows of a stock row's key by these: keys compared
        // ignoring case.
        QStringList folded{QStringLiteral("posID")}, stockFolded{QStringLiteral("posID")};
        for (const KeyColumn& k : s.keys) {
            folded << QStringLiteral("(lower(%1))").arg(k.name);
            stockFolded << QLatin1Char('(') + stockKey(k.name) + QLatin1Char(')');
        }
        if (s.fixSize) {
            folded << QStringLiteral("fixSize");
            stockFolded << QStringLiteral("fixSize");
        }
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_folded ON %1 (%2)")
                   .arg(s.sums, folded.join(QStringLiteral(", ")));
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_folded ON %1 (%2)")
                   .arg(s.table, stockFolded.join(QStringLiteral(", ")));
    }
    // The pick lists of a product issue (or sales order) and of an ingot issue are narrowed by
    // all of the line's match columns at once; without statistics SQLite would take the index of
    // any one of them, often the alloy's, which nearly every row shares.
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_pick ON %1 ((%2), fixSize, (%3), (%4))")
               .arg(productStock().table, stockKey(pickLead(productStock())),
                    stockKey(QStringLiteral("oxColor")), stockKey(QStringLiteral("metal")));
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_pick ON %1 ((%2), (%3))")
               .arg(ingotStock().table, stockKey(pickLead(ingotStock())), stockKey(QStringLiteral("token")));
    // The pick lists read their first rows in their order: issues by position (an ingot's then by
    // batch), relocations by product code or ingot size.
    out << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_byPos ON %1 (posName)").arg(productStock().table)
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_byToken ON %1 (token)").arg(productStock().table)
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_byPos ON %1 (posName, agreeNum)")
               .arg(ingotStock().table)
        << QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_byToken ON %1 (token)").arg(ingotStock().table);
    return out;
}

QStringList indexNames(db::Engine engine) {
    QStringList out;
    static const QRegularExpression name(
        QStringLiteral("^CREATE (?:UNIQUE )?INDEX (?:IF NOT EXISTS )?(\\w+) "));
    for (const QString& s : indexStatements(engine))
        out << name.match(s).captured(1);
    return out;
}

QString productMovementsView(db::Engine engine) {
    // Exactly the columns the balance report reads; none of them is also a column of sto_Pos
    // except posID, which joins it.
    return spelledProductMovements(engine, productMovements(), QStringLiteral("m.madeDate AS madeDate, "));
}

namespace {

// The movements `movements` (Keys::Raw) dated before the bound day that pass `lineTest`, summed per
// position and key as the lines store them: the least a balance must read and group. Columns:
// posID, the text keys, fixSize (products), branchNum and, with `weight`, weight; then each text
// key's spelling, <key>Text (computed once per sum, never per line).
QString storedKeySums(const StockShape& s, const QString& movements, const QString& lineTest, bool weight) {
    QStringList keys{QStringLiteral("m.posID")}, texts;
    for (const KeyColumn& k : s.keys) {
        keys << QStringLiteral("m.") + k.name;
        texts << QStringLiteral(", %1 AS %2Text").arg(trimmed(QStringLiteral("m.") + k.name), k.name);
    }
    if (s.fixSize)
        keys << QStringLiteral("m.fixSize");
    QString sums = QStringLiteral("SUM(m.branchNum) AS branchNum");
    if (weight)
        sums += QStringLiteral(", SUM(m.weight) AS weight");
    return QStringLiteral(
               "SELECT %1, %2%5\n"
               "FROM (\n%3\n) m\n"
               "WHERE %4m.madeDate < ?\n"
               "GROUP BY %1")
        .arg(keys.join(QStringLiteral(", ")), sums, movements, lineTest, texts.join(QString()));
}

}  // namespace

QString productBalance(db::Engine engine) {
    // The series and the theoretical weight of each stored key's pieces, by its code: the weight is
    // linear in the pieces, so the sums of these give the stock table's weight of any grouping.
    const CodeJoin code = codeJoin(engine, trimmedKey(QStringLiteral("r.tokenText")));
    QStringList texts;
    for (const KeyColumn& k : productShape().keys)
        texts << QStringLiteral("r.%1Text AS %1Text").arg(k.name);
    return QStringLiteral(
               "SELECT r.posID AS posID, %1 AS catLog, r.token AS token, COALESCE(r.fixSize, 0) AS fixSize, "
               "r.oxColor AS oxColor, r.metal AS metal, r.agreeNum AS agreeNum, r.branchNum AS branchNum, "
               "%2 AS calWeight, %5\n"
               "FROM (\n%3\n) r\n%4")
        .arg(code.catLog,
             calWeight(QStringLiteral("r.branchNum"), QStringLiteral("COALESCE(r.fixSize, 0)"),
                       code.unitWeight),
             storedKeySums(productShape(), productMovements(Keys::Raw), {}, false), code.joins,
             texts.join(QStringLiteral(", ")));
}

BalanceSpelling balanceSpelling(db::Engine engine, const StockShape& stock, const QString& column,
                                const QString& value, const QString& key, const QString& alias) {
    // As the movements views spell a key (spelledKeys), for one grouped value.
    if (engine == db::Engine::SQLite)
        return {{},
                QStringLiteral("COALESCE((SELECT s.%1 FROM %2 s WHERE s.%1 = %3 COLLATE NOCASE LIMIT 1), %3)")
                    .arg(column, stock.table, value)};
    return {QStringLiteral("LEFT JOIN (SELECT lower(%1) AS k, MIN(%1) AS v FROM %2 GROUP BY lower(%1)) %3 "
                           "ON %3.k = %4")
                .arg(column, stock.table, alias, key),
            QStringLiteral("COALESCE(%1.v, %2)").arg(alias, value)};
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

QString ingotMovementsView(db::Engine engine) {
    return spelledIngotMovements(engine, ingotMovements(), QStringLiteral("m.madeDate AS madeDate, "));
}

QString ingotBalance(db::Engine) {
    // Movements of nothing are left out one by one, as the report always has, so that a key whose
    // movements cancel out still shows.
    return storedKeySums(ingotShape(), ingotMovements(Keys::Raw),
                         QStringLiteral("(m.weight <> 0 OR m.branchNum <> 0) AND "), true);
}

QString fillProductSums() {
    return fillSums(productShape());
}

QString fillIngotSums() {
    return fillSums(ingotShape());
}

QString fillProductStock(db::Engine engine) {
    return fillStock(productStock(), engine);
}

QString fillIngotStock(db::Engine engine) {
    return fillStock(ingotStock(), engine);
}

}  // namespace orvo::database::stock
