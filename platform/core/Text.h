#pragma once

#include <QString>

namespace orvo::core {

// The text without its leading and trailing blanks. Only the space character U+0020 counts as a
// blank, the way the database's ltrim/rtrim and the wire requests see it; tabs and line breaks stay.
QString trimBlanks(const QString& text);

}  // namespace orvo::core
