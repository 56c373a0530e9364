#include "database/Routines.h"

#include "database/Creator.h"
#include "database/StockSql.h"

namespace orvo::database {

namespace {

// Empties the stock table and its sums and fills them from the lines, atomically.
void rebuild(db::Connection& cn, const stock::StockShape& shape, const QString& fillSums,
             const QString& fill) {
    const QString& table = shape.table;
    const bool own = !cn.inTransaction();
    if (own)
        cn.beginTrans();
    try {
        if (cn.engine() == db::Engine::PostgreSQL) {
            // Plain readers (ACCESS SHARE) go on reading the committed table; a second rebuild, or a
            // save that changes the stock (stock::DocumentChange), waits here instead of changing
            // rows it cannot see yet.
            cn.execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
        }
        cn.execute(QStringLiteral("DELETE FROM %1").arg(table));
        cn.execute(QStringLiteral("DELETE FROM %1").arg(shape.sums));
        cn.execute(fillSums);
        cn.execute(fill);
        if (own)
            cn.commitTrans();
    } catch (...) {
        if (own)
            cn.rollbackTrans();
        throw;
    }
}

}  // namespace

void updateProStoreInfo(db::Connection& cn) {
    rebuild(cn, stock::productShape(), stock::fillProductSums(), stock::fillProductStock(cn.engine()));
}

void updateIngotStoreInfo(db::Connection& cn) {
    rebuild(cn, stock::ingotShape(), stock::fillIngotSums(), stock::fillIngotStock(cn.engine()));
}

void clearLog(db::Connection& cn) {
    // The upkeep of the login: a database an older program made is brought up to this schema first.
    if (!cn.inTransaction()) {
        try {
            upgradeSchema(cn);
        } catch (...) {
            // Tried again at the next login; orvo-createdb --upgrade reports what stands in the way.
        }
    }
    try {
        if (cn.engine() == db::Engine::SQLite) {
            // Inside a transaction the checkpoint could not complete; nothing to do then.
            if (!cn.inTransaction())
                cn.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return;
        }
        // A failing statement would spoil an open transaction on PostgreSQL, and CHECKPOINT needs
        // a superuser (or pg_checkpoint): ask first, and only outside a transaction.
        if (cn.inTransaction())
            return;
        const QVariant mayCheckpoint = cn.scalar(QStringLiteral(
            "SELECT CASE WHEN r.rolsuper OR EXISTS (SELECT 1 FROM pg_roles c "
            "WHERE c.rolname = 'pg_checkpoint' AND pg_has_role(current_user, c.oid, 'MEMBER')) "
            "THEN 1 ELSE 0 END FROM pg_roles r WHERE r.rolname = current_user"));
        if (mayCheckpoint.toInt() == 1)
            cn.execute(QStringLiteral("CHECKPOINT"));
    } catch (...) {
        // Harmless by design: a log that stays large hurts nobody's work.
    }
}

void installRoutines() {
    db::Connection::registerRoutine(QStringLiteral("updateProStoreInfo"), &updateProStoreInfo);
    db::Connection::registerRoutine(QStringLiteral("updateIngotStoreInfo"), &updateIngotStoreInfo);
    db::Connection::registerRoutine(QStringLiteral("ClearLog"), &clearLog);
}

}  // namespace orvo::database
