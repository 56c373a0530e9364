/*
 * Splits a format into prefix, placeholder run and suffix, and reads from the run how many integer
 * zeros, decimals and fixed decimals are wanted. The absolute value is then rounded to text once,
 * and all later steps edit that text, not the number. The sign is decided last, from the finished
 * digits.
 */
#include "platform/core/NumberFormat.h"

#include <cmath>

namespace orvo::core {
namespace {

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

}  // namespace

QString formatNumber(double value, const QString& format) {
    // Infinity and NaN leave here as well, since the steps below expect plain decimal text.
    if (format.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);
    // Split the format into literal prefix, the placeholder run and literal suffix.
    int first = 0;
    while (first < format.size() && !isPlaceholder(format.at(first)))
        ++first;
    int last = format.size() - 1;
    while (last >= first && !isPlaceholder(format.at(last)))
        --last;
    if (first > last)
        return format;  // no placeholder: the text itself
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString digits = format.mid(first, last - first + 1);

    const int point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString decPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    int minInt = 0;  // the zeros of the integer part force that many digits
    for (QChar c : intPart)
        if (c == QLatin1Char('0'))
            ++minInt;
    int decimals = 0, minDec = 0;
    for (int i = 0; i < decPart.size(); ++i) {
        const QChar c = decPart.at(i);
        // For "#0#" this ends with decimals 3 and minDec 2: the last "0" fixes how many decimals
        // stay.
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            ++decimals;
            if (c == QLatin1Char('0'))
                minDec = decimals;
        }
    }

    const bool negative = value < 0;
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString whole = text, frac;
    if (decimals > 0) {
        const int dot = text.indexOf(QLatin1Char('.'));
        whole = text.left(dot);
        frac = text.mid(dot + 1);
    }
    while (frac.size() > minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Cleared before the padding, so 0.5 gives ".5" with ".##", while "0.##" gets one zero back
    // and gives "0.5".
    if (whole == QLatin1String("0"))
        whole.clear();  // "#" shows no leading zero
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Working from the right keeps the remaining positions valid: 1234567 becomes "1234,567" at 4,
    // then "1,234,567" at 1.
    if (thousands)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));

    QString number = whole;
    if (point >= 0)
        number += QLatin1Char('.') + frac;
    // Looks at the rounded digits: -0.004 with "0.00" shows "0.00".
    bool allZero = true;  // no "-" in front of a value that shows as zero
    for (QChar c : whole + frac)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    return (negative && !allZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

}  // namespace orvo::core
