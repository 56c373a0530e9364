#pragma once
// Conversions shared by the recordset and the connection: how text becomes a number or a date,
// and how a value is brought to a column type. One place, so that filters, sorts, local
// assignments and SQLite's text dates all agree.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvo::db::values {

// A number in the C locale or the user's locale (group separators allowed there); blanks around it
// are ignored. nullopt when the text is not a number.
std::optional<double> parseNumber(const QString& text);
// A date with optional time: yyyy-M-d, yyyy/M/d, yyyy.M.d, yyyy年M月d日, M/d/yyyy, each optionally
// followed by H:m[:s[.zzz]] (after a blank or "T"). Invalid when the text is none of these.
QDateTime parseDateTime(const QString& text);
// Text of a date and time: "yyyy-MM-dd HH:mm:ss", with ".zzz" only when there are milliseconds.
QString dateTimeText(const QDateTime& dt);

// A date as the date fields of the forms give it: any form parseDateTime reads, or eight digits
// yyyyMMdd; each optionally followed by a time. Invalid when the text is none of these.
QDateTime parseDateText(const QString& text);
// The one form a date is stored in: "yyyy-MM-dd HH:mm:ss" (milliseconds dropped).
QString storedDateText(const QDateTime& dt);
// The day of a date as lists and reports show it: "yyyy-MM-dd" (empty for an invalid date).
QString dayText(const QDate& date);

// Makes local-time conversions read the machine's time zone once for the whole process. With TZ
// unset, the C library looks at /etc/localtime again (a stat()) for every conversion of a date
// between local time and UTC, which Qt makes for every date it builds; TZ=":/etc/localtime" names
// the same zone and lets the library keep what it read. A TZ already set is left as it is. The
// first connection calls it; a change of the machine's zone then applies from the next start.
void readLocalZoneOnce();

// Whether the value holds a number (an integer, floating-point or boolean type; not a text of digits).
bool isNumber(const QVariant& value);

// Brings a value to a column's type (see FieldType). A null value stays null. *ok is false when a
// non-null value cannot be converted; the result is then null.
QVariant toType(const QVariant& value, int type, bool* ok = nullptr);
// The value as text the way a filter's `like` and a text comparison see it.
QString asText(const QVariant& value);
// Orders two non-null values: numbers as numbers, dates as dates, text ignoring case and trailing
// blanks. -1, 0 or 1.
int compare(const QVariant& a, const QVariant& b);

}  // namespace orvo::db::values
