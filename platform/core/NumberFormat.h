#pragma once
// Number formats written with digit placeholders, the way the stored grid layouts and printed
// reports give them: ".######" (up to six decimals, no leading zero), "￥##########.##" (a
// currency sign, at most two decimals). Grid cells and report fields show numbers through them;
// formats affect the display only.
#include <QString>

namespace orvo::core {

// The number as the format shows it:
//   #  a digit when there is one (no leading zeros before the point, no trailing zeros after it)
//   0  a digit, zero when there is none
//   .  the decimal point, always shown when the format has one (3 with ".##" gives "3.")
//   ,  thousands separators in the integer part
// Any other character is copied as it stands, before or after the digits. The value is rounded
// to the number of decimal placeholders; an integer part wider than its placeholders is shown
// whole. A negative value gets "-" in front. An empty format gives the plain number text.
QString formatNumber(double value, const QString& format);

}  // namespace orvo::core
