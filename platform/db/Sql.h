#pragma once
// The one SQL dialect the system writes. Every statement runs unchanged on SQLite and PostgreSQL
// when it keeps to these rules; where the two engines cannot share a text, a helper below writes it
// for the connection's engine (docs/ARCHITECTURE.md says why helpers and not a rewriting step).
//
//  1. Values are always bound with `?` placeholders, never pasted into the text. Conditions that
//     carry values come as a Fragment: its text and the values of its placeholders, in order.
//     The one exception is a statement that must stand alone (a pivot design keeps its query as
//     text): its date range is written by Sql::dayRangeLiteral from QDates, never from typed text.
//  2. First rows: `LIMIT n` at the end of the SELECT, never TOP: Sql::limit(n). It may close a
//     sub-select too. `SELECT * FROM t LIMIT 0` reads a table's columns and their defined sizes
//     without rows; a sub-select's column has no defined size on SQLite, so ask
//     Connection::definedSize(table, column) for it.
//  3. Column aliases, above all Chinese ones, in double quotes: `sum(weight) AS "重量(t)"`
//     (Sql::alias, Sql::as), never in single quotes (PostgreSQL refuses them). Recordset field names
//     come back exactly as the alias. An unquoted alias comes back lower-cased on PostgreSQL
//     (`AS CurDate` -> "curdate"); Recordset::fieldIndex/value(name) ignore case, so reading it by
//     name still works. Table and column names are written unquoted.
//  4. Ordering by a result column: its alias in double quotes, `ORDER BY "重量(t)"`
//     (Sql::alias). A text in single quotes there is a constant: PostgreSQL refuses it and SQLite
//     sorts nothing.
//  5. Names, accounts and codes compare ignoring case and trailing blanks, as the old server did:
//     Sql::ciEquals("account") -> `lower(rtrim(account)) = lower(rtrim(?))`; LIKE on such text
//     with Sql::ciLike. Letter case folds for every letter on PostgreSQL, for A-Z on SQLite.
//     The statistics filters: Sql::textEquals / textContains (NULL reads as the empty text). A
//     typed value in a LIKE pattern: Sql::likePattern (or likeEscape with ESCAPE '\').
//  6. Numbers in a text filter or shown as text: Sql::numberText gives "3" for 3.0, "6000" for
//     6000 and "2.5" for 2.5 on both engines (never ltrim(rtrim(<number>)) or CAST AS TEXT);
//     Sql::numberEquals / numberContains are the statistics filters (`6000` contains "600").
//  7. Dates: columns are TIMESTAMP; SQLite keeps them as the text "yyyy-MM-dd HH:mm:ss" (a CHECK
//     refuses any other text), PostgreSQL as timestamps. Bind QDate, QDateTime or a date text
//     (Connection.h); compare columns with bound values (`madeDate < ?` with the day after the end),
//     never COALESCE(<date>, '') (PostgreSQL cannot read '' as a date). A day, whatever the time of
//     day stored: Sql::dayRange; a typed date filter: Sql::dateEquals / dateContains (a date
//     without time matches the whole day); a date shown as text: Sql::dateText.
//     The server's current date and time: Sql::now(engine) in the text (`rejectDate < ` +
//     Sql::now(e)), or Connection::serverDate() bound. Date arithmetic and date parts differ
//     between the engines: compute in C++ and bind. No DEFAULT CURRENT_TIMESTAMP in tables
//     (SQLite would store UTC): write the date explicitly.
//  8. Deleting: `DELETE FROM t WHERE ...`, always with FROM.
//  9. Flags are SMALLINT holding 0/1, never a boolean type: `visible = 1` works everywhere.
//     Bound C++ bools are sent as 0/1.
// 10. Text concatenation with `||` (never +). Use coalesce(x, '') where a NULL text could appear.
// 11. Integers divide as integers on both engines; for a fraction write
//     `CAST(a AS DOUBLE PRECISION) / b`. round(x, n) needs NUMERIC on PostgreSQL:
//     `round(CAST(x AS NUMERIC), 2)` (works on SQLite too).
// 12. No ISNULL/IIF/GETDATE/TOP/[brackets]/`+` on strings; use coalesce, CASE WHEN, Sql::now,
//     LIMIT, double quotes, `||`. Booleans in conditions are comparisons (`x = 1`), never bare columns.
// 13. New rows' ids: INTEGER keys assigned by the database (Sql::idColumnDdl in CREATE TABLE) and
//     read back with Connection::insert(). Ids are 32-bit at least.
// 14. Empty text and NULL are different things on both engines (unlike some older servers'
//     settings); write `coalesce(rtrim(x), '') = ''` to test for "blank".
// 15. A `?` whose type nothing around it decides (`SELECT ? AS x`) arrives as text on PostgreSQL:
//     write `CAST(? AS INTEGER)` there.
// 16. Column types in CREATE TABLE (the recordset reports them as the ADO codes in Recordset.h):
//     VARCHAR(n) for text (prefer it to CHAR(n): PostgreSQL pads CHAR with blanks, SQLite does not),
//     TEXT for long notes, SMALLINT for 0/1 flags, INTEGER or BIGINT, Sql::kRealType for money,
//     weights and lengths (one floating type for all of them), TIMESTAMP for dates, Sql::idColumnDdl
//     for the integer key. Statements without bound values run unprepared, so definitions
//     (CREATE/DROP/ALTER) go through Connection::execute as they are. One statement per call.
//     Aggregates may come back as different numeric codes (sum of INTEGER: adBigInt on PostgreSQL,
//     adInteger on SQLite); test them with isNumericType(), not one code.
// 17. Trimming: ltrim(rtrim(x)) (or trim(x)) works on text on both; DISTINCT, ORDER BY, GROUP BY,
//     joins, CASE WHEN, coalesce, count/sum/min/max, EXISTS and sub-selects are written as usual.
// 18. Ordering: NULLs sort last ascending on PostgreSQL but first on SQLite; where it matters write
//     `ORDER BY x NULLS FIRST` (or LAST), which both accept. Text orders by code point on SQLite;
//     PostgreSQL databases are created with LC_COLLATE 'C' so that it orders the same way.
// 19. String literals in single quotes with quotes doubled — but values are bound anyway (rule 1).
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace orvo::db::Sql {

// The SQL type of money, weights and lengths, on both engines.
inline constexpr char kRealType[] = "DOUBLE PRECISION";

// A fragment of SQL with the values of its `?` placeholders, in order.
struct Fragment {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Appends " and (<sql>)" and the values to a statement and its values; nothing when empty.
    void appendAnd(QString& statement, QVariantList& values) const;
};

// ---- Names, rows and order ------------------------------------------------------------------

// ` LIMIT n` (with its leading blank), for the end of a SELECT or sub-select: the first n rows.
// Use for every TOP n, `LIMIT 0` for a probe of the columns.
QString limit(int n);
// `"name"` with inner double quotes doubled: a column alias that keeps every character and its
// case, in the select list and in ORDER BY.
QString alias(const QString& name);
// `<expr> AS "name"`.
QString as(const QString& expr, const QString& name);

// ---- Text -----------------------------------------------------------------------------------

// `lower(rtrim(<lhs>)) = lower(rtrim(<rhs>))`; lhs and rhs are SQL expressions (a column, "?").
// For a name, account or code typed by the user.
QString ciEquals(const QString& lhs, const QString& rhs = QStringLiteral("?"));
// `lower(<lhs>) LIKE lower(<rhs>)`: a LIKE pattern ignoring case.
QString ciLike(const QString& lhs, const QString& rhs = QStringLiteral("?"));
// Escapes % _ and \ in a value that goes into a LIKE pattern with ESCAPE '\'
// (`col LIKE ? ESCAPE '\'` with '%' + Sql::likeEscape(text) + '%' bound).
QString likeEscape(const QString& value);
// A typed value as a LIKE pattern bound to a plain `LIKE ?` (no ESCAPE clause): % and _ keep their
// meaning, every other character stands for itself, a backslash too. PostgreSQL reads a backslash
// in a pattern as its escape character (SQLite does not), so it is doubled there.
QString likePattern(const QString& value, Engine engine);
// The exact text filter of a statistics window: `expr` (NULL read as '') equals `value`, ignoring
// case and trailing blanks.
Fragment textEquals(const QString& expr, const QString& value);
// The substring text filter: `expr` (NULL read as '') contains `value`, ignoring case; % and _ in
// the value keep their LIKE meaning, a backslash is an ordinary character (likePattern); an empty
// value matches every row.
Fragment textContains(const QString& expr, const QString& value, Engine engine);

// The search for a typed text: `expr` contains `value` as typed, ignoring case; every character
// stands for itself (% _ \ too, by `LIKE ? ESCAPE '\'`). NULL contains nothing.
Fragment literalContains(const QString& expr, const QString& value, Engine engine);

// ---- Numbers --------------------------------------------------------------------------------

// A number as text, the same on both engines: whole numbers without a decimal part ("3", "6000"),
// others with up to 15 significant digits ("2.5", "0.3"); NULL stays NULL. For LIKE on a number
// and for a number shown in a text list (what ltrim(rtrim(<number>)) meant).
QString numberText(const QString& expr, Engine engine);
// The exact number filter: `expr` equals the number the text gives (blanks around it allowed).
// Throws DbError (BadArgument) when the text is not a number.
Fragment numberEquals(const QString& expr, const QString& value);
// The substring number filter: the number as text (numberText) contains `value` (a pattern as
// likePattern makes it): 6000 contains "600", 3.0 contains "3" but not "3.0"; an empty value
// matches every row, NULL included.
Fragment numberContains(const QString& expr, const QString& value, Engine engine);

// ---- Dates ----------------------------------------------------------------------------------

// The server's local date and time, comparable with date columns (`rejectDate < ` + now(e)).
// LOCALTIMESTAMP(0) on PostgreSQL, datetime('now','localtime') on SQLite.
QString now(Engine engine);
// A date as the text "yyyy-MM-dd HH:mm:ss"; NULL stays NULL.
QString dateText(const QString& expr, Engine engine);
// The days first..last, whole (the end day up to its last second): `expr >= first` and
// `expr < the day after last`. A null date leaves that side open; both null: an empty fragment.
Fragment dayRange(const QString& expr, const QDate& first, const QDate& last);
// The same condition with the two days written into the text as date literals
// ('2024-01-10 00:00:00'), for a statement that must stand alone without bound values (the query
// a saved pivot design keeps and runs again). The dates are QDates, never typed text; empty when
// both are null.
QString dayRangeLiteral(const QString& expr, const QDate& first, const QDate& last);
// The exact date filter for a typed text: a date without time matches every time of that day, a
// date with time that second, an empty text the rows without a date. Any form the date fields
// accept (values::parseDateText). Throws DbError (BadArgument) for a text that is no date.
Fragment dateEquals(const QString& expr, const QString& value);
// The substring date filter: a text that is a whole date matches as dateEquals; any other text
// matches the dates whose text "yyyy-MM-dd HH:mm:ss" contains it (a pattern as likePattern makes
// it; "2024-01" the whole month); an empty value matches every row, NULL included.
Fragment dateContains(const QString& expr, const QString& value, Engine engine);

// ---- Plans ----------------------------------------------------------------------------------

// A condition that holds for very few rows (`id > ?` with the largest id read so far). SQLite keeps
// no statistics here and takes an equality on an index's leading columns (`visible = 1 AND
// valid = 1`) for the narrower search, reading every live row through that index; told that the
// condition is rare, it searches the key's range instead. PostgreSQL plans from its statistics and
// gets the condition as it is.
QString rare(const QString& condition, Engine engine);

// ---- Reading a statement ----------------------------------------------------------------------

// One column of a SELECT's result as its select list writes it.
struct SelectItem {
    QString expression;  // as written: "simpleName", "(SELECT area FROM area WHERE ...)"
    QString name;        // the result column's name: the alias without its quotes, or the last part
                         // of a plain column name; empty for `*` and for an expression without alias
};
// The items of a statement's outermost select list, in order. Literals, quoted names, comments and
// parentheses are respected; DISTINCT/ALL is skipped. Empty when the text holds no SELECT.
QList<SelectItem> selectItems(const QString& sql);

// ---- Tables ---------------------------------------------------------------------------------

// The column definition of an integer key the database assigns: `INTEGER PRIMARY KEY
// AUTOINCREMENT` on SQLite, `INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY` on PostgreSQL.
QString idColumnDdl(Engine engine);

// ---- Transactions ---------------------------------------------------------------------------

// The first statement of a transaction that must be the only one writing to `table` until it
// ends: a second transaction running it waits (up to the command time-out) until the first has
// committed or rolled back, and then reads what the first wrote; readers never wait.
// `LOCK TABLE <table> IN SHARE ROW EXCLUSIVE MODE` on PostgreSQL; on SQLite, where one connection
// writes at a time, a write that changes no row (of the table's `id`) takes the database's write
// lock.
QString lockForWrite(const QString& table, Engine engine);

}  // namespace orvo::db::Sql
