#include "database/Creator.h"

#include "database/Schema.h"
#include "platform/core/Md5.h"
#include "platform/db/ConnectionString.h"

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

}  // namespace orvo::database
