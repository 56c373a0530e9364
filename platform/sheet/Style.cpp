/*
 * Converts cell values and formats into what is drawn: packed colours to QColor and back, numbers
 * to text, typed text to numbers. The Value factories set the kind together with the one payload
 * it uses, and shown() sends numbers through formatNumber. fittedNumber starts from that same text
 * and shortens it only when it measures too wide. No state is shared, so the functions can be
 * called in any order.
 */
#include "platform/sheet/Style.h"

#include <QHashFunctions>

#include <cmath>

namespace orvo::sheet {

// Each byte is masked, so kNoFill (-1) would come out as white; test for it before converting.
QColor toColor(int rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Alpha is dropped and the result is never negative, so no colour turns into kNoFill.
int toRgb(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QString toHtmlColor(int rgb) {
    return toColor(rgb).name(QColor::HexRgb).toUpper();
}

Value Value::fromNumber(double n) {
    Value v;
    v.kind = Kind::Number;
    v.number = n;
    return v;
}

Value Value::fromText(const QString& t) {
    Value v;
    if (!t.isEmpty()) {
        v.kind = Kind::Text;
        v.text = t;
    }
    return v;
}

Value Value::error(const QString& code) {
    Value v;
    v.kind = Kind::Error;
    v.text = code;
    return v;
}

QString Value::shown() const {
    switch (kind) {
        case Kind::Empty:
            return QString();
        case Kind::Number:
            return formatNumber(number);
        case Kind::Text:
        case Kind::Error:
            return text;
    }
    return QString();
}

// Kinds are compared first, so a text "#REF!" never equals the error with the same characters.
bool Value::operator==(const Value& o) const {
    if (kind != o.kind)
        return false;
    if (kind == Kind::Number)
        return number == o.number;
    return text == o.text;
}

QString formatNumber(double n) {
    if (n == 0)
        return QStringLiteral("0");
    // Whole numbers below 1e15 fit qint64 exactly; from 1e15 on the 'g' format takes over and
    // gives 1E+15.
    if (std::fabs(n) < 1e15 && n == std::floor(n))
        return QString::number(qint64(n));
    // Fifteen significant digits: 0.1 + 0.2 shows as 0.3, as a spreadsheet shows it.
    QString s = QString::number(n, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1e-07 -> 1E-07
        s[e] = QLatin1Char('E');
    }
    return s;
}

QString fittedNumber(double n, double width, const std::function<double(const QString&)>& widthOf) {
    const QString general = formatNumber(n);
    if (widthOf(general) <= width)
        return general;
    // Fewer decimals, rounded; trailing zeros go as in the general format.
    const qsizetype point = general.indexOf(QLatin1Char('.'));
    if (point >= 0 && !general.contains(QLatin1Char('E'))) {
        // Starts one decimal below the general text: 3.14159 has size 7 and point 1, so 4. With
        // room for four equal-width characters it tries 3.1416 and 3.142, then returns 3.14.
        for (int decimals = int(general.size() - point - 2); decimals >= 0; --decimals) {
            QString s = QString::number(n, 'f', decimals);
            // Zeros are stripped only behind a point; otherwise 100 at no decimals would shrink to
            // 1.
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0')))
                    s.chop(1);
                if (s.endsWith(QLatin1Char('.')))
                    s.chop(1);
            }
            // -0.2 rounded to no decimals gives "-0".
            if (s == QStringLiteral("-0"))
                s = QStringLiteral("0");
            if (widthOf(s) <= width)
                return s;
        }
    }
    // Powers of ten, as many digits as fit: only large or tiny numbers, whose digits would not.
    if (std::fabs(n) >= 1e5 || (n != 0 && std::fabs(n) < 1e-4)) {
        for (int digits = 14; digits >= 0; --digits) {
            QString s = QString::number(n, 'E', digits);
            // 1.2E+007 and 1.2E+07 alike: at least two digits of the power
            const qsizetype e = s.indexOf(QLatin1Char('E'));
            // Skips the E and its sign, so only the power's digits lose leading zeros.
            QString power = s.mid(e + 2);
            while (power.size() > 2 && power.startsWith(QLatin1Char('0')))
                power.remove(0, 1);
            s = s.left(e + 2) + power;
            if (widthOf(s) <= width)
                return s;
        }
    }
    // The lower bound prevents division by zero. Width 30 with a 7 wide "#" gives four; even the
    // narrowest cell gets one.
    const double hash = qMax(1e-9, widthOf(QStringLiteral("#")));
    return QString(qMax(1, int(width / hash)), QLatin1Char('#'));
}

bool parseNumber(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only plain decimal numbers: no hexadecimal, no "inf" or "nan".
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E';
        if (!ok)
            return false;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

QFont Style::font() const {
    QFont f(fontName);
    f.setPointSize(fontSize > 0 ? fontSize : kDefaultFontSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// Must agree with operator==: mix in only fields that it compares, or equal styles could hash
// differently.
size_t qHash(const Style& s, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.fontName);
    seed = combine(seed, s.fontSize);
    seed = combine(seed, (int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2));
    seed = combine(seed, s.fontColor);
    seed = combine(seed, s.fillColor);
    seed = combine(seed, s.hAlign * 4 + s.vAlign);
    for (const Border& b : s.borders)
        seed = combine(seed, (size_t(uint(b.color)) << 8) ^ size_t(uint(b.weight) * 16 + uint(b.style)));
    return seed;
}

}  // namespace orvo::sheet
