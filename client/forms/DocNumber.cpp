#include "client/forms/DocNumber.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QMutex>

namespace orvo::client::docnumber {

namespace {

const QString kSource = QStringLiteral("ORVO");

QMutex& hookMutex() {
    static QMutex m;
    return m;
}

std::function<void(db::Connection&)>& hook() {
    static std::function<void(db::Connection&)> h;
    return h;
}

// Makes the reservations of one table wait for each other until their transaction ends. On
// PostgreSQL a transaction advisory lock on the table's name, so that saves and voids of the
// table's documents go on meanwhile; its commit, in the same statement, does not wait for the disk
// (see makeDurable). On SQLite, where one connection writes at a time anyway, the database's write
// lock, taken before anything is read.
// Inside a save (`inSave`) the commit stays the save's own, durable one.
void serialise(db::Connection& cn, const QString& table, bool inSave = false) {
    if (cn.engine() == db::Engine::PostgreSQL)
        cn.query(inSave ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))")
                        : QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?)), "
                                         "set_config('synchronous_commit', 'off', true)"),
                 {QStringLiteral("orvo.docnumber.") + table.toLower()});
    else
        cn.execute(db::Sql::lockForWrite(table, cn.engine()));
}

// Waits until a reservation's commit is on disk, outside the reservations' lock, before its number
// is handed out: this durable commit of a write flushes the log up to itself, and the
// reservation's commit lies before it. A reservation lost with the server before that point was
// handed to no one, and one that saw it is handed out only after a flush that covers both.
void makeDurable(db::Connection& cn, const QString& table, qint32 id) {
    cn.execute(QStringLiteral("UPDATE %1 SET token = token WHERE id = ?").arg(table), {id});
}

// On SQLite the reservation's commit does not wait for the disk: the write lock it holds is the
// one every save of every table waits for, and the wait for the disk is most of so short a
// transaction. In write-ahead logging a commit that does wait writes the log to disk up to itself,
// so the first save after a reservation (its own document's, or any other workstation's) makes it
// durable as well. Until then only a crash of the machine loses it, which ends every workstation
// that could have seen its number, since all connections to a logged SQLite file run on the
// machine that holds it; and a number reserved but never saved may be issued again anyway.
class ReservationCommit {
public:
    explicit ReservationCommit(db::Connection& cn) : m_cn(cn) {
        if (cn.engine() != db::Engine::SQLite ||
            cn.scalar(QStringLiteral("PRAGMA journal_mode"))
                    .toString()
                    .compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return;
        const int level = cn.scalar(QStringLiteral("PRAGMA synchronous")).toInt();
        if (level <= kNormal)
            return;
        cn.execute(QStringLiteral("PRAGMA synchronous = %1").arg(kNormal));
        m_restore = level;
    }
    ~ReservationCommit() {
        if (m_restore > 0) {
            try {
                m_cn.execute(QStringLiteral("PRAGMA synchronous = %1").arg(m_restore));
            } catch (...) {
                // A connection opened again has its durable default.
            }
        }
    }
    ReservationCommit(const ReservationCommit&) = delete;
    ReservationCommit& operator=(const ReservationCommit&) = delete;

private:
    static constexpr int kNormal = 1;
    db::Connection& m_cn;
    int m_restore = 0;
};

std::function<void(db::Connection&)> currentHook() {
    QMutexLocker lock(&hookMutex());
    return hook();
}

void runHook(db::Connection& cn) {
    if (const std::function<void(db::Connection&)> h = currentHook())
        h(cn);
}

}  // namespace

QString tokenPrefix(const QDate& serverDate) {
    return serverDate.toString(QStringLiteral("yyyyMMdd"));
}

QString nextToken(const QString& prefix, const QVariant& newest) {
    const QString token = newest.isNull() ? QString() : newest.toString();
    if (token.size() < 8 || token.left(8) != prefix)
        return prefix + QStringLiteral("001");
    const QString rest = token.mid(8).trimmed();
    bool digits = !rest.isEmpty();
    for (QChar c : rest)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits)
        throw db::DbError(13, kSource, QStringLiteral("单据编号 %1 的流水号不是数字").arg(token));
    bool ok = false;
    const int sequence = rest.toInt(&ok);
    if (!ok || sequence >= kLastSequence)
        throw db::DbError(6, kSource,
                          QStringLiteral("溢出: 当日单据编号已用完 (流水号最大为 %1)").arg(kLastSequence));
    return prefix + QStringLiteral("%1").arg(sequence + 1, 3, 10, QLatin1Char('0'));
}

namespace {

// The newest live header's number: by the id's own order, `+visible` keeping SQLite from reading
// the live rows through the index on visible (every live row, then sorted) when the table is large.
QVariant newestLive(db::Connection& cn, const QString& table) {
    const db::Recordset newest =
        cn.query(QStringLiteral("SELECT id, token FROM %1 WHERE +visible = 1 ORDER BY id DESC").arg(table) +
                 db::Sql::limit(1));
    return newest.recordCount() > 0 ? newest.visibleRows().first().at(1) : QVariant();
}

// The insert of the reserved row holding `token`.
Reserved insertReserved(db::Connection& cn, const QString& table, const QString& token) {
    runHook(cn);
    Reserved r;
    r.token = token;
    r.id = qint32(cn.insert(QStringLiteral("INSERT INTO %1 (token) VALUES (?)").arg(table), {r.token}));
    return r;
}

// PostgreSQL: the newest live header read and the reserved row inserted by one statement, so that
// the reservations' lock is held through that statement and the commit alone; every workstation's
// reservation waits for that lock in turn. The statement numbers the usual case itself (the day's
// prefix and a sequence of up to four digits, plus one); nextToken, given the newest number the
// statement read, decides: a number it makes otherwise is written over under the same lock, and one
// it refuses throws, so that the caller rolls the reservation back.
Reserved insertNext(db::Connection& cn, const QString& table, const QString& prefix) {
    runHook(cn);
    const QString sequence = QStringLiteral("CAST(CAST(substr(n.token, 9) AS INTEGER) + 1 AS VARCHAR)");
    const db::Recordset rs = cn.query(
        QStringLiteral("WITH n AS (SELECT token FROM %1 WHERE +visible = 1 ORDER BY id DESC LIMIT 1),\n"
                       "r AS (INSERT INTO %1 (token)\n"
                       "SELECT CASE WHEN left(n.token, 8) = %3 AND substr(n.token, 9) ~ '^[0-9]{1,4}$'\n"
                       "THEN %3 || lpad(%2, greatest(3, length(%2)), '0') ELSE %3 || '001' END\n"
                       "FROM (SELECT 1) AS one LEFT JOIN n ON TRUE RETURNING id, token)\n"
                       "SELECT r.id, r.token, (SELECT token FROM n) FROM r")
            .arg(table, sequence, QStringLiteral("CAST(? AS VARCHAR)")),
        {prefix, prefix, prefix});
    const QVariantList row = rs.visibleRows().value(0);
    if (row.size() < 3)
        throw db::DbError(db::DbError::Failed, kSource, QStringLiteral("The reservation gave back no row."));
    Reserved r;
    r.id = row.at(0).toInt();
    r.token = row.at(1).toString();
    const QString next = nextToken(prefix, row.at(2));
    if (next != r.token) {
        cn.execute(QStringLiteral("UPDATE %1 SET token = ? WHERE id = ?").arg(table), {next, r.id});
        r.token = next;
    }
    return r;
}

// PostgreSQL: the reservation by one call of the database's routine (database/Schema.h,
// orvo_reserve_number), outside any transaction: the routine takes the reservations' lock, reads
// the newest live header, inserts the next number and commits, so that the lock is held inside the
// server alone, never through a round trip to a workstation that the machine's load may hold up.
// False (nothing reserved) in a case the routine leaves to nextToken.
bool reserveByRoutine(db::Connection& cn, const QString& table, const QString& prefix, Reserved& r) {
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT reserved_id, reserved_token FROM orvo_reserve_number(?, ?)"), {table, prefix});
    if (rs.recordCount() == 0)
        return false;
    const QVariantList row = rs.visibleRows().first();
    r.id = row.at(0).toInt();
    r.token = row.at(1).toString();
    return true;
}

}  // namespace

Reserved reserveToken(db::Connection& cn, const QString& table, const QString& prefix) {
    cn.rollbackTrans();
    // A hook runs between the read and the insert: such a reservation goes step by step.
    Reserved byRoutine;
    if (cn.engine() == db::Engine::PostgreSQL && !currentHook() &&
        reserveByRoutine(cn, table, prefix, byRoutine)) {
        makeDurable(cn, table, byRoutine.id);
        return byRoutine;
    }
    const ReservationCommit commit(cn);
    cn.beginTrans();
    try {
        serialise(cn, table);
        const Reserved r = cn.engine() == db::Engine::PostgreSQL
                               ? insertNext(cn, table, prefix)
                               : insertReserved(cn, table, nextToken(prefix, newestLive(cn, table)));
        cn.commitTrans();
        // On PostgreSQL the commit above did not wait for the disk while it held the table's
        // reservations: the next reservation sees the row at once.
        if (cn.engine() == db::Engine::PostgreSQL)
            makeDurable(cn, table, r.id);
        return r;
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

bool reservesInSave(db::Engine engine) {
    return engine == db::Engine::SQLite;
}

NextNumber reserveInSave(db::Connection& cn, const QString& table, const QString& prefix) {
    NextNumber next;
    serialise(cn, table, true);
    QString token;
    try {
        token = nextToken(prefix, newestLive(cn, table));
    } catch (const db::DbError&) {
        // The day's numbers are used up: the save goes on without the next one.
        next.failure = std::current_exception();
        return next;
    }
    next.reserved = insertReserved(cn, table, token);
    return next;
}

SavedAndNext saveAndReserve(db::Connection& cn, RecordWrite write, const QString& prefix) {
    SavedAndNext out;
    const bool inSave = reservesInSave(cn.engine());
    if (inSave)
        write.beforeCommit = [&](db::Connection& c, qint32) {
            out.next = reserveInSave(c, write.headerTable, prefix);
        };
    out.written = writeRecord(cn, write);
    if (out.written.gone || inSave)
        return out;
    try {
        out.next.reserved = reserveToken(cn, write.headerTable, prefix);
    } catch (...) {
        out.next.failure = std::current_exception();
    }
    return out;
}

bool removeUnsaved(db::Connection& cn, const QString& table, qint32 id) {
    if (id == 0)
        return false;
    // One statement: a save that lands between a test and a delete cannot lose its document.
    return cn.execute(QStringLiteral("DELETE FROM %1 WHERE id = ? AND madeBy IS NULL").arg(table), {id}) > 0;
}

void setReserveHook(std::function<void(db::Connection&)> h) {
    QMutexLocker lock(&hookMutex());
    hook() = std::move(h);
}

}  // namespace orvo::client::docnumber
