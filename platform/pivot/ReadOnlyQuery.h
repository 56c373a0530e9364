#pragma once
// The pivot's data source: one SELECT statement, run so that it cannot change anything.
//
// A pivot design is a file that anyone can hand around, and its query runs with the workstation's
// database login; so a design may only read. The statement must be exactly one SELECT (comments
// and one trailing ";" allowed; no second statement, no SELECT ... INTO, no WITH anywhere, no
// PostgreSQL dollar quoting), and it runs inside a read-only transaction: PostgreSQL `SET TRANSACTION READ
// ONLY`, SQLite `PRAGMA query_only`. The transaction is rolled back afterwards.
//
// The check reads the text the way the engine's own lexer does: quoted strings, quoted names and
// comments hide what they hold. Where the engines' settings could read a string differently
// (backslashes in PostgreSQL strings), both readings must show one SELECT.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace orvo::pivot {

// Thrown by runReadOnly() for a statement it refuses; nothing was sent to the database.
struct QueryRefused : std::runtime_error {
    explicit QueryRefused(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// The message a refused statement gives the user.
QString onlySelectMessage();

// Empty when `sql` is exactly one SELECT statement for that engine; otherwise why it is not.
QString checkSingleSelect(const QString& sql, db::Engine engine);
// The statement without trailing semicolons, blanks and comments (what is sent).
QString statementText(const QString& sql, db::Engine engine);

// Checks and runs the statement read-only on the connection (an open transaction of the
// connection is rolled back first, as every transaction of the client's connection starts).
// Throws QueryRefused, or db::DbError when the database fails.
db::Recordset runReadOnly(db::Connection& cn, const QString& sql);
// The same, reading the rows one by one as they come (db::Connection::readRows).
void readReadOnly(db::Connection& cn, const QString& sql,
                  const std::function<void(const QList<db::Field>&)>& columns,
                  const std::function<bool(const db::RawRow&)>& row);

}  // namespace orvo::pivot
