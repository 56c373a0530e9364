#include "database/Creator.h"
#include "database/Routines.h"

#include "database/Schema.h"
#include "database/StockSql.h"
#include "database/WarrantTexts.h"
#include "platform/core/Password.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Values.h"

#include <QFile>
#include <QRegularExpression>

namespace orvo::database {

namespace {

void runAll(db::Connection& cn, const QStringList& statements) {
    cn.beginTrans();
    try {
        for (const QString& s : statements)
            cn.execute(s);
        cn.commitTrans();
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

}  // namespace

bool hasSchema(db::Connection& cn) {
    if (cn.engine() == db::Engine::SQLite)
        return cn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                        "WHERE type = 'table' AND lower(name) = 'person'"))
                   .toInt() > 0;
    return cn.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() AND table_name = 'person'"))
               .toInt() > 0;
}

void createSchema(db::Connection& cn) {
    if (cn.engine() == db::Engine::SQLite)
        cn.query(QStringLiteral("PRAGMA journal_mode=WAL"));
    runAll(cn, schemaStatements(cn.engine()));
}

void dropSchema(db::Connection& cn) {
    runAll(cn, dropStatements(cn.engine()));
}

int schemaVersion(db::Connection& cn) {
    if (!hasSchema(cn))
        return -1;
    const QString hasVersion =
        cn.engine() == db::Engine::SQLite
            ? QStringLiteral(
                  "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'dbversion'")
            : QStringLiteral(
                  "SELECT count(*) FROM information_schema.tables "
                  "WHERE table_schema = current_schema() AND table_name = 'dbversion'");
    if (cn.scalar(hasVersion).toInt() == 0)
        return 0;
    return cn.scalar(QStringLiteral("SELECT max(version) FROM dbVersion")).toInt();
}

namespace {

// SQLite: the dates of a table in the one stored form; what no date form reads becomes NULL.
void normaliseDates(db::Connection& cn, const Table& t) {
    for (const Column& c : t.columns) {
        if (c.type != ColumnType::DateTime)
            continue;
        const db::Recordset rs = cn.query(QStringLiteral("SELECT rowid, CAST(%1 AS TEXT) FROM %2 WHERE %1 IS "
                                                         "NOT NULL AND datetime(%1, '+0 seconds') IS NOT %1")
                                              .arg(c.name, t.name));
        for (const QVariantList& row : rs.visibleRows()) {
            const QDateTime dt = db::values::parseDateText(row.at(1).toString());
            cn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t.name, c.name),
                       {dt.isValid() ? QVariant(db::values::storedDateText(dt)) : QVariant(), row.at(0)});
        }
    }
}

// SQLite: a table made again from this schema's definition (SQLite adds no CHECK to a table that
// exists), with its rows, its indexes and the next id it would have given. A column that a later
// version added and the old table lacks starts with its default.
void rebuildTable(db::Connection& cn, const Table& t) {
    const QString fresh = QStringLiteral("orvo_new_") + t.name;
    QStringList held;
    for (const QVariantList& row :
         cn.query(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {t.name}).visibleRows())
        held << row.at(0).toString();
    QStringList columns;
    for (const Column& c : t.columns)
        if (held.contains(c.name.toLower()))
            columns << c.name;
    const QVariant sequence =
        cn.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name) = lower(?)"), {t.name});
    cn.execute(createTableStatement(t, db::Engine::SQLite, fresh));
    cn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                   .arg(fresh, columns.join(QStringLiteral(", ")), t.name));
    cn.execute(QStringLiteral("DROP TABLE %1").arg(t.name));
    cn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, t.name));
    for (const QString& index : indexStatements(t))
        cn.execute(index);
    if (sequence.isValid() && !sequence.isNull()) {
        cn.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t.name});
        cn.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                   {t.name, sequence});
    }
}

bool hasDates(const Table& t) {
    for (const Column& c : t.columns)
        if (c.type == ColumnType::DateTime)
            return true;
    return false;
}

// Version 0 -> 1: case-insensitive stock keys (views, code index), one stored form for dates.
void upgradeToVersion1(db::Connection& cn) {
    const db::Engine engine = cn.engine();
    for (const QString& view : viewNames())
        cn.execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(view));
    if (engine == db::Engine::SQLite) {
        // The rules name tables made anew here; the later steps make them again.
        for (const QString& s : ruleDropStatements(engine))
            cn.execute(s);
        for (const Table& t : tables()) {
            if (!hasDates(t))
                continue;
            normaliseDates(cn, t);
            rebuildTable(cn, t);
        }
    }
    for (const QString& index : stock::indexNames(engine))
        cn.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    for (const QString& index : stock::indexStatements(engine))
        cn.execute(index);
    for (const QString& s : viewStatements(engine))
        cn.execute(s);
    cn.execute(createTableStatement(*findTable(QStringLiteral("dbVersion")), engine));
}

// Version 1 -> 2: person.password holds the salted digest (the old 32-digit ones stay until their
// owners next log in).
void upgradeToVersion2(db::Connection& cn) {
    const Table& person = *findTable(QStringLiteral("person"));
    const int size = definedSize(person.name, QStringLiteral("password"));
    if (cn.engine() == db::Engine::SQLite)
        rebuildTable(cn, person);  // SQLite changes no CHECK of a table that exists
    else
        cn.execute(QStringLiteral("ALTER TABLE person ALTER COLUMN password TYPE VARCHAR(%1)").arg(size));
}

// Versions 3, 4 and 6 add indexes: those the lists read their pages and counts by, the die
// register's and the sales documents' by customer. Each makes every index the schema names that is
// missing.
void addMissingIndexes(db::Connection& cn) {
    for (const Table& t : tables())
        for (const QString& index : indexStatements(t))
            cn.execute(index);
}

// Version 4 -> 5: SQLite connections fold letter case as PostgreSQL does (every letter, not only
// A-Z); the indexes on lower() and NOCASE that the earlier folding ordered are ordered anew.
void upgradeToVersion5(db::Connection& cn) {
    if (cn.engine() == db::Engine::SQLite)
        cn.execute(QStringLiteral("REINDEX"));
}

// Version 6 -> 7: role warrants stored with the old key texts of nodes 14, 47 and 83 to 87 hold
// their keys of today, so that no stored warrant names a band the die repair list lacks.
void upgradeToVersion7(db::Connection& cn) {
    const db::Recordset roles =
        cn.query(QStringLiteral("SELECT id, warrant FROM character WHERE warrant IS NOT NULL ORDER BY id"));
    for (const QVariantList& row : roles.visibleRows()) {
        const QString warrant = row.at(1).toString();
        if (holdsOldKeys(warrant))
            cn.execute(QStringLiteral("UPDATE character SET warrant = ? WHERE id = ?"),
                       {mendedWarrant(warrant), row.at(0)});
    }
}

// What the reading login `name` may read (PostgreSQL): every table, and of the tables with
// columns that no analysis reads (unreadableColumns) only their other columns.
void grantReading(db::Connection& cn, const QString& name) {
    cn.execute(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(name));
    QHash<QString, QStringList> held;
    for (const QString& c : unreadableColumns())
        held[c.section(QLatin1Char('.'), 0, 0).toLower()] << c.section(QLatin1Char('.'), 1).toLower();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const db::Recordset columns =
            cn.query(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                    "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                     {it.key()});
        QStringList readable;
        for (const QVariantList& row : columns.visibleRows()) {
            const QString column = row.at(0).toString();
            if (!it.value().contains(column.toLower()))
                readable << QLatin1Char('"') + column + QLatin1Char('"');
        }
        // Revoking the table's SELECT takes every column's with it; the readable ones come back.
        cn.execute(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(it.key(), name));
        if (!readable.isEmpty())
            cn.execute(QStringLiteral("GRANT SELECT (%1) ON %2 TO %3")
                           .arg(readable.join(QStringLiteral(", ")), it.key(), name));
    }
}

// A database whose reading login was made before it was held back from some columns.
void holdBackFromReadLogin(db::Connection& cn) {
    if (cn.engine() != db::Engine::PostgreSQL)
        return;
    const QString name = readLoginName(cn.scalar(QStringLiteral("SELECT current_database()")).toString());
    if (cn.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {name}).toInt() > 0)
        grantReading(cn, name);
}

// Version 8 -> 9: the stock tables are grouped from sums per key that every save keeps current;
// the sums are made and filled from the lines, with the indexes the saves' refresh reads by; the
// ingot receipts get the index their list reads by.
void upgradeToVersion9(db::Connection& cn) {
    for (const stock::StockShape* shape : {&stock::productShape(), &stock::ingotShape()})
        cn.execute(
            createTableStatement(*findTable(shape->sums), cn.engine())
                .replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS ")));
    for (const QString& index : stock::indexStatements(cn.engine()))
        cn.execute(index);
    addMissingIndexes(cn);
    updateProStoreInfo(cn);
    updateIngotStoreInfo(cn);
}

// Version 9 -> 10: a die keeps the tonnes of its live uses (modelIn.usedWeight), filled from the
// uses; the rules keep it from then on. The die browser's series get their index.
void upgradeToVersion10(db::Connection& cn) {
    const QString has = cn.engine() == db::Engine::SQLite
                            ? QStringLiteral(
                                  "SELECT count(*) FROM pragma_table_info('modelIn') WHERE "
                                  "lower(name) = 'usedweight'")
                            : QStringLiteral(
                                  "SELECT count(*) FROM information_schema.columns WHERE "
                                  "table_schema = current_schema() AND table_name = 'modelin' "
                                  "AND column_name = 'usedweight'");
    if (cn.scalar(has).toInt() == 0) {
        const Column& used = *findColumn(QStringLiteral("modelIn"), QStringLiteral("usedWeight"));
        cn.execute(QStringLiteral("ALTER TABLE modelIn ADD COLUMN usedWeight %1 DEFAULT %2")
                       .arg(sqlType(used, cn.engine()), used.defaultSql));
    }
    sumDieUses(cn);
    for (const QString& rule : ruleStatements(cn.engine()))
        cn.execute(rule);
    addMissingIndexes(cn);
}

// Version 10 -> 11: the sums and stock tables get the indexes a save finds the rows of a stock
// row's key by.
void upgradeToVersion11(db::Connection& cn) {
    for (const QString& index : stock::indexStatements(cn.engine()))
        cn.execute(index);
}

// Version 11 -> 12: the customers get an index by short name alone; the ingot receipts' list
// index takes the receipt type's key, and the one without it goes; the die browser's orders and
// the stock pick lists' narrowing get their indexes.
void upgradeToVersion12(db::Connection& cn) {
    cn.execute(QStringLiteral("DROP INDEX IF EXISTS ix_ingotIn_visible_valid_inDate_id"));
    addMissingIndexes(cn);
    for (const QString& index : stock::indexStatements(cn.engine()) + dieOrderIndexStatements(cn.engine()))
        cn.execute(index);
}

// Version 12 -> 13: a die keeps its position's name, its scrap state and its earliest scrap date,
// filled from the positions and scrap records; the rules keep them from then on, and the die
// browser orders by them through their indexes.
void upgradeToVersion13(db::Connection& cn) {
    const db::Recordset held =
        cn.query(cn.engine() == db::Engine::SQLite
                     ? QStringLiteral("SELECT lower(name) FROM pragma_table_info('modelIn')")
                     : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                      "table_schema = current_schema() AND table_name = 'modelin'"));
    QStringList columns;
    for (const QVariantList& row : held.visibleRows())
        columns << row.at(0).toString().toLower();
    for (const char* name : {"posName", "scrapped", "scrapDate"}) {
        const Column& c = *findColumn(QStringLiteral("modelIn"), QLatin1String(name));
        if (!columns.contains(c.name.toLower()))
            cn.execute(
                QStringLiteral("ALTER TABLE modelIn ADD COLUMN %1 %2%3")
                    .arg(c.name, sqlType(c, cn.engine()),
                         c.defaultSql.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultSql));
    }
    fillDieScrapsAndPositions(cn);
    for (const QString& rule : ruleStatements(cn.engine()))
        cn.execute(rule);
    addMissingIndexes(cn);
    for (const QString& index : dieOrderIndexStatements(cn.engine()))
        cn.execute(index);
}

// Version 13 -> 14: PostgreSQL reserves a document's number by one call of its routine
// (routineStatements), so that the reservations' lock is held inside the server alone.
void upgradeToVersion14(db::Connection& cn) {
    for (const QString& routine : routineStatements(cn.engine()))
        cn.execute(routine);
}

// Version 14 -> 15: a stock table's index on the key its pick-list index leads with goes (the
// product's code, the ingot's alloy): the pick-list index serves that key's lookups alone, and
// each index more cost every save a write per stock row under the write lock.
void upgradeToVersion15(db::Connection& cn) {
    for (const char* index : {"ix_sto_proStoreInfo_token_key", "ix_sto_IngotStoreInfo_metal_key"})
        cn.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
}

}  // namespace

void fillDieScrapsAndPositions(db::Connection& cn) {
    cn.execute(QStringLiteral(
        "UPDATE modelIn SET posName = (SELECT pos FROM sto_Pos WHERE sto_Pos.id = modelIn.posID), "
        "scrapped = CASE WHEN EXISTS (SELECT 1 FROM modelReject WHERE modelReject.modelID = modelIn.id AND "
        "modelReject.visible = 1) THEN 1 ELSE 0 END, scrapDate = (SELECT min(rejectDate) FROM modelReject "
        "WHERE modelReject.modelID = modelIn.id AND modelReject.visible = 1)"));
}

void sumDieUses(db::Connection& cn) {
    cn.execute(QStringLiteral(
        "UPDATE modelIn SET usedWeight = coalesce((SELECT sum(pinchWeight) FROM modelUse WHERE "
        "modelUse.modelID = modelIn.id AND modelUse.visible = 1), 0)"));
}

void upgradeSchema(db::Connection& cn) {
    const int found = schemaVersion(cn);
    if (found < 0 || found >= kSchemaVersion)
        return;
    cn.beginTrans();
    try {
        if (cn.engine() == db::Engine::PostgreSQL) {
            // One upgrade at a time, and none that waits long for readers of the views.
            cn.execute(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
            cn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(7510)"));
        } else {
            // Take the write lock at once, so that a second upgrade waits here for the first.
            cn.execute(QStringLiteral("DELETE FROM person WHERE 1 = 0"));
        }
        const int version = schemaVersion(cn);
        if (version < 1)
            upgradeToVersion1(cn);
        if (version < 2)
            upgradeToVersion2(cn);
        if (version < 4)
            addMissingIndexes(cn);
        if (version < 5)
            upgradeToVersion5(cn);
        if (version < 6)
            addMissingIndexes(cn);
        if (version < 7)
            upgradeToVersion7(cn);
        if (version < 8)
            for (const QString& rule : ruleStatements(cn.engine()))
                cn.execute(rule);
        if (version < 9) {
            upgradeToVersion9(cn);
            holdBackFromReadLogin(cn);
        }
        if (version < 10)
            upgradeToVersion10(cn);
        if (version < 11)
            upgradeToVersion11(cn);
        if (version < 12)
            upgradeToVersion12(cn);
        if (version < 13)
            upgradeToVersion13(cn);
        if (version < 14)
            upgradeToVersion14(cn);
        if (version < 15)
            upgradeToVersion15(cn);
        if (version < kSchemaVersion) {
            for (const QString& s : versionStatements())
                cn.execute(s);
        }
        cn.commitTrans();
    } catch (...) {
        cn.rollbackTrans();
        throw;
    }
}

void setAdminPassword(db::Connection& cn, const QString& password) {
    const QString admin = QStringLiteral("admin");
    const QString where = QStringLiteral(" WHERE lower(trim(account)) = 'admin'");
    if (cn.scalar(QStringLiteral("SELECT count(*) FROM person") + where).toInt() == 0) {
        for (const QString& s : adminRowStatements())
            cn.execute(s);
    }
    cn.execute(QStringLiteral("UPDATE person SET password = ?") + where,
               {core::passwordDigest(admin, password)});
}

QString creationScript(db::Engine engine) {
    QString out = QStringLiteral(
        "-- ORVO database: tables, views and the administrator row (password set at installation).\n"
        "-- Run with: orvo-createdb --engine postgres ...\n\n");
    for (const QString& s : schemaStatements(engine))
        out += s + QStringLiteral(";\n\n");
    return out;
}

QStringList scriptStatements(const QString& script) {
    QStringList lines;
    for (const QString& line : script.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    QStringList out;
    for (const QString& s :
         lines.join(QLatin1Char('\n')).split(QRegularExpression(QStringLiteral(";\\s*\\n\\s*\\n")))) {
        QString t = s.trimmed();
        if (t.endsWith(QLatin1Char(';')))
            t.chop(1);
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

void runScript(db::Connection& cn, const QString& script) {
    runAll(cn, scriptStatements(script));
}

void writeShippedSqlite(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    db::Connection cn;
    cn.open(db::ConnectionString::build(db::Engine::SQLite, {}, {}, path));
    createSchema(cn);
    // Leave a single self-contained file behind.
    cn.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    cn.close();
}

QString readLoginName(const QString& databaseName) {
    return databaseName.toLower() + QStringLiteral("_read");
}

void makeReadLogin(db::Connection& cn, const QString& name, const QString& password, int statementSeconds) {
    // The name and the password go into the text of role statements, which take no bound values:
    // only plain names, and the password as a quoted literal.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plainName.match(name).hasMatch())
        throw db::DbError(db::DbError::BadArgument, QStringLiteral("makeReadLogin"),
                          QStringLiteral("The reading login's name %1 is no plain name.").arg(name));
    if (!cn.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool())
        throw db::DbError(
            db::DbError::Failed, QStringLiteral("makeReadLogin"),
            QStringLiteral("The reading login can only be made by a superuser of the cluster."));
    QString literal = password;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
    const QString database = cn.scalar(QStringLiteral("SELECT current_database()")).toString();
    const bool exists =
        cn.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {name}).toInt() > 0;
    const QString attributes = QStringLiteral(
        " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS PASSWORD ");
    const QStringList statements = {
        (exists ? QStringLiteral("ALTER ROLE ") : QStringLiteral("CREATE ROLE ")) + name + attributes +
            literal,
        QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(name),
        QStringLiteral("ALTER ROLE %1 SET statement_timeout = %2")
            .arg(name)
            .arg(qint64(statementSeconds) * 1000),
        // Other sessions of the same login could be signalled or ended otherwise.
        QStringLiteral("REVOKE EXECUTE ON FUNCTION pg_catalog.pg_terminate_backend(integer, bigint), "
                       "pg_catalog.pg_cancel_backend(integer) FROM PUBLIC"),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(database, name),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(name),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1").arg(name),
    };
    const bool ownTransaction = !cn.inTransaction();
    if (ownTransaction)
        cn.beginTrans();
    try {
        for (const QString& statement : statements)
            cn.execute(statement);
        grantReading(cn, name);
        if (ownTransaction)
            cn.commitTrans();
    } catch (...) {
        if (ownTransaction)
            cn.rollbackTrans();
        throw;
    }
}

}  // namespace orvo::database
