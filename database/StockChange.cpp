#include "database/StockChange.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace orvo::database::stock {

namespace {

// The columns of the sums table that make its key, in the order documentSums() gives them.
QStringList keyColumns(const StockShape& s) {
    QStringList out{QStringLiteral("posID")};
    for (const KeyColumn& k : s.keys)
        out << k.name;
    if (s.fixSize)
        out << QStringLiteral("fixSize");
    return out;
}

// A stock row's key: the position (-1 for none), each text key folded ('' for none), the cut length.
struct Group {
    QVariant posID;
    QStringList folded;
    QVariant fixSize;
    QString id() const {
        return posID.toString() + QChar(1) + folded.join(QChar(1)) + QChar(1) + fixSize.toString();
    }
};

// "col = <folded key>" on a stock table, as its index on the key serves it.
QString foldedEquals(db::Engine, const QString& column) {
    return stockKey(column) + QStringLiteral(" = ?");
}

}  // namespace

DocumentChange::DocumentChange(db::Connection& cn, const QString& headerTable, qint64 headerId)
    : m_cn(cn), m_header(headerTable), m_shape(shapeOf(headerTable)) {
    if (!m_shape)
        return;
    if (!m_cn.inTransaction())
        throw std::logic_error("a stock change runs inside its transaction");
    if (m_cn.engine() == db::Engine::PostgreSQL)
        m_cn.execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(m_shape->table));
    else
        m_cn.execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(m_shape->sums));
    if (headerId != 0)
        m_before = read(headerId);
}

QList<DocumentChange::Sum> DocumentChange::read(qint64 headerId) {
    int placeholders = 0;
    const QString sums = documentSums(m_header, &placeholders);
    QVariantList params;
    for (int i = 0; i < placeholders; ++i)
        params << headerId;
    const int keys = int(keyColumns(*m_shape).size());
    // Each key's texts also folded by the database, as the rebuild compares them.
    QStringList folded;
    for (const KeyColumn& k : m_shape->keys)
        folded << QStringLiteral("lower(e.%1)").arg(k.name);
    QList<Sum> out;
    db::Recordset rs = m_cn.query(
        QStringLiteral("SELECT e.*, %1 FROM (\n%2\n) e").arg(folded.join(QStringLiteral(", ")), sums),
        params);
    for (const QVariantList& row : rs.visibleRows()) {
        Sum s;
        s.key = row.mid(0, keys);
        s.pieces = row.at(keys).toLongLong();
        s.weight = row.at(keys + 1).toDouble();
        s.lines = row.at(keys + 2).toLongLong();
        for (int i = keys + 3; i < row.size(); ++i)
            s.folded << row.at(i).toString();
        out << s;
    }
    return out;
}

void DocumentChange::apply(qint64 headerId) {
    if (!m_shape)
        return;
    const StockShape& s = *m_shape;
    const db::Engine engine = m_cn.engine();
    const bool pg = engine == db::Engine::PostgreSQL;
    const QStringList keyCols = keyColumns(s);
    const int textKeys = int(s.keys.size());

    // The difference per key: what the document makes now less what it made before.
    QList<Sum> delta;
    QHash<QString, int> at;
    const auto keyId = [](const QVariantList& key) {
        QStringList parts;
        for (const QVariant& v : key)
            parts << v.toString();
        return parts.join(QChar(1));
    };
    const auto add = [&](const Sum& sum, int sign) {
        const QString id = keyId(sum.key);
        auto it = at.find(id);
        if (it == at.end()) {
            it = at.insert(id, int(delta.size()));
            delta << Sum{sum.key, sum.folded, 0, 0, 0};
        }
        Sum& d = delta[*it];
        d.pieces += sign * sum.pieces;
        d.weight += sign * sum.weight;
        d.lines += sign * sum.lines;
    };
    for (const Sum& b : m_before)
        add(b, -1);
    const QList<Sum> after = headerId != 0 ? read(headerId) : QList<Sum>();
    m_before = after;
    for (const Sum& a : after)
        add(a, +1);

    const QString upsert =
        QStringLiteral(
            "INSERT INTO %1 (%2, branchNum, weight, lines) VALUES (%3) ON CONFLICT (%2) DO UPDATE SET "
            "branchNum = %1.branchNum + excluded.branchNum, weight = %1.weight + excluded.weight, "
            "lines = %1.lines + excluded.lines")
            .arg(s.sums, keyCols.join(QStringLiteral(", ")),
                 QStringList(keyCols.size() + 3, QStringLiteral("?")).join(QStringLiteral(", ")));
    QStringList exact;
    for (const QString& c : keyCols)
        exact << c + QStringLiteral(" = ?");
    const QString dropEmpty = QStringLiteral("DELETE FROM %1 WHERE %2 AND lines <= 0")
                                  .arg(s.sums, exact.join(QStringLiteral(" AND ")));

    QList<Group> groups;
    QSet<QString> groupIds;
    QList<QSet<QString>> values(textKeys);  // per text key: the folded values touched
    for (const Sum& d : delta) {
        if (d.pieces == 0 && d.lines == 0 && d.weight == 0)
            continue;
        QVariantList params = d.key;
        params << d.pieces << d.weight << d.lines;
        m_cn.execute(upsert, params);
        if (d.lines < 0)
            m_cn.execute(dropEmpty, d.key);
        Group g;
        g.posID = d.key.at(0);
        g.folded = d.folded;
        for (int i = 0; i < textKeys; ++i)
            if (!g.folded.at(i).isEmpty())
                values[i].insert(g.folded.at(i));
        g.fixSize = s.fixSize ? d.key.at(textKeys + 1) : QVariant();
        if (!groupIds.contains(g.id())) {
            groupIds.insert(g.id());
            groups << g;
        }
    }
    if (groups.isEmpty())
        return;

    // The spelling of every text key touched: the live dictionary's, else the first of the sums.
    QList<QHash<QString, QVariant>> spelling(textKeys);
    for (int i = 0; i < textKeys; ++i) {
        const KeyColumn& k = s.keys.at(i);
        const QString first = QStringLiteral("SELECT MIN(%1%2) FROM %3 WHERE lower(%1) = ?")
                                  .arg(k.name, pg ? QStringLiteral(" COLLATE \"C\"") : QString(), s.sums);
        const QString entry =
            k.dictionary.isEmpty()
                ? QString()
                : QStringLiteral("SELECT %1 FROM %2 WHERE visible = 1 AND %3 = ? ORDER BY id DESC LIMIT 1")
                      .arg(keySpelling(k.entry), k.dictionary, textKey(k.entry));
        const QString shown = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                  .arg(k.name, s.table, foldedEquals(engine, k.name));
        const QString respell = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                    .arg(s.table, k.name, foldedEquals(engine, k.name));
        for (const QString& value : values.at(i)) {
            QVariant v;
            if (!entry.isEmpty())
                v = m_cn.scalar(entry, {value});
            if (v.isNull())
                v = m_cn.scalar(first, {value});
            spelling[i].insert(value, v);
            // Every stock row of a key shows one spelling: when it changed, all of them change.
            if (v.isNull())
                continue;
            const QVariant now = m_cn.scalar(shown, {value});
            if (!now.isNull() && now.toString() != v.toString())
                m_cn.execute(respell, {v, value});
        }
    }

    // The stock rows of the touched keys, anew from the sums.
    QStringList spelled, columns{QStringLiteral("posID"), QStringLiteral("posName")};
    for (const KeyColumn& k : s.keys) {
        spelled << QStringLiteral("CAST(? AS VARCHAR(50))");
        columns << k.name;
    }
    QStringList sumsWhere{QStringLiteral("s.posID = ?")};
    for (const KeyColumn& k : s.keys)
        sumsWhere << QStringLiteral("lower(s.%1) = ?").arg(k.name);
    QStringList extraSelect, extraColumns;
    QString joins, fixSizeSum;
    if (s.fixSize) {
        sumsWhere << QStringLiteral("s.fixSize = ?");
        columns << QStringLiteral("fixSize");
        extraSelect << QStringLiteral("g.fixSize");
        fixSizeSum = QStringLiteral("MIN(s.fixSize) AS fixSize, ");
        joins = QLatin1Char('\n') + codeLookup(QStringLiteral("?"));
    }
    columns << QStringLiteral("branchNum") << QStringLiteral("weight");
    extraSelect << QStringLiteral("g.branchNum") << QStringLiteral("g.weight");
    if (s.fixSize) {
        columns << QStringLiteral("catLog") << QStringLiteral("calWeight");
        extraSelect << QStringLiteral("tc.catlog")
                    << theoreticalWeight(QStringLiteral("g.branchNum"), QStringLiteral("g.fixSize"));
    }
    const QString insert =
        QStringLiteral(
            "INSERT INTO %1 (%2)\n"
            "SELECT g.posID, p.pos, %3, %4\n"
            "FROM (SELECT NULLIF(MIN(s.posID), -1) AS posID, %5SUM(s.branchNum) AS branchNum, "
            "SUM(s.weight) AS weight, COUNT(*) AS n FROM %6 s WHERE %7) g\n"
            "LEFT JOIN sto_Pos p ON p.id = g.posID%8\n"
            "WHERE g.n > 0")
            .arg(s.table, columns.join(QStringLiteral(", ")), spelled.join(QStringLiteral(", ")),
                 extraSelect.join(QStringLiteral(", ")), fixSizeSum, s.sums,
                 sumsWhere.join(QStringLiteral(" AND ")), joins);
    for (const Group& g : groups) {
        QStringList where;
        QVariantList whereParams;
        if (g.posID.toInt() == -1) {
            where << QStringLiteral("posID IS NULL");
        } else {
            where << QStringLiteral("posID = ?");
            whereParams << g.posID;
        }
        for (int i = 0; i < textKeys; ++i) {
            if (g.folded.at(i).isEmpty()) {
                where << s.keys.at(i).name + QStringLiteral(" IS NULL");
            } else {
                where << foldedEquals(engine, s.keys.at(i).name);
                whereParams << g.folded.at(i);
            }
        }
        if (s.fixSize) {
            where << QStringLiteral("fixSize = ?");
            whereParams << g.fixSize;
        }
        m_cn.execute(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(s.table, where.join(QStringLiteral(" AND "))),
            whereParams);
        QVariantList params;
        for (int i = 0; i < textKeys; ++i)
            params << (g.folded.at(i).isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                : spelling.at(i).value(g.folded.at(i)));
        params << g.posID;
        for (const QString& f : g.folded)
            params << f;
        if (s.fixSize)
            params << g.fixSize << g.folded.at(0);
        m_cn.execute(insert, params);
    }
}

}  // namespace orvo::database::stock
