#pragma once
// The one SQL dialect the system writes. Every statement runs unchanged on SQLite and PostgreSQL
// when it keeps to these rules:
//
//  1. Values are always bound with `?` placeholders, never pasted into the text.
//  2. Row limits: `LIMIT n` at the end (no TOP). Sql::limit(n) writes it.
//  3. Column aliases, above all Chinese ones, in double quotes: `name AS "客户名称"` (Sql::alias).
//     Recordset field names come back exactly as the alias. An unquoted alias comes back lower-cased
//     on PostgreSQL (`AS CurDate` -> "curdate"); Recordset::fieldIndex/value(name) ignore case, so
//     reading it by name still works. Table and column names are written unquoted.
//  4. Names, accounts and codes compare ignoring case and trailing blanks, as the old server did:
//     Sql::ciEquals("account", "?") -> `lower(rtrim(account)) = lower(rtrim(?))`.
//     For LIKE on such text use `lower(col) LIKE lower(?)` (Sql::ciLike).
//  5. Flags are SMALLINT/INTEGER holding 0/1, never a boolean type: `visible = 1` works everywhere.
//     Bound C++ bools are sent as 0/1.
//  6. Text concatenation with `||` (never +). Use coalesce(x, '') where a NULL could appear.
//  7. The server's current date and time: Sql::now(engine) in the text, or better bind
//     Connection::serverDate(). Date columns are TIMESTAMP; bind QDate/QDateTime values.
//     Date arithmetic and date parts differ between the engines: compute in C++ and bind.
//     No DEFAULT CURRENT_TIMESTAMP in tables (SQLite would store UTC): write the date explicitly.
//  8. Integers divide as integers on both engines; for a fraction write
//     `CAST(a AS DOUBLE PRECISION) / b`. round(x, n) needs NUMERIC on PostgreSQL:
//     `round(CAST(x AS NUMERIC), 2)` (works on SQLite too).
//  9. No ISNULL/IIF/GETDATE/TOP/[brackets]/`+` on strings; use coalesce, CASE WHEN, Sql::now, LIMIT,
//     double quotes, `||`. Booleans in conditions are comparisons (`x = 1`), never bare columns.
// 10. New rows' ids: INTEGER keys assigned by the database (Sql::idColumnDdl in CREATE TABLE) and
//     read back with Connection::insert(). Ids are 32-bit at least.
// 11. Empty text and NULL are different things on both engines (unlike some older servers'
//     settings); write `coalesce(rtrim(x), '') = ''` to test for "blank".
// 12. A `?` whose type nothing around it decides (`SELECT ? AS x`) arrives as text on PostgreSQL:
//     write `CAST(? AS INTEGER)` there.
// 13. Column types in CREATE TABLE (the recordset reports them as the ADO codes in Recordset.h):
//     VARCHAR(n) for text (prefer it to CHAR(n): PostgreSQL pads CHAR with blanks, SQLite does not),
//     TEXT for long notes, SMALLINT for 0/1 flags, INTEGER or BIGINT, NUMERIC(p,s) for money and
//     weights, DOUBLE PRECISION, TIMESTAMP for dates. Sql::idColumnDdl for the integer key.
//     Statements without bound values run unprepared, so definitions (CREATE/DROP/ALTER) go
//     through Connection::execute as they are. One statement per call.
//     Aggregates may come back as different numeric codes (sum of INTEGER: adBigInt on PostgreSQL,
//     adInteger on SQLite); test them with isNumericType(), not one code.
// 14. Trimming: ltrim(rtrim(x)) (or trim(x)) works on both; DISTINCT, ORDER BY, GROUP BY, joins,
//     CASE WHEN, coalesce, count/sum/min/max, EXISTS and sub-selects are written as usual.
// 15. Ordering: NULLs sort last ascending on PostgreSQL but first on SQLite; where it matters write
//     `ORDER BY x NULLS FIRST` (or LAST), which both accept. Text orders by code point on SQLite;
//     PostgreSQL databases are created with LC_COLLATE 'C' so that it orders the same way.
// 16. String literals in single quotes with quotes doubled — but values are bound anyway (rule 1).
#include "platform/db/Connection.h"

#include <QString>

namespace orvo::db::Sql {

// `lower(rtrim(<lhs>)) = lower(rtrim(<rhs>))`; lhs and rhs are SQL expressions (a column, "?").
QString ciEquals(const QString& lhs, const QString& rhs = QStringLiteral("?"));
// `lower(<lhs>) LIKE lower(<rhs>)`.
QString ciLike(const QString& lhs, const QString& rhs = QStringLiteral("?"));
// ` LIMIT n` (with its leading blank), for the end of a SELECT.
QString limit(int n);
// `"name"` with inner double quotes doubled: a column alias or identifier that keeps its case.
QString alias(const QString& name);
// `<expr> AS "name"`.
QString as(const QString& expr, const QString& name);
// The server's local date and time as an expression of that engine's timestamp type
// (LOCALTIMESTAMP(0) on PostgreSQL, datetime('now','localtime') on SQLite).
QString now(Engine engine);
// The column definition of an integer key the database assigns:
// `INTEGER PRIMARY KEY AUTOINCREMENT` on SQLite, `SERIAL PRIMARY KEY` on PostgreSQL.
QString idColumnDdl(Engine engine);
// Escapes % _ and \ in a value that goes into a LIKE pattern with ESCAPE '\'
// (`col LIKE ? ESCAPE '\'` with '%' + Sql::likeEscape(text) + '%' bound).
QString likeEscape(const QString& value);
// The first statement of a transaction that must be the only one writing to `table` until it
// ends: a second transaction running it waits (up to the command time-out) until the first has
// committed or rolled back, and then reads what the first wrote; readers never wait.
// `LOCK TABLE <table> IN SHARE ROW EXCLUSIVE MODE` on PostgreSQL; on SQLite, where one connection
// writes at a time, a write that changes no row (of the table's `id`) takes the database's write
// lock.
QString lockForWrite(const QString& table, Engine engine);

}  // namespace orvo::db::Sql
