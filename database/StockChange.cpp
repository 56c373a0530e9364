#include "database/StockChange.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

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

// A sums row's key as one text.
QString keyId(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& v : key)
        parts << v.toString();
    return parts.join(QChar(1));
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
    if (m_cn.engine() == db::Engine::PostgreSQL) {
        // A rebuild (which holds the stock table in EXCLUSIVE mode) and this change follow each
        // other; saves of other documents go on side by side.
        m_cn.execute(QStringLiteral("LOCK TABLE %1 IN ROW EXCLUSIVE MODE").arg(m_shape->table));
        // Two changes of one document follow each other, the second noting the first's lines.
        if (headerId != 0)
            m_cn.query(QStringLiteral("SELECT id FROM %1 WHERE id = ? FOR UPDATE").arg(m_header), {headerId});
    } else {
        m_cn.execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(m_shape->sums));
    }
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

int DocumentChange::lockSpace(int textKey) const {
    // Each stock's keys first, then its text keys one column after the other.
    return (m_shape == &productShape() ? 0x4F520000 : 0x4F521000) + 1 + textKey;
}

qint32 DocumentChange::lockKey(const QString& value) {
    // FNV-1a of the UTF-8 text: the same on every workstation, whatever its platform.
    quint32 h = 2166136261u;
    for (const char c : value.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return qint32(h);
}

void DocumentChange::takeLocks(QList<Lock> locks) {
    std::sort(locks.begin(), locks.end(), [](const Lock& a, const Lock& b) {
        return a.space != b.space ? a.space < b.space : a.key < b.key;
    });
    QStringList calls;
    QVariantList params;
    for (qsizetype i = 0; i < locks.size();) {
        bool alone = false;
        qsizetype j = i;
        for (;
             j < locks.size() && locks.at(j).space == locks.at(i).space && locks.at(j).key == locks.at(i).key;
             ++j)
            alone = alone || locks.at(j).exclusive;
        // The select list is evaluated from left to right: the locks are taken in their order.
        calls << (alone ? QStringLiteral("pg_advisory_xact_lock(?, ?)")
                        : QStringLiteral("pg_advisory_xact_lock_shared(?, ?)"));
        params << locks.at(i).space << locks.at(i).key;
        i = j;
    }
    if (!calls.isEmpty())
        m_cn.query(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")), params);
}

// Each stock row's key is held alone: its sums rows and its stock rows change under that lock only.
// A text key's spelling reaches the stock rows of other keys and is read from the sums of all of
// them: each text key's value is held shared by the changes that keep the value's spellings, so
// that they run side by side and read the spelling their neighbours read, and alone by a change
// that may alter them (a value without a dictionary spelling that gains a sums row or loses one).
// Whether it does is known exactly once the keys are held.
void DocumentChange::lockKeys(const QList<Sum>& changed, const QStringList& groups,
                              const QList<QSet<QString>>& values,
                              const QList<QHash<QString, QVariant>>& entries,
                              QList<QSet<QString>>& exclusive) {
    const int textKeys = int(values.size());
    QList<Lock> locks;
    for (const QString& g : groups)
        locks << Lock{lockSpace(-1), lockKey(g), true};
    takeLocks(locks);

    bool spelledBySums = false;
    for (int i = 0; i < textKeys; ++i)
        for (const QString& v : values.at(i))
            spelledBySums = spelledBySums || entries.at(i).value(v).isNull();
    if (spelledBySums) {
        // The sums rows of the keys as they stand.
        const QStringList keyCols = keyColumns(*m_shape);
        QStringList exact;
        for (const QString& c : keyCols)
            exact << c + QStringLiteral(" = ?");
        const QString one = QLatin1Char('(') + exact.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        QStringList any;
        QVariantList params;
        for (const Sum& d : changed) {
            any << one;
            params << d.key;
        }
        const db::Recordset rs = m_cn.query(
            QStringLiteral("SELECT %1, lines FROM %2 WHERE %3")
                .arg(keyCols.join(QStringLiteral(", ")), m_shape->sums, any.join(QStringLiteral(" OR "))),
            params);
        QHash<QString, qint64> lines;
        for (const QVariantList& row : rs.visibleRows())
            lines.insert(keyId(row.mid(0, keyCols.size())), row.value(keyCols.size()).toLongLong());
        for (const Sum& d : changed) {
            const auto had = lines.constFind(keyId(d.key));
            const bool gained = had == lines.cend() && d.lines > 0;
            const bool lost = had != lines.cend() && *had + d.lines <= 0;
            if (!gained && !lost)
                continue;
            for (int i = 0; i < textKeys; ++i) {
                const QString& v = d.folded.at(i);
                if (!v.isEmpty() && entries.at(i).value(v).isNull())
                    exclusive[i].insert(v);
            }
        }
    }
    locks.clear();
    for (int i = 0; i < textKeys; ++i)
        for (const QString& v : values.at(i))
            locks << Lock{lockSpace(i), lockKey(v), exclusive.at(i).contains(v)};
    takeLocks(locks);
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

    // Only the keys whose sums move.
    QList<Sum> changed;
    for (const Sum& d : delta)
        if (d.pieces != 0 || d.lines != 0 || d.weight != 0)
            changed << d;
    if (changed.isEmpty())
        return;

    QList<Group> groups;
    QSet<QString> groupIds;
    QList<QSet<QString>> values(textKeys);  // per text key: the folded values touched
    for (const Sum& d : changed) {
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

    // Scalar subqueries, each with one placeholder, asked for every value at once: a row per value.
    const auto perValue = [this](const QStringList& subqueries, const QStringList& of) {
        QList<QVariantList> out;
        constexpr qsizetype chunk = 100;
        for (qsizetype from = 0; from < of.size(); from += chunk) {
            QStringList cells;
            QVariantList params;
            for (qsizetype j = from; j < std::min(of.size(), from + chunk); ++j)
                for (const QString& q : subqueries) {
                    cells << QLatin1Char('(') + q + QLatin1Char(')');
                    params << of.at(j);
                }
            const QVariantList row =
                m_cn.query(QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")), params)
                    .visibleRows()
                    .value(0);
            for (qsizetype j = 0; j < row.size(); j += subqueries.size())
                out << row.mid(j, subqueries.size());
        }
        return out;
    };
    QList<QStringList> valueList(textKeys);
    for (int i = 0; i < textKeys; ++i)
        valueList[i] = QStringList(values.at(i).cbegin(), values.at(i).cend());

    // The live dictionary's spelling of every text key touched (Null: none).
    QList<QHash<QString, QVariant>> entries(textKeys);
    for (int i = 0; i < textKeys; ++i) {
        const KeyColumn& k = s.keys.at(i);
        if (k.dictionary.isEmpty() || valueList.at(i).isEmpty())
            continue;
        const QList<QVariantList> found = perValue(
            {QStringLiteral("SELECT %1 FROM %2 WHERE visible = 1 AND %3 = ? ORDER BY id DESC LIMIT 1")
                 .arg(keySpelling(k.entry), k.dictionary, textKey(k.entry))},
            valueList.at(i));
        for (qsizetype j = 0; j < found.size(); ++j)
            entries[i].insert(valueList.at(i).at(j), found.at(j).value(0));
    }

    QList<QSet<QString>> exclusive(textKeys);  // the text keys held alone (PostgreSQL)
    if (pg) {
        QStringList ids;
        for (const Group& g : groups)
            ids << g.id();
        lockKeys(changed, ids, values, entries, exclusive);
    }

    // The sums, in one statement.
    QStringList rows;
    QVariantList params;
    const QString row = QLatin1Char('(') +
                        QStringList(keyCols.size() + 3, QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    for (const Sum& d : changed) {
        rows << row;
        params << d.key << d.pieces << d.weight << d.lines;
    }
    m_cn.execute(QStringLiteral(
                     "INSERT INTO %1 (%2, branchNum, weight, lines) VALUES %3 ON CONFLICT (%2) DO UPDATE SET "
                     "branchNum = %1.branchNum + excluded.branchNum, weight = %1.weight + excluded.weight, "
                     "lines = %1.lines + excluded.lines")
                     .arg(s.sums, keyCols.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
                 params);
    QStringList exact;
    for (const QString& c : keyCols)
        exact << c + QStringLiteral(" = ?");
    const QString dropEmpty = QStringLiteral("DELETE FROM %1 WHERE %2 AND lines <= 0")
                                  .arg(s.sums, exact.join(QStringLiteral(" AND ")));
    for (const Sum& d : changed)
        if (d.lines < 0)
            m_cn.execute(dropEmpty, d.key);

    // The spelling of every text key touched: the live dictionary's, else the first of the sums;
    // beside it the spelling a stock row of the key shows now.
    QList<QHash<QString, QVariant>> spelling(textKeys);
    for (int i = 0; i < textKeys; ++i) {
        const KeyColumn& k = s.keys.at(i);
        const QStringList asked{QStringLiteral("SELECT MIN(%1%2) FROM %3 WHERE lower(%1) = ?")
                                    .arg(k.name, pg ? QStringLiteral(" COLLATE \"C\"") : QString(), s.sums),
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                    .arg(k.name, s.table, foldedEquals(engine, k.name))};
        const QString respell = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                    .arg(s.table, k.name, foldedEquals(engine, k.name));
        const QList<QVariantList> found = perValue(asked, valueList.at(i));
        for (qsizetype j = 0; j < found.size(); ++j) {
            const QString& value = valueList.at(i).at(j);
            QVariant v = entries.at(i).value(value);
            if (v.isNull())
                v = found.at(j).value(0);
            // Every stock row of a key shows one spelling: when it changed, all of them change.
            QVariant now = v.isNull() ? QVariant() : found.at(j).value(1);
            if (!now.isNull() && now.toString() != v.toString() && pg && !exclusive.at(i).contains(value)) {
                // Rows of other keys change too: only with the key held alone (rare: after a
                // dictionary's spelling changed), and read again then.
                takeLocks({{lockSpace(i), lockKey(value), true}});
                exclusive[i].insert(value);
                const QVariantList again = perValue(asked, {value}).value(0);
                v = entries.at(i).value(value);
                if (v.isNull())
                    v = again.value(0);
                now = v.isNull() ? QVariant() : again.value(1);
            }
            spelling[i].insert(value, v);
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
    QStringList extraSelect;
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
    const QString select =
        QStringLiteral(
            "SELECT g.posID, p.pos, %1, %2\n"
            "FROM (SELECT NULLIF(MIN(s.posID), -1) AS posID, %3SUM(s.branchNum) AS branchNum, "
            "SUM(s.weight) AS weight, COUNT(*) AS n FROM %4 s WHERE %5) g\n"
            "LEFT JOIN sto_Pos p ON p.id = g.posID%6\n"
            "WHERE g.n > 0")
            .arg(spelled.join(QStringLiteral(", ")), extraSelect.join(QStringLiteral(", ")), fixSizeSum,
                 s.sums, sumsWhere.join(QStringLiteral(" AND ")), joins);
    // Every touched key's rows out in one statement, and in again from the sums key by key (one
    // statement for all of them would be planned anew, at length, on each save).
    QStringList drop;
    QVariantList dropParams;
    QList<QVariantList> fills;
    for (const Group& g : groups) {
        QStringList where;
        if (g.posID.toInt() == -1) {
            where << QStringLiteral("posID IS NULL");
        } else {
            where << QStringLiteral("posID = ?");
            dropParams << g.posID;
        }
        for (int i = 0; i < textKeys; ++i) {
            if (g.folded.at(i).isEmpty()) {
                where << s.keys.at(i).name + QStringLiteral(" IS NULL");
            } else {
                where << foldedEquals(engine, s.keys.at(i).name);
                dropParams << g.folded.at(i);
            }
        }
        if (s.fixSize) {
            where << QStringLiteral("fixSize = ?");
            dropParams << g.fixSize;
        }
        drop << QLatin1Char('(') + where.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        QVariantList fillParams;
        for (int i = 0; i < textKeys; ++i)
            fillParams << (g.folded.at(i).isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                    : spelling.at(i).value(g.folded.at(i)));
        fillParams << g.posID;
        for (const QString& f : g.folded)
            fillParams << f;
        if (s.fixSize)
            fillParams << g.fixSize << g.folded.at(0);
        fills << fillParams;
    }
    m_cn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(s.table, drop.join(QStringLiteral(" OR "))),
                 dropParams);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2)\n%3").arg(s.table, columns.join(QStringLiteral(", ")), select);
    for (const QVariantList& fillParams : fills)
        m_cn.execute(insert, fillParams);
}

}  // namespace orvo::database::stock
