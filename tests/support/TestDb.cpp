#include "tests/support/TestDb.h"

#include "platform/db/ConnectionString.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

namespace orvo::test {

namespace {

const QString kSource = QStringLiteral("orvo::test::TestDb");

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// The libpq environment names the server and the role that may create databases.
QString postgresString(const QString& database) {
    const QString host = env("PGHOST");
    if (host.isEmpty())
        throw db::DbError(db::DbError::Failed, kSource,
                          QStringLiteral("ORVO_TEST_ENGINE=postgres but PGHOST is not set "
                                         "(run: eval \"$(bash scripts/pg.sh)\")"));
    return db::ConnectionString::build(db::Engine::PostgreSQL, env("PGUSER"), env("PGPASSWORD"), host,
                                       database, env("PGPORT").toInt());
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
    throw db::DbError(db::DbError::BadArgument, kSource,
                      QStringLiteral("Unknown ORVO_TEST_ENGINE: %1").arg(name));
}

QString TestDb::engineName() {
    return engineFromEnvironment() == db::Engine::SQLite ? QStringLiteral("sqlite")
                                                         : QStringLiteral("postgres");
}

TestDb::TestDb() : m_d(std::make_unique<Private>()) {
    m_d->engine = engineFromEnvironment();
    if (m_d->engine == db::Engine::SQLite) {
        m_d->dir = std::make_unique<QTemporaryDir>();
        if (!m_d->dir->isValid())
            throw db::DbError(db::DbError::Failed, kSource,
                              QStringLiteral("No temporary folder for the database."));
        m_d->connectionString = db::ConnectionString::build(db::Engine::SQLite, QString(), QString(),
                                                            m_d->dir->filePath(QStringLiteral("orvo.db")));
    } else {
        m_d->pgDatabase = QStringLiteral("orvo_test_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        db::Connection admin;
        admin.open(postgresString(QStringLiteral("postgres")));
        // The name is made here of digits and hex letters only, so it can be written into the statement.
        admin.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                          .arg(m_d->pgDatabase));
        m_d->connectionString = postgresString(m_d->pgDatabase);
    }
    m_d->cn.open(m_d->connectionString);
}

TestDb::~TestDb() {
    m_d->cn.close();
    if (!m_d->pgDatabase.isEmpty()) {
        try {
            db::Connection admin;
            admin.open(postgresString(QStringLiteral("postgres")));
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_d->pgDatabase));
        } catch (const db::DbError& e) {
            qWarning("TestDb: cannot drop %s: %s", qPrintable(m_d->pgDatabase), e.what());
        }
    }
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
