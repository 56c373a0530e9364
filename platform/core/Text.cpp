/*
 * Scans texts by UTF-16 unit, without changing the text passed in.
 */
#include "platform/core/Text.h"

namespace orvo::core {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    // An untouched text is returned as it is, sharing its data; three blanks end with begin and
    // end at 3 and give an empty text.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool hasControlCharacters(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            return true;
    }
    return false;
}

}  // namespace orvo::core
