#pragma once
// What a statement does with each of its `?` placeholders, read from the statement's text. The
// connection uses it to store a date given as text in the one form the database keeps, whatever
// form the caller had it in.
#include <QString>
#include <QStringList>

namespace orvo::db::placeholders {

// For each `?` of the statement, in order, the column it is assigned to or compared with, in lower
// case and without its table: `madeDate = ?`, `? <= t.madeDate`, `madeDate BETWEEN ? AND ?`,
// `madeDate IN (?, ?)`, `SET madeDate = ?`, and the values of `INSERT INTO t (a, madeDate)
// VALUES (?, ?)`. An empty text where the statement does not say plainly (`coalesce(a, b) = ?`,
// `? AS x`, a LIKE pattern). Text in quotes and comments holds no placeholder.
QStringList targetColumns(const QString& sql);

// True when the statement changes the database's structure (CREATE, ALTER, DROP).
bool isDefinition(const QString& sql);

}  // namespace orvo::db::placeholders
