#pragma once
// Number formats of the data fields, in the pattern notation spreadsheets use:
//   ""  or "General"   the number as it is (whole numbers without decimals, else up to 15 digits)
//   "0", "0.00"        fixed decimals
//   "#,##0", "#,##0.0" thousands separated by ","
//   "0%", "0.00%"      the number times 100 with a percent sign
// Any pattern made of an optional "#,##" group mark, "0", an optional "." with zeros and an
// optional "%" is understood; any other pattern shows the number as "General" does.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvo::pivot {

QString formatNumber(double value, const QString& format);
// A cell's value as text: empty for NULL, numbers by the format, other values as members show.
QString formatValue(const QVariant& value, const QString& format);
// The formats the surface offers, with their captions ("常规", "0", "0.00", ...).
QStringList standardFormats();
QString formatCaption(const QString& format);

}  // namespace orvo::pivot
