/*
 * Turns figures into text by a small set of number patterns and falls back to the plain member
 * text for whatever the patterns do not cover. formatValue sorts out NULL and non-numbers and
 * hands the rest to formatNumber, which reads the pattern with one regular expression and builds
 * the text from unsigned digits, adding commas, minus sign and percent sign in that order.
 */
#include "platform/pivot/NumberFormat.h"

#include "platform/pivot/Source.h"

#include <QRegularExpression>

#include <cmath>

namespace orvo::pivot {

namespace {

// Expects bare digits, with no sign or point: a comma goes in wherever the count of digits left is
// a multiple of three, so 1234567 gets one at index 1 and one at index 4.
QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

}  // namespace

QString formatNumber(double value, const QString& format) {
    static const QRegularExpression pattern(QStringLiteral("^(#,##)?0(\\.(0+))?(%)?$"));
    const QRegularExpressionMatch m = pattern.match(format.trimmed());
    // NaN and infinity take this way out even under a valid pattern, since they have no digits to
    // group.
    if (!m.hasMatch() || !std::isfinite(value))
        return memberText(QVariant(value));
    const bool thousands = m.capturedLength(1) > 0;
    const int decimals = int(m.capturedLength(3));
    const bool percent = m.capturedLength(4) > 0;
    double x = percent ? value * 100.0 : value;
    QString text = QString::number(std::fabs(x), 'f', decimals);
    // A value that rounds to zero shows no minus sign.
    const bool negative = x < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // Only the part before the point is grouped: "1234.50" splits into "1234" and ".50" and
    // becomes "1,234.50".
    if (thousands) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const QString whole = dot < 0 ? text : text.left(dot);
        text = groupThousands(whole) + (dot < 0 ? QString() : text.mid(dot));
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    if (percent)
        text += QLatin1Char('%');
    return text;
}

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumberValue(value))
        return formatNumber(value.toDouble(), format);
    return memberText(value);
}

QStringList standardFormats() {
    return {QString(),
            QStringLiteral("0"),
            QStringLiteral("0.00"),
            QStringLiteral("#,##0"),
            QStringLiteral("#,##0.00"),
            QStringLiteral("0%"),
            QStringLiteral("0.00%")};
}

QString formatCaption(const QString& format) {
    return format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("常规")
               : format;
}

}  // namespace orvo::pivot
