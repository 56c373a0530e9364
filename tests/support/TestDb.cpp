#include "tests/support/TestDb.h"

#include "database/Creator.h"
#include "platform/db/ConnectionString.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace orvo::test {

namespace {

const QString kSourceTestDb = QStringLiteral("orvo::test::TestDb");

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// The libpq environment names the server and the role that may create databases.
QString postgresString(const QString& database) {
    const QString host = env("PGHOST");
    if (host.isEmpty())
        throw db::DbError(db::DbError::Failed, kSourceTestDb,
                          QStringLiteral("ORVO_TEST_ENGINE=postgres but PGHOST is not set "
                                         "(run: eval \"$(bash scripts/pg.sh)\")"));
    return db::ConnectionString::build(db::Engine::PostgreSQL, env("PGUSER"), env("PGPASSWORD"), host,
                                       database, env("PGPORT").toInt());
}

// A name no other process of the run makes: digits and hex letters after the prefix, so it can be
// written into a statement.
QString uniqueName(const QString& prefix) {
    return QStringLiteral("%1%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The run's folder of templates, empty when the run has none.
QString templatesFolder() {
    const QString folder = env("ORVO_TEST_TEMPLATES");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

// The run's SQLite file with the schema; the first test of the run that asks makes it. A file is
// made under a name of its own and then renamed, so no test copies one half made.
QString sqliteTemplate(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("schema.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString making = QDir(folder).filePath(uniqueName(QStringLiteral("making_")));
    {
        db::Connection cn;
        cn.open(db::ConnectionString::build(db::Engine::SQLite, QString(), QString(), making));
        database::createSchema(cn);
        // Everything in the file itself, so that a copy of the file alone is the whole database.
        cn.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        cn.close();
    }
    QFile::remove(making + QStringLiteral("-wal"));
    QFile::remove(making + QStringLiteral("-shm"));
    if (std::rename(QFile::encodeName(making).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(making);
        throw db::DbError(db::DbError::Failed, kSourceTestDb, QStringLiteral("Cannot make ") + path);
    }
    return path;
}

// The run's template database with the schema on PostgreSQL, named by the run's folder; the first
// test of the run that asks makes it, under a name of its own, and renames it when it is complete.
QString postgresTemplate(db::Connection& admin, const QString& folder) {
    const QString run = QFileInfo(folder).fileName();
    static const QRegularExpression plain(QStringLiteral("^[0-9a-z]{1,30}$"));
    if (!plain.match(run).hasMatch())
        throw db::DbError(db::DbError::BadArgument, kSourceTestDb,
                          QStringLiteral("The templates' folder %1 is not named by digits.").arg(folder));
    const QString name = QStringLiteral("orvo_template_") + run;
    const QString exists = QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?");
    if (admin.scalar(exists, {name}).toInt() > 0)
        return name;
    const QString making = uniqueName(QStringLiteral("orvo_template_making_"));
    admin.execute(
        QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0").arg(making));
    {
        db::Connection cn;
        cn.open(postgresString(making));
        database::createSchema(cn);
        cn.close();
    }
    try {
        admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
    } catch (const db::DbError&) {
        // Another test of the run made it first.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(making));
        if (admin.scalar(exists, {name}).toInt() == 0)
            throw;
    }
    return name;
}

}  // namespace

struct TestDb::Private {
    db::Engine engine = db::Engine::SQLite;
    QString connectionString;
    std::unique_ptr<QTemporaryDir> dir;
    QString pgDatabase;
    db::Connection cn;
};

db::Engine TestDb::engineFromEnvironment() {
    const QString name = env("ORVO_TEST_ENGINE").trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("sqlite"))
        return db::Engine::SQLite;
    if (name == QLatin1String("postgres") || name == QLatin1String("postgresql"))
        return db::Engine::PostgreSQL;
    throw db::DbError(db::DbError::BadArgument, kSourceTestDb,
                      QStringLiteral("Unknown ORVO_TEST_ENGINE: %1").arg(name));
}

QString TestDb::engineName() {
    return engineFromEnvironment() == db::Engine::SQLite ? QStringLiteral("sqlite")
                                                         : QStringLiteral("postgres");
}

TestDb::TestDb(Content content) : m_d(std::make_unique<Private>()) {
    m_d->engine = engineFromEnvironment();
    const QString templates = content == Schema ? templatesFolder() : QString();
    if (m_d->engine == db::Engine::SQLite) {
        m_d->dir = std::make_unique<QTemporaryDir>();
        if (!m_d->dir->isValid())
            throw db::DbError(db::DbError::Failed, kSourceTestDb,
                              QStringLiteral("No temporary folder for the database."));
        const QString file = m_d->dir->filePath(QStringLiteral("orvo.db"));
        if (!templates.isEmpty() && !QFile::copy(sqliteTemplate(templates), file))
            throw db::DbError(db::DbError::Failed, kSourceTestDb,
                              QStringLiteral("Cannot copy the schema to ") + file);
        m_d->connectionString = db::ConnectionString::build(db::Engine::SQLite, QString(), QString(), file);
    } else {
        m_d->pgDatabase = uniqueName(QStringLiteral("orvo_test_"));
        db::Connection admin;
        admin.open(serverAdminString());
        if (templates.isEmpty())
            admin.execute(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                    .arg(m_d->pgDatabase));
        else
            admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                              .arg(m_d->pgDatabase, postgresTemplate(admin, templates)));
        m_d->connectionString = postgresString(m_d->pgDatabase);
    }
    m_d->cn.open(m_d->connectionString);
    if (content == Schema && templates.isEmpty())
        database::createSchema(m_d->cn);
}

TestDb::~TestDb() {
    m_d->cn.close();
    if (!m_d->pgDatabase.isEmpty()) {
        try {
            db::Connection admin;
            admin.open(serverAdminString());
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_d->pgDatabase));
        } catch (const db::DbError& e) {
            qWarning("TestDb: cannot drop %s: %s", qPrintable(m_d->pgDatabase), e.what());
        }
    }
}

QString TestDb::serverAdminString() {
    return postgresString(QStringLiteral("postgres"));
}

db::Engine TestDb::engine() const {
    return m_d->engine;
}
QString TestDb::connectionString() const {
    return m_d->connectionString;
}
db::Connection& TestDb::cn() {
    return m_d->cn;
}

}  // namespace orvo::test
