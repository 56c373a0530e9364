#pragma once
// A fresh, empty database for one test, on the engine the run asks for (env ORVO_TEST_ENGINE):
//   sqlite (default)  a new file in a temporary folder, removed afterwards;
//   postgres          a uniquely named database created through the libpq environment
//                     (PGHOST, PGPORT, PGUSER, PGPASSWORD), UTF8 with LC_COLLATE 'C' (text
//                     orders by code point, as on SQLite), and dropped afterwards.
// Asked for the schema, the database holds exactly what orvo::database::createSchema makes. When
// the run names a folder for its templates (env ORVO_TEST_TEMPLATES, set by scripts/pg.sh), the
// schema is made once per run and engine and each database is a copy of it: a copy of the file on
// SQLite, a database made from the template database on PostgreSQL. Without that folder the
// schema is made in the new database itself.
// The constructor throws orvo::db::DbError when the database cannot be made (a postgres run
// without a reachable server fails; it is never skipped). Use it from a test as
//   orvo::test::TestDb db;  db.cn().execute(...);
//   orvo::test::TestDb db(orvo::test::TestDb::Schema);
#include "platform/db/Connection.h"

#include <QString>

#include <memory>

namespace orvo::test {

class TestDb {
public:
    enum Content { Empty, Schema };
    explicit TestDb(Content content = Empty);
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    static db::Engine engineFromEnvironment();  // throws DbError for an unknown name
    static QString engineName();                // "sqlite" or "postgres"
    // The PostgreSQL server's own database `postgres`, reached through the libpq environment: where
    // databases are made and dropped. Throws DbError when PGHOST is not set.
    static QString serverAdminString();

    db::Engine engine() const;
    QString connectionString() const;  // opens the same database from another Connection
    db::Connection& cn();              // already open

private:
    struct Private;
    std::unique_ptr<Private> m_d;
};

}  // namespace orvo::test
