#include "database/StockChange.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>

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

// A stock row's key as one text, compared exactly: the position (-1 for none), each text key folded
// ('' for none), the cut length (Null for a stock without one).
QString groupKey(const QVariant& posID, const QVariantList& folded, const QVariant& fixSize) {
    QStringList parts{QString::number(posID.toLongLong())};
    for (const QVariant& f : folded)
        parts << f.toString();
    parts << (fixSize.isNull() ? QString() : QString::number(fixSize.toDouble(), 'g', 17));
    return parts.join(QChar(1));
}

QString groupKey(const QVariant& posID, const QStringList& folded, const QVariant& fixSize) {
    QVariantList f;
    for (const QString& t : folded)
        f << t;
    return groupKey(posID, f, fixSize);
}

// "col = <folded key>" on a stock table, as its index on the key serves it.
QString foldedEquals(db::Engine, const QString& column) {
    return stockKey(column) + QStringLiteral(" = ?");
}

// A value of a VALUES list. PostgreSQL needs its type; on SQLite a value typed so would give the
// comparisons with the indexed key expressions (which have none) its type, and no index of them
// would serve them.
QString typed(bool pg, const QString& type) {
    return pg ? QStringLiteral("CAST(? AS %1)").arg(type) : QStringLiteral("?");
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
        // Two changes of one document follow each other, the second noting the first's lines. The
        // change's statements keep one plan each, made at their first run: they find every row
        // through an index whatever the values, and planning them anew on each save (as the
        // server does for statements it cannot judge) costs more than running them.
        m_cn.query(headerId != 0
                       ? QStringLiteral("SELECT id, set_config('plan_cache_mode', 'force_generic_plan', "
                                        "true) FROM %1 WHERE id = ? FOR UPDATE")
                             .arg(m_header)
                       : QStringLiteral("SELECT set_config('plan_cache_mode', 'force_generic_plan', true)"),
                   headerId != 0 ? QVariantList{headerId} : QVariantList{});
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

// The spellings of every text key value a change touches, in one statement: per key column its
// values joined to the live dictionary's spelling, the first spelling of the sums (code point
// order) and the spelling a stock row of the value shows now.
QList<QHash<QString, DocumentChange::Spellings>> DocumentChange::lookUp(const QList<QStringList>& values) {
    const StockShape& s = *m_shape;
    const bool pg = m_cn.engine() == db::Engine::PostgreSQL;
    const QString text = typed(pg, QStringLiteral("VARCHAR(50)"));
    QStringList ctes, selects;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i).isEmpty())
            continue;
        const KeyColumn& k = s.keys.at(i);
        ctes << QStringLiteral("v%1(x) AS (VALUES %2)")
                    .arg(i)
                    .arg(QStringList(values.at(i).size(), QLatin1Char('(') + text + QLatin1Char(')'))
                             .join(QStringLiteral(", ")));
        for (const QString& v : values.at(i))
            params << v;
        const QString entry =
            k.dictionary.isEmpty()
                ? QStringLiteral("CAST(NULL AS VARCHAR(50))")
                : QStringLiteral(
                      "(SELECT %1 FROM %2 WHERE visible = 1 AND %3 = v%4.x ORDER BY id DESC LIMIT 1)")
                      .arg(keySpelling(k.entry), k.dictionary, textKey(k.entry))
                      .arg(i);
        selects << QStringLiteral(
                       "SELECT %1 AS k, v%1.x AS x, %2 AS entry, "
                       "(SELECT MIN(s.%3%4) FROM %5 s WHERE lower(s.%3) = v%1.x) AS first, "
                       "(SELECT t.%3 FROM %6 t WHERE %7 = v%1.x LIMIT 1) AS shown FROM v%1")
                       .arg(QString::number(i), entry, k.name,
                            pg ? QStringLiteral(" COLLATE \"C\"") : QString(), s.sums, s.table,
                            stockKey(QStringLiteral("t.") + k.name));
    }
    QList<QHash<QString, Spellings>> out(values.size());
    if (selects.isEmpty())
        return out;
    const db::Recordset rs = m_cn.query(QStringLiteral("WITH ") + ctes.join(QStringLiteral(", ")) +
                                            QLatin1Char('\n') + selects.join(QStringLiteral("\nUNION ALL\n")),
                                        params);
    for (const QVariantList& row : rs.visibleRows())
        out[row.at(0).toInt()].insert(row.at(1).toString(), Spellings{row.at(2), row.at(3), row.at(4)});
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
    QList<QStringList> values(textKeys);  // per text key: the folded values touched
    QList<QSet<QString>> seen(textKeys);
    for (const Sum& d : changed) {
        Group g;
        g.posID = d.key.at(0);
        g.folded = d.folded;
        for (int i = 0; i < textKeys; ++i) {
            const QString& v = g.folded.at(i);
            if (!v.isEmpty() && !seen.at(i).contains(v)) {
                seen[i].insert(v);
                values[i] << v;
            }
        }
        g.fixSize = s.fixSize ? d.key.at(textKeys + 1) : QVariant();
        if (!groupIds.contains(g.id())) {
            groupIds.insert(g.id());
            groups << g;
        }
    }
    const QList<QHash<QString, Spellings>> spelled = lookUp(values);

    // PostgreSQL: each touched stock row's key alone; its sums rows and its stock rows change
    // under that lock only.
    if (pg) {
        QList<Lock> locks;
        for (const Group& g : groups)
            locks << Lock{lockSpace(-1), lockKey(g.id()), true};
        takeLocks(locks);
    }

    // The sums, in one statement that gives back the lines each key counts now.
    QStringList rows;
    QVariantList params;
    const QString row = QLatin1Char('(') +
                        QStringList(keyCols.size() + 3, QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    for (const Sum& d : changed) {
        rows << row;
        params << d.key << d.pieces << d.weight << d.lines;
    }
    const db::Recordset upserted = m_cn.query(
        QStringLiteral(
            "INSERT INTO %1 (%2, branchNum, weight, lines) VALUES %3 ON CONFLICT (%2) DO UPDATE SET "
            "branchNum = %1.branchNum + excluded.branchNum, weight = %1.weight + excluded.weight, "
            "lines = %1.lines + excluded.lines RETURNING %2, lines")
            .arg(s.sums, keyCols.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
        params);
    QHash<QString, qint64> linesNow;
    for (const QVariantList& r : upserted.visibleRows())
        linesNow.insert(keyId(r.mid(0, keyCols.size())), r.value(keyCols.size()).toLongLong());
    QStringList emptied;
    QVariantList emptiedKeys;
    QStringList exact;
    for (const QString& c : keyCols)
        exact << c + QStringLiteral(" = ?");
    // A text key's spelling, when no live dictionary row gives it, is the first among the sums of
    // its value: a sums row made or gone may change it for the stock rows of other keys.
    QList<QSet<QString>> respell(textKeys);
    for (const Sum& d : changed) {
        const qint64 now = linesNow.value(keyId(d.key));
        if (now <= 0) {
            emptied << QLatin1Char('(') + exact.join(QStringLiteral(" AND ")) + QLatin1Char(')');
            emptiedKeys << d.key;
        }
        // A kept sums row counts at least one line.
        if ((now - d.lines > 0) == (now > 0))
            continue;
        for (int i = 0; i < textKeys; ++i) {
            const QString& v = d.folded.at(i);
            if (!v.isEmpty() && spelled.at(i).value(v).entry.isNull())
                respell[i].insert(v);
        }
    }
    if (!emptied.isEmpty())
        m_cn.execute(QStringLiteral("DELETE FROM %1 WHERE lines <= 0 AND (%2)")
                         .arg(s.sums, emptied.join(QStringLiteral(" OR "))),
                     emptiedKeys);
    // Stock rows that show a value otherwise than the dictionary or the sums now spell it (the
    // dictionary's spelling changed since they were made).
    for (int i = 0; i < textKeys; ++i)
        for (const QString& v : values.at(i)) {
            const Spellings sp = spelled.at(i).value(v);
            const QVariant target = sp.entry.isNull() ? sp.first : sp.entry;
            if (!sp.shown.isNull() && sp.shown.toString() != target.toString())
                respell[i].insert(v);
        }

    // PostgreSQL: each text key's value shared by the changes that keep its spelling, so that they
    // run side by side and read the spelling their neighbours read, and alone by a change that
    // may alter the spelling of other keys' stock rows. Every lock of a change is taken in one
    // fixed order, and the mode of each is known before any of them is taken: two changes never
    // wait for each other in a circle.
    if (pg) {
        QList<Lock> locks;
        for (int i = 0; i < textKeys; ++i)
            for (const QString& v : values.at(i))
                locks << Lock{lockSpace(i), lockKey(v), respell.at(i).contains(v)};
        takeLocks(locks);
    }

    // The spelling of a text key: the live dictionary's, else the first of the sums as they stand.
    const auto spelling = [&](int i, const QString& entry, const QString& value) {
        const KeyColumn& k = s.keys.at(i);
        const QString first =
            QStringLiteral("(SELECT MIN(f.%1%2) FROM %3 f WHERE lower(f.%1) = %4)")
                .arg(k.name, pg ? QStringLiteral(" COLLATE \"C\"") : QString(), s.sums, value);
        return k.dictionary.isEmpty() ? first : QStringLiteral("COALESCE(%1, %2)").arg(entry, first);
    };
    for (int i = 0; i < textKeys; ++i) {
        const KeyColumn& k = s.keys.at(i);
        const QString target = spelling(i, QStringLiteral("CAST(? AS VARCHAR(50))"), QStringLiteral("?"));
        const QString respelled = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 AND %2 <> %3")
                                      .arg(s.table, k.name, target, foldedEquals(engine, k.name));
        for (const QString& v : values.at(i)) {
            if (!respell.at(i).contains(v))
                continue;
            const Spellings sp = spelled.at(i).value(v);
            // SQLite read it under the write lock: no stock row shows the value.
            if (!pg && sp.shown.isNull())
                continue;
            QVariantList p;
            const auto targetParams = [&] {
                if (!k.dictionary.isEmpty())
                    p << (sp.entry.isNull() ? QVariant(QMetaType::fromType<QString>()) : sp.entry);
                p << v;
            };
            targetParams();
            p << v;
            targetParams();
            m_cn.execute(respelled, p);
        }
    }

    // The stock rows of the touched keys: a row whose key keeps sums has its sums set in place, a
    // key with sums and no row gets one, a row whose key has none left goes. A row that stays is
    // updated in its columns that no index holds (the sums, the theoretical weight, the series), so
    // that its indexes are not written again: SQLite writes an index whenever a column of it is
    // assigned, and PostgreSQL keeps the row on its page (a HOT update) while no indexed column
    // changes. Its key columns already show the key's spelling (the respelling above brought every
    // row of a value to it); its position's name is set apart, on the rare row whose position was
    // renamed since.
    const QString rowIdentity = pg ? QStringLiteral("CAST(ctid AS TEXT)") : QStringLiteral("rowid");
    const QString rowType = typed(pg, QStringLiteral("TID"));
    QStringList found{rowIdentity, QStringLiteral("COALESCE(posID, -1)")};
    for (const KeyColumn& k : s.keys)
        found << QStringLiteral("COALESCE(%1, '')").arg(stockKey(k.name));
    if (s.fixSize)
        found << QStringLiteral("fixSize");
    found << QStringLiteral("posName")
          << QStringLiteral("(SELECT p.pos FROM sto_Pos p WHERE p.id = %1.posID)").arg(s.table);
    QStringList where;
    QVariantList whereParams;
    for (const Group& g : groups) {
        QStringList one;
        if (g.posID.toInt() == -1) {
            one << QStringLiteral("posID IS NULL");
        } else {
            one << QStringLiteral("posID = ?");
            whereParams << g.posID;
        }
        for (int i = 0; i < textKeys; ++i) {
            if (g.folded.at(i).isEmpty()) {
                one << stockKey(s.keys.at(i).name) + QStringLiteral(" IS NULL");
            } else {
                one << foldedEquals(engine, s.keys.at(i).name);
                whereParams << g.folded.at(i);
            }
        }
        if (s.fixSize) {
            one << QStringLiteral("fixSize = ?");
            whereParams << g.fixSize;
        }
        where << QLatin1Char('(') + one.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    const int renameAt = int(found.size()) - 2;
    QHash<QString, QVariant> rowOf;  // group key -> the identity of its row
    QVariantList gone, renamed;
    const db::Recordset stockRows =
        m_cn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(found.join(QStringLiteral(", ")), s.table, where.join(QStringLiteral(" OR "))),
                   whereParams);
    for (const QVariantList& r : stockRows.visibleRows()) {
        const QString key =
            groupKey(r.at(1), r.mid(2, textKeys), s.fixSize ? r.at(2 + textKeys) : QVariant());
        // A key has one stock row; any other goes, as a rebuild would leave one.
        if (rowOf.contains(key)) {
            gone << r.at(0);
            continue;
        }
        rowOf.insert(key, r.at(0));
        const QVariant& shown = r.at(renameAt);
        const QVariant& now = r.at(renameAt + 1);
        if (shown.isNull() != now.isNull() || shown.toString() != now.toString())
            renamed << r.at(0);
    }

    // The sums of a key as the sums table holds them now, found through its indexes key by key.
    QStringList on{QStringLiteral("s.posID = k.posID")};
    QStringList cte{QStringLiteral("posID")}, tuple{typed(pg, QStringLiteral("INTEGER"))};
    for (int i = 0; i < textKeys; ++i) {
        on << QStringLiteral("lower(s.%1) = k.f%2").arg(s.keys.at(i).name).arg(i);
        cte << QStringLiteral("f%1").arg(i);
        tuple << typed(pg, QStringLiteral("VARCHAR(50)"));
    }
    if (s.fixSize) {
        on << QStringLiteral("s.fixSize = k.fixSize");
        cte << QStringLiteral("fixSize");
        tuple << typed(pg, QStringLiteral("DOUBLE PRECISION"));
    }
    const QString sumOf = QStringLiteral("(SELECT SUM(s.%1) FROM %2 s WHERE %3) AS %1");
    const QString sums = sumOf.arg(QStringLiteral("branchNum"), s.sums, on.join(QStringLiteral(" AND "))) +
                         QStringLiteral(", ") +
                         sumOf.arg(QStringLiteral("weight"), s.sums, on.join(QStringLiteral(" AND ")));
    const auto keyParams = [&](const Group& g, QVariantList& p) {
        p << g.posID;
        for (const QString& f : g.folded)
            p << f;
        if (s.fixSize)
            p << g.fixSize;
    };

    QList<Group> fresh;
    QStringList keptTuples;
    QVariantList keptParams;
    for (const Group& g : groups) {
        const auto it = rowOf.constFind(groupKey(g.posID, g.folded, g.fixSize));
        if (it == rowOf.constEnd()) {
            fresh << g;
            continue;
        }
        keptTuples << QStringLiteral("(%1, %2)").arg(rowType, tuple.join(QStringLiteral(", ")));
        keptParams << *it;
        keyParams(g, keptParams);
    }
    if (!keptTuples.isEmpty()) {
        QStringList set{QStringLiteral("branchNum = g.branchNum"), QStringLiteral("weight = g.weight")};
        QString joins;
        if (s.fixSize) {
            set << QStringLiteral("catLog = tc.catlog")
                << QStringLiteral("calWeight = ") +
                       theoreticalWeight(QStringLiteral("g.branchNum"), QStringLiteral("g.fixSize"));
            joins = QLatin1Char('\n') + codeLookup(QStringLiteral("g.f0"));
        }
        const db::Recordset updated =
            m_cn.query(QStringLiteral("WITH k(rid, %1) AS (VALUES %2),\n"
                                      "g AS MATERIALIZED (SELECT k.*, %3 FROM k)\n"
                                      "UPDATE %4 SET %5\n"
                                      "FROM g%6\n"
                                      "WHERE %4.%7 = g.rid AND g.branchNum IS NOT NULL\n"
                                      "RETURNING %8")
                           .arg(cte.join(QStringLiteral(", ")), keptTuples.join(QStringLiteral(", ")), sums,
                                s.table, set.join(QStringLiteral(", ")), joins,
                                pg ? QStringLiteral("ctid") : QStringLiteral("rowid"),
                                pg ? QStringLiteral("CAST(g.rid AS TEXT), CAST(%1.ctid AS TEXT)").arg(s.table)
                                   : QStringLiteral("rowid, rowid")),
                       keptParams);
        // PostgreSQL gives an updated row another identity.
        QHash<QString, QVariant> now;
        for (const QVariantList& r : updated.visibleRows())
            now.insert(r.at(0).toString(), r.at(1));
        for (const QVariant& id : std::as_const(rowOf))
            if (!now.contains(id.toString()))
                gone << id;
        for (QVariant& id : renamed)
            id = now.value(id.toString());
        renamed.removeIf([](const QVariant& id) { return id.isNull(); });
    }
    const auto identities = [&](int n) { return QStringList(n, rowType).join(QStringLiteral(", ")); };
    if (!gone.isEmpty())
        m_cn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                         .arg(s.table, pg ? QStringLiteral("ctid") : QStringLiteral("rowid"),
                              identities(int(gone.size()))),
                     gone);
    if (!renamed.isEmpty())
        m_cn.execute(
            QStringLiteral("UPDATE %1 SET posName = (SELECT p.pos FROM sto_Pos p WHERE p.id = %1.posID) "
                           "WHERE %2 IN (%3)")
                .arg(s.table, pg ? QStringLiteral("ctid") : QStringLiteral("rowid"),
                     identities(int(renamed.size()))),
            renamed);
    if (fresh.isEmpty())
        return;

    // The rows of keys that have none yet, from the sums, in one statement.
    QStringList tuples;
    QVariantList fillParams;
    QStringList fillCte = cte, fillTuple = tuple;
    for (int i = 0; i < textKeys; ++i)
        if (!s.keys.at(i).dictionary.isEmpty()) {
            fillCte << QStringLiteral("d%1").arg(i);
            fillTuple << typed(pg, QStringLiteral("VARCHAR(50)"));
        }
    for (const Group& g : fresh) {
        tuples << QLatin1Char('(') + fillTuple.join(QStringLiteral(", ")) + QLatin1Char(')');
        keyParams(g, fillParams);
        for (int i = 0; i < textKeys; ++i)
            if (!s.keys.at(i).dictionary.isEmpty()) {
                const QVariant entry = spelled.at(i).value(g.folded.at(i)).entry;
                fillParams << (entry.isNull() ? QVariant(QMetaType::fromType<QString>()) : entry);
            }
    }

    QStringList columns{QStringLiteral("posID"), QStringLiteral("posName")},
        select{QStringLiteral("NULLIF(g.posID, -1)"), QStringLiteral("p.pos")};
    for (int i = 0; i < textKeys; ++i) {
        const KeyColumn& k = s.keys.at(i);
        columns << k.name;
        select << QStringLiteral("CASE WHEN g.f%1 = '' THEN NULL ELSE %2 END")
                      .arg(QString::number(i),
                           spelling(i, QStringLiteral("g.d%1").arg(i), QStringLiteral("g.f%1").arg(i)));
    }
    QString joins;
    if (s.fixSize) {
        columns << QStringLiteral("fixSize");
        select << QStringLiteral("g.fixSize");
        joins = QLatin1Char('\n') + codeLookup(QStringLiteral("g.f0"));
    }
    columns << QStringLiteral("branchNum") << QStringLiteral("weight");
    select << QStringLiteral("g.branchNum") << QStringLiteral("g.weight");
    if (s.fixSize) {
        columns << QStringLiteral("catLog") << QStringLiteral("calWeight");
        select << QStringLiteral("tc.catlog")
               << theoreticalWeight(QStringLiteral("g.branchNum"), QStringLiteral("g.fixSize"));
    }
    const QString fillSql =
        QStringLiteral(
            "WITH k(%1) AS (VALUES %2),\n"
            "g AS MATERIALIZED (SELECT k.*, %6 FROM k)\n"
            "INSERT INTO %3 (%4)\n"
            "SELECT %5\n"
            "FROM g\n"
            "LEFT JOIN sto_Pos p ON p.id = NULLIF(g.posID, -1)%7\n"
            "WHERE g.branchNum IS NOT NULL")
            .arg(fillCte.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")), s.table,
                 columns.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")), sums, joins);
    m_cn.execute(fillSql, fillParams);
}

}  // namespace orvo::database::stock
