#pragma once

#include <QByteArray>
#include <QString>

namespace orvo::core {

// The simplified-Chinese ANSI code page 936 (GBK), in one place: wire texts,
// pinyin initials and the password digest all use these codes.
class Gbk {
public:
    // Each character becomes one byte (below 0x80, and 0x80 for the euro sign)
    // or two bytes (lead 0x81..0xFE). A character the code page cannot hold
    // becomes "?" (one per UTF-16 unit).
    static QByteArray encode(const QString& text);
    // The same codes appended to `out` (many texts into one buffer).
    static void append(QStringView text, QByteArray& out);
    // Bytes that do not form a code of the page become U+FFFD, one per byte.
    static QString decode(const QByteArray& bytes);

    // The code of one UTF-16 unit: 0..0xFF for a one-byte code, lead * 256 + trail
    // (0x8140..0xFEFE) for a two-byte code. A unit the page cannot hold gives
    // '?' (0x3F) and sets *mappable to false.
    static int charCode(QChar c, bool* mappable = nullptr);
    static bool isDoubleByte(int code) { return code > 0xFF; }
};

}  // namespace orvo::core
