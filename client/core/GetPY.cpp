/*
 * Derives pinyin initials from a character's code and uses them to add or strip the hint in front
 * of a pick-list text. The functions rest on getFirstLetter(), which maps one character; getPY()
 * collects the initials of a whole text and getFirstPY() stops at the first. The QVariant forms
 * turn the value into text, call the QString forms and, where these trim the text, write it back
 * to the caller.
 */
#include "client/core/GetPY.h"

#include "client/core/MainClassData.h"
#include "client/core/var.h"
#include "platform/core/Gbk.h"
#include "platform/core/Text.h"

#include <array>

namespace orvo::client {

namespace GetPY {
namespace {

struct Boundary {
    int code;
    char letter;
};

// The first character of each initial in the GB2312 first-level block, which is ordered by
// pinyin. I, U and V begin no Chinese syllable and have no row.
constexpr std::array<Boundary, 23> kBoundaries{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

QString nullAsEmpty(const QVariant& v) {
    return mainClass::nullToEmpty(v).toString();
}

}  // namespace

// A double-byte code takes the letter of the last boundary not above it: 0xC9FA lies between
// 0xC8F6 (S) and 0xCBFA (T), so it gives S.
QString getFirstLetter(QChar character) {
    bool mappable = true;
    const int code = orvo::core::Gbk::charCode(character, &mappable);
    if (!mappable)
        return QString();
    if (!orvo::core::Gbk::isDoubleByte(code)) {
        const QChar c = QChar(code).toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return QString(c);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return QString(c);
        return QString();
    }
    // Double-byte codes before the first boundary have no initial.
    if (code < kBoundaries.front().code)
        return QString();
    char letter = 'A';
    for (const Boundary& b : kBoundaries) {
        // Stopping here relies on kBoundaries being in ascending code order.
        if (b.code > code)
            break;
        letter = b.letter;
    }
    return QString(QLatin1Char(letter));
}

QString getFirstLetter(const QString& character) {
    if (character.isEmpty())
        return QString();
    return getFirstLetter(character.at(0));
}

QString getPY(const QVariant& text) {
    if (text.isNull() || !text.isValid())
        return QString();
    const QString s = text.toString();
    if (orvo::core::trimBlanks(s).isEmpty())
        return QString();
    QString out;
    // Characters without an initial add nothing: "a-1" gives "A1".
    for (QChar c : s)
        out += getFirstLetter(c);
    return out;
}

QString getFirstPY(QString& text) {
    text = orvo::core::trimBlanks(text);
    for (QChar c : std::as_const(text)) {
        const QString letter = getFirstLetter(c);
        if (!letter.isEmpty())
            return letter;
    }
    // A blank instead of an empty text keeps one character before the bar, so "--" is offered as "
    // |--".
    return QStringLiteral(" ");
}

QString getFirstPY(QVariant& text) {
    QString s = nullAsEmpty(text);
    const QString result = getFirstPY(s);
    text = s;
    return result;
}

QString addPYPrefix(QString& text) {
    if (!var::autoPy)
        return text.isNull() ? QString(QLatin1String("")) : text;
    if (text.isNull())
        text = QLatin1String("");
    if (orvo::core::trimBlanks(text).isEmpty())
        return QLatin1String("");
    // This call also trims text, so the line below joins the trimmed form: " ab " becomes "A|ab".
    const QString initial = getFirstPY(text);
    return initial + QLatin1Char('|') + text;
}

QString addPYPrefix(QVariant& text) {
    if (!var::autoPy)
        return nullAsEmpty(text);
    QString s = nullAsEmpty(text);
    if (orvo::core::trimBlanks(s).isEmpty()) {
        // A blank value that is not null stays as the caller had it; only a null one is replaced.
        if (text.isNull() || !text.isValid())
            text = QString(QLatin1String(""));
        return QLatin1String("");
    }
    const QString result = addPYPrefix(s);
    text = s;
    return result;
}

QString removePYPrefix(QString& text) {
    if (!var::autoPy)
        return text.isNull() ? QString(QLatin1String("")) : text;
    if (text.isNull())
        text = QLatin1String("");
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return text;
    // Only the first bar separates the hint, so "S|a|b" gives "a|b". A bar in last place gives an
    // empty text.
    return text.mid(bar + 1);
}

QString removePYPrefix(QVariant& text) {
    if (!var::autoPy)
        return nullAsEmpty(text);
    if (text.isNull() || !text.isValid())
        text = QString(QLatin1String(""));
    QString s = text.toString();
    return removePYPrefix(s);
}

}  // namespace GetPY

}  // namespace orvo::client
