#pragma once
// The ORVO database schema, written once: every table with its columns, logical types, sizes and
// defaults. The DDL of each engine (SQLite, PostgreSQL) is generated from this description, so
// both engines always hold the same tables.
//
// Logical types and what they become:
//   Id        integer key the database assigns on insert, readable back (Connection::insert):
//             db::Sql::idColumnDdl.
//   Integer   32-bit integer ("INTEGER").
//   SmallInt  16-bit integer ("SMALLINT"); every flag (visible, valid, active, the options) is one,
//             holding 0 or 1.
//   Double    floating point (db::Sql::kRealType, the one type of the dialect for these): weights
//             (tonnes), lengths, money, unit weights.
//   Text      bounded text "VARCHAR(n)"; n is the column's defined size, which the field lists take
//             as their maximum length. PostgreSQL refuses longer values; on SQLite a CHECK on
//             length() refuses them the same way.
//   LongText  text of any length ("TEXT", defined size 0): rich-text remarks and their plain text,
//             role warrants.
//   DateTime  date or date and time ("TIMESTAMP"). SQLite keeps the text "yyyy-MM-dd HH:mm:ss" that
//             the database layer binds, and a CHECK refuses any other value but NULL.
//
// Identifiers are created unquoted, so PostgreSQL keeps them in lower case and every statement
// may write them in the camelCase of the code.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvo::database {

enum class ColumnType { Id, Integer, SmallInt, Double, Text, LongText, DateTime };

struct Column {
    QString name;
    ColumnType type = ColumnType::Integer;
    int size = 0;        // Text only: the defined size in characters
    QString defaultSql;  // the DEFAULT expression, empty for none (NULL)
};

struct Table {
    QString name;
    QList<Column> columns;
    // Indexes, each given by its columns ("mainID"; "visible, valid, token, id" for an index over
    // several) or by one expression ("lower(trim(token))"): line tables on mainID, document headers
    // on their number and on what their list reads first (live, saved, newest number), customers
    // and dies on what theirs reads, dies also on the number as their existence check compares it.
    QStringList indexes;
};

// The chosen text sizes, in one place.
namespace size {
constexpr int DocNumber = 20;   // document numbers: 8 date digits + daily sequence (up to 13)
constexpr int Code = 50;        // product codes, colours, alloys, batches, ingot tokens
constexpr int Lookup = 50;      // dictionary texts (workshop, team, types, series, positions)
constexpr int PersonName = 50;  // names of persons and operators, typed person fields
constexpr int ShortText = 50;   // short free texts: phones, accounts, titles, destinations
constexpr int LongText = 100;   // longer free texts: full names, addresses, web and mail, reasons
constexpr int PostCode = 20;
constexpr int Gender = 10;
// The salted digest is 97 characters with its format marker (platform/core/Password.h); the
// password fields take this size as their limit too.
constexpr int Password = 128;
constexpr int LineRemark = 200;  // remarks of document lines and contacts
}  // namespace size

// The version of the schema this program makes; the table dbVersion holds the database's own.
constexpr int kSchemaVersion = 15;

// Every table, in creation order.
const QList<Table>& tables();
// A table by name, ignoring case; nullptr when the schema has none.
const Table* findTable(const QString& name);
// A column of a table by name, ignoring case; nullptr when absent.
const Column* findColumn(const QString& table, const QString& column);
// The defined size the schema gives a column: n for Text, 0 for other types, -1 when unknown.
int definedSize(const QString& table, const QString& column);

// The SQL type of a logical type on an engine (without the Id's key clauses).
QString sqlType(const Column& column, db::Engine engine);

// CREATE TABLE and CREATE INDEX statements, one per list entry, in creation order.
QStringList tableStatements(db::Engine engine);
// The CREATE TABLE statement of one table, under another name when `name` is given.
QString createTableStatement(const Table& table, db::Engine engine, const QString& name = QString());
// The CREATE INDEX statements of one table's own indexes (the stock statements' indexes come after
// every table: stock::indexStatements); an index that exists already is left as it is.
QStringList indexStatements(const Table& table);
// The CREATE INDEX statements of the orders the die browser lists its dies in (after every table).
QStringList dieOrderIndexStatements(db::Engine engine);
// CREATE VIEW statements of the stock views.
QStringList viewStatements(db::Engine engine);
// The rules a column's declaration cannot state because older rows may break them, made for the
// rows written from now on: a new scrap record names its die (modelReject.modelID is refused
// Null on insert; a record that older data holds without a die stays and may still be voided),
// and a die's usedWeight follows every insert, change, void and delete of its uses.
// A die's scrap state and date follow every write of its scrap records, and the name of its
// position every write of its position or of the position's row (modelIn.scrapped, scrapDate,
// posName).
// Each statement may run again on a database that has the rule.
QStringList ruleStatements(db::Engine engine);
// The die browser's 是否报废 of a modelIn row from its kept scrap state: "是" or "否".
QString dieScrappedText();
// Sets the rules aside (ruleStatements makes them again): a table the rules name is made anew, or
// many rows are loaded at once.
QStringList ruleDropStatements(db::Engine engine);
// The database's own routines that the program calls (PostgreSQL; none on SQLite), each made with
// CREATE OR REPLACE, so that a statement may run again on a database that has the routine:
//   orvo_reserve_number(header_table, day_prefix) -> (reserved_id, reserved_token): the next
//   document number of a header table on a day (client/forms/DocNumber.h), reserved by one call
//   outside a transaction: the call takes the table's reservations lock, reads the newest live
//   header under it, inserts the reserved row and commits without waiting for the disk, all inside
//   the server. It numbers the usual case (no live header, another day's, or the day's sequence
//   of one to four digits below the day's last); in any other case it reserves nothing and gives
//   back no row.
QStringList routineStatements(db::Engine engine);
// DROP statements for every view and table of the schema (IF EXISTS), views first, and on
// PostgreSQL the functions of the rules and the routines.
QStringList dropStatements(db::Engine engine);
// The built-in administrator row: account "admin", no password yet (a NULL digest matches no
// login); the installation sets the password (see Creator.h).
QStringList adminRowStatements();
// The row of dbVersion that says the database holds kSchemaVersion.
QStringList versionStatements();
// Everything a new database needs, in order: tables, indexes, views, rules, routines, the
// administrator row, the version row.
QStringList schemaStatements(db::Engine engine);

// The columns that no analysis reads ("table.column"): the analyser's reading login is never
// granted them (PostgreSQL), and the analyser's connection refuses them (SQLite).
QStringList unreadableColumns();

// The names of the views of the schema.
QStringList viewNames();

}  // namespace orvo::database
