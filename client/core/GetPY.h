#pragma once
// First-letter pinyin hints for pick lists: 生产部 is offered as S|生产部 while the user's
// option var::autoPy is on. Initials come from a character's position in the GB2312 order
// (code page 936); no dictionary is involved.
#include <QString>
#include <QVariant>

namespace orvo::client {

namespace GetPY {

// The initial of one character: an upper-case letter, a digit, or "" when it has none.
QString getFirstLetter(const QString& character);
QString getFirstLetter(QChar character);

// The initials of every character that has one, in order; "" for null, empty or all-blank text.
QString getPY(const QVariant& text);

// The first initial found in the text, or " " when none has one. The caller's text is replaced
// by its trimmed form (a null value becomes "").
QString getFirstPY(QString& text);
QString getFirstPY(QVariant& text);

// The text as a pick list shows it: initial + "|" + trimmed text while var::autoPy is on, the
// text unchanged (null as "") while it is off. With the option on, a null caller's value becomes
// "" and a non-blank one is trimmed.
QString addPYPrefix(QString& text);
QString addPYPrefix(QVariant& text);

// The text behind a pick-list entry: everything after the first "|" while var::autoPy is on
// (a text without a bar comes back unchanged), the text unchanged (null as "") while it is off.
QString removePYPrefix(QString& text);
QString removePYPrefix(QVariant& text);

// The same for values the caller does not keep (a recordset's field, a temporary text).
inline QString getFirstPY(QString&& text) {
    return getFirstPY(text);
}
inline QString getFirstPY(QVariant&& text) {
    return getFirstPY(text);
}
inline QString addPYPrefix(QString&& text) {
    return addPYPrefix(text);
}
inline QString addPYPrefix(QVariant&& text) {
    return addPYPrefix(text);
}
inline QString removePYPrefix(QString&& text) {
    return removePYPrefix(text);
}
inline QString removePYPrefix(QVariant&& text) {
    return removePYPrefix(text);
}

}  // namespace GetPY

}  // namespace orvo::client
