#pragma once

#include <QString>

namespace orvo::core {

// The text without its leading and trailing blanks. Only the space character U+0020 counts as a
// blank, the way the database's ltrim/rtrim and the wire requests see it; tabs and line breaks stay.
QString trimBlanks(const QString& text);

// Whether the text holds a control character other than tab and the line breaks (a NUL, an
// escape, DEL ...). No stored text takes one: PostgreSQL refuses a NUL outright and SQLite cuts
// the text at it, so the entry fields refuse them where they are typed or pasted.
bool hasControlCharacters(const QString& text);

}  // namespace orvo::core
