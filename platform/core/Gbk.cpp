/*
 * Converts between Unicode text and Windows code page 936 bytes through two lookup tables. The
 * first call to any of the Gbk functions makes tables() run buildTables(), which asks a Converter
 * about each candidate code and character once; afterwards conversions only index the arrays. The
 * code-to-character table is filled first, because the reverse table accepts a code only after
 * checking it there. Text that cannot be converted becomes '?' when encoding and U+FFFD when
 * decoding, so neither direction reports failure, apart from the optional flag of charCode().
 */
#include "platform/core/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <array>
#include <memory>

namespace orvo::core {

namespace {

constexpr char16_t kNoChar = 0xFFFF;  // in the code -> character table
constexpr quint16 kNoCode = 0xFFFF;   // in the character -> code table (no code of the page is FFFF)

// Both directions as plain tables, filled once from the system's converter:
// Qt's ICU-backed converter for Windows code page 936 when this Qt has it,
// otherwise glibc's iconv. A character counts as mappable only when its code
// converts back to the same character, so one-way "best fit" substitutes are
// never produced.
struct Tables {
    std::array<char16_t, 0x10000> toChar;  // index: one-byte code, or lead * 256 + trail
    std::array<quint16, 0x10000> toCode;   // index: UTF-16 unit
};

// Converts one character at a time and lives only while the tables are built. An empty result
// means no conversion, also when iconv_open failed and the handle is still iconv_t(-1).
class Converter {
public:
    Converter()
        : m_dec("windows-936", QStringConverter::Flag::Stateless),
          m_enc("windows-936", QStringConverter::Flag::Stateless) {
        m_useQt = m_dec.isValid() && m_enc.isValid();
        if (!m_useQt) {
            m_toUtf16 = iconv_open("UTF-16LE", "CP936");
            m_fromUtf16 = iconv_open("CP936", "UTF-16LE");
        }
    }
    ~Converter() {
        if (m_toUtf16 != iconv_t(-1))
            iconv_close(m_toUtf16);
        if (m_fromUtf16 != iconv_t(-1))
            iconv_close(m_fromUtf16);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    QString decode(const char* bytes, int size) {
        if (m_useQt)
            return m_dec.decode(QByteArrayView(bytes, size));
        if (m_toUtf16 == iconv_t(-1))
            return QString();
        char16_t out[4];
        char* in = const_cast<char*>(bytes);
        size_t inLeft = size_t(size);
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // A call with null buffers resets the descriptor, so a sequence rejected earlier cannot
        // affect this one.
        iconv(m_toUtf16, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_toUtf16, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return QString();
        // outLeft counts the unused bytes: 6 left of 8 means 2 were written, which is one UTF-16
        // unit.
        return QString(reinterpret_cast<const QChar*>(out), qsizetype((sizeof out - outLeft) / 2));
    }

    QByteArray encode(char16_t unit) {
        if (m_useQt)
            return m_enc.encode(QStringView(&unit, 1));
        if (m_fromUtf16 == iconv_t(-1))
            return QByteArray();
        char out[8];
        char* in = reinterpret_cast<char*>(&unit);
        size_t inLeft = 2;
        char* outPtr = out;
        size_t outLeft = sizeof out;
        iconv(m_fromUtf16, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_fromUtf16, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return QByteArray();
        return QByteArray(out, qsizetype(sizeof out - outLeft));
    }

private:
    bool m_useQt = false;
    QStringDecoder m_dec;
    QStringEncoder m_enc;
    iconv_t m_toUtf16 = iconv_t(-1);
    iconv_t m_fromUtf16 = iconv_t(-1);
};

std::unique_ptr<Tables> buildTables() {
    auto t = std::make_unique<Tables>();
    t->toChar.fill(kNoChar);
    t->toCode.fill(kNoCode);
    Converter conv;

    auto takeDecoded = [&](int code, const char* bytes, int size) {
        const QString s = conv.decode(bytes, size);
        // A table entry holds one UTF-16 unit, so empty results, longer strings, surrogates and
        // the replacement character leave the entry at kNoChar.
        if (s.size() == 1 && s.at(0).unicode() != 0xFFFD && !s.at(0).isSurrogate())
            t->toChar[code] = s.at(0).unicode();
    };
    for (int b = 0; b < 0x80; ++b)
        t->toChar[b] = char16_t(b);  // the ASCII half is the same in every case
    {
        const char euro = char(0x80);
        takeDecoded(0x80, &euro, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            takeDecoded(lead * 256 + trail, bytes, 2);
        }
    }

    for (int u = 0; u < 0x80; ++u)
        t->toCode[u] = quint16(u);
    for (int u = 0x80; u < 0x10000; ++u) {
        const char16_t unit = char16_t(u);
        if (QChar(unit).isSurrogate() || u == 0xFFFD || u == 0xFFFF)
            continue;
        const QByteArray b = conv.encode(unit);
        // Stays -1 for a one-byte answer below 0x80, so a substitute such as '?' is never taken as
        // the code of a non-ASCII character.
        int code = -1;
        if (b.size() == 1 && quint8(b[0]) >= 0x80)
            code = quint8(b[0]);
        else if (b.size() == 2 && quint8(b[0]) >= 0x81)
            code = quint8(b[0]) * 256 + quint8(b[1]);
        // The round-trip test: where two characters encode to the same code, only the one that
        // code decodes to keeps it.
        if (code >= 0 && t->toChar[code] == unit)
            t->toCode[u] = quint16(code);
    }
    return t;
}

const Tables& tables() {
    // Initialisation of a local static is thread-safe in C++, and the tables are only read
    // afterwards.
    static const std::unique_ptr<Tables> t = buildTables();
    return *t;
}

}  // namespace

// Returns 63 ('?') for an unmappable character; only the flag tells that from a real question
// mark. mappable may be null.
int Gbk::charCode(QChar c, bool* mappable) {
    const quint16 code = tables().toCode[c.unicode()];
    if (mappable)
        *mappable = code != kNoCode;
    return code == kNoCode ? int('?') : int(code);
}

QByteArray Gbk::encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    append(text, out);
    return out;
}

void Gbk::append(QStringView text, QByteArray& out) {
    const Tables& t = tables();
    for (const QChar c : text) {
        const quint16 code = t.toCode[c.unicode()];
        if (code == kNoCode)
            out += '?';
        else if (code > 0xFF) {
            // Lead byte first: code 0xD6D0 is written as D6, then D0.
            out += char(code >> 8);
            out += char(code & 0xFF);
        } else {
            out += char(code);
        }
    }
}

QString Gbk::decode(const QByteArray& bytes) {
    const Tables& t = tables();
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int b = quint8(bytes.at(i));
        // A lead byte at the very end has no trail to pair with and falls through to U+FFFD.
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const char16_t c = t.toChar[b * 256 + quint8(bytes.at(i + 1))];
            if (c != kNoChar) {
                out += QChar(c);
                ++i;
                continue;
            }
        }
        // After a failed pair only the lead byte is consumed, and the next byte is read afresh: 81
        // 20 gives U+FFFD and then a space.
        const char16_t c = (b <= 0x80) ? t.toChar[b] : kNoChar;
        out += QChar(c == kNoChar ? char16_t(0xFFFD) : c);
    }
    return out;
}

}  // namespace orvo::core
