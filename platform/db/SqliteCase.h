#pragma once
// Letter case on SQLite as PostgreSQL has it: SQLite's own lower(), upper() and NOCASE fold only
// the letters A-Z, so "ＡＢＣ" and "ａｂｃ", or "Ä7" and "ä7", would be two stock keys there and one
// on PostgreSQL. Every SQLite connection gets lower() and upper() that map every letter, and a NOCASE
// collation that compares the texts as lower() gives them, in code point order.
#include <QSqlDatabase>

namespace orvo::db {

// Registers the three on the open SQLite connection; throws DbError when the SQLite library
// refuses them.
void registerUnicodeCase(const QSqlDatabase& db);

}  // namespace orvo::db
