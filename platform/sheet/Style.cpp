#include "platform/sheet/Style.h"

#include <QHashFunctions>

#include <cmath>

namespace orvo::sheet {

QColor toColor(int rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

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
