#include "platform/db/SqliteCase.h"

#include "platform/db/DbError.h"

#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <dlfcn.h>

namespace orvo::db {

namespace {

// The few entry points of the SQLite library that the driver has loaded, found by name: the
// program does not link the library itself, and must use the same copy as the driver.
struct Api {
    using Context = void;
    using Value = void;
    using Function = void (*)(Context*, int, Value**);
    using Destroy = void (*)(void*);
    using Compare = int (*)(void*, int, const void*, int, const void*);
    int (*createFunction)(void*, const char*, int, int, void*, Function, Function, void (*)(Context*),
                          Destroy) = nullptr;
    int (*createCollation)(void*, const char*, int, void*, Compare, Destroy) = nullptr;
    int (*valueType)(Value*) = nullptr;
    const unsigned char* (*valueText)(Value*) = nullptr;
    int (*valueBytes)(Value*) = nullptr;
    void (*resultValue)(Context*, Value*) = nullptr;
    void (*resultText)(Context*, const char*, int, Destroy) = nullptr;

    bool complete() const {
        return createFunction && createCollation && valueType && valueText && valueBytes && resultValue &&
               resultText;
    }
};

// SQLITE_UTF8, the databases' own encoding: a collation is looked up under the database's encoding
// first, so NOCASE is replaced only when registered under that one.
constexpr int kUtf8 = 1;
constexpr int kDeterministic = 0x800;                        // SQLITE_DETERMINISTIC
constexpr int kText = 3;                                     // SQLITE_TEXT
const auto kTransient = reinterpret_cast<Api::Destroy>(-1);  // SQLITE_TRANSIENT: SQLite copies

const Api& api() {
    static const Api a = [] {
        void* lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        const auto find = [lib](const char* name) {
            return lib ? dlsym(lib, name) : dlsym(RTLD_DEFAULT, name);
        };
        Api out;
        out.createFunction =
            reinterpret_cast<decltype(out.createFunction)>(find("sqlite3_create_function_v2"));
        out.createCollation =
            reinterpret_cast<decltype(out.createCollation)>(find("sqlite3_create_collation_v2"));
        out.valueType = reinterpret_cast<decltype(out.valueType)>(find("sqlite3_value_type"));
        out.valueText = reinterpret_cast<decltype(out.valueText)>(find("sqlite3_value_text"));
        out.valueBytes = reinterpret_cast<decltype(out.valueBytes)>(find("sqlite3_value_bytes"));
        out.resultValue = reinterpret_cast<decltype(out.resultValue)>(find("sqlite3_result_value"));
        out.resultText = reinterpret_cast<decltype(out.resultText)>(find("sqlite3_result_text"));
        return out;
    }();
    return a;
}

// Letter by letter (code points, not UTF-16 units), each to its one-letter lower or upper case, as
// PostgreSQL maps a UTF-8 text letter by letter.
char32_t mappedLetter(char32_t c, bool upper) {
    return upper ? QChar::toUpper(c) : QChar::toLower(c);
}

QString mapped(const QString& text, bool upper) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t m = mappedLetter(c, upper);
        if (QChar::requiresSurrogates(m)) {
            out += QChar(QChar::highSurrogate(m));
            out += QChar(QChar::lowSurrogate(m));
        } else {
            out += QChar(char16_t(m));
        }
    }
    return out;
}

// The next code point of well-formed UTF-8 at `p` (before `end`), moving `p` past it; -1 for
// anything else (cut, overlong, a surrogate, beyond U+10FFFF).
long nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0 || end - p <= more)
        return -1;
    long c = b & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (p[i] & 0x3F);
    }
    static const long least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1;
    p += more + 1;
    return c;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The text mapped letter by letter, read and written as UTF-8 without a detour through UTF-16:
// lists search every row with lower(), so this runs millions of times a query. Empty when nothing
// changes (`same` set) or when the bytes are no well-formed UTF-8 (`same` clear: the caller maps
// them as Qt reads them).
QByteArray mappedUtf8(const unsigned char* text, int bytes, bool upper, bool& same) {
    same = false;
    const unsigned char* p = text;
    const unsigned char* end = text + bytes;
    // Up to the first byte that may change.
    while (p < end) {
        const unsigned char b = *p;
        if (b >= 0x80 || (upper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')))
            break;
        ++p;
    }
    QByteArray out;
    bool changed = false;
    const unsigned char* copied = text;
    while (p < end) {
        const unsigned char* at = p;
        const long c = nextCodePoint(p, end);
        if (c < 0)
            return {};
        const char32_t m = c < 0x80 ? char32_t(upper ? (c >= 'a' && c <= 'z' ? c - 32 : c)
                                                     : (c >= 'A' && c <= 'Z' ? c + 32 : c))
                                    : mappedLetter(char32_t(c), upper);
        if (m == char32_t(c))
            continue;
        if (!changed) {
            out.reserve(bytes + 8);
            changed = true;
        }
        out.append(reinterpret_cast<const char*>(copied), at - copied);
        appendUtf8(out, m);
        copied = p;
    }
    if (!changed) {
        same = true;
        return {};
    }
    out.append(reinterpret_cast<const char*>(copied), end - copied);
    return out;
}

template <bool Upper>
void caseFunction(Api::Context* context, int, Api::Value** values) {
    const Api& a = api();
    if (a.valueType(values[0]) != kText) {
        a.resultValue(context, values[0]);  // NULL, numbers and blobs as SQLite's own
        return;
    }
    const unsigned char* text = a.valueText(values[0]);
    const int bytes = a.valueBytes(values[0]);
    bool same = false;
    QByteArray result = mappedUtf8(text, bytes, Upper, same);
    if (same) {
        a.resultValue(context, values[0]);
        return;
    }
    if (result.isNull())
        result = mapped(QString::fromUtf8(reinterpret_cast<const char*>(text), bytes), Upper).toUtf8();
    a.resultText(context, result.constData(), int(result.size()), kTransient);
}

// The texts as lower() gives them, compared by code points, read as Qt reads them: the way for
// bytes that are no well-formed UTF-8.
int compareFoldedAsQt(int lengthA, const void* a, int lengthB, const void* b) {
    const QList<uint> x = mapped(QString::fromUtf8(static_cast<const char*>(a), lengthA), false).toUcs4();
    const QList<uint> y = mapped(QString::fromUtf8(static_cast<const char*>(b), lengthB), false).toUcs4();
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x.at(i) != y.at(i))
            return x.at(i) < y.at(i) ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// The next code point of `p` in lower case, moving `p` past it; -1 for bytes that are no
// well-formed UTF-8.
long nextFolded(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b >= 'A' && b <= 'Z' ? b + 32 : b;
    }
    const long c = nextCodePoint(p, end);
    return c < 0 ? c : long(mappedLetter(char32_t(c), false));
}

// The texts as lower() gives them, compared by code points. An index ignoring case compares a
// dozen times a lookup, so the texts are walked in place, letter by letter, with no copy.
int compareFolded(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    const unsigned char* const pEnd = p + lengthA;
    const unsigned char* const qEnd = q + lengthB;
    while (p < pEnd && q < qEnd) {
        const long x = nextFolded(p, pEnd);
        const long y = nextFolded(q, qEnd);
        if (x < 0 || y < 0)
            return compareFoldedAsQt(lengthA, a, lengthB, b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The text that goes on is greater: whatever its further bytes, they are read as letters.
    return p < pEnd ? 1 : (q < qEnd ? -1 : 0);
}

}  // namespace

void registerUnicodeCase(const QSqlDatabase& db) {
    const Api& a = api();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    void* sqlite = handle.isValid() && QByteArray(handle.typeName()).contains("sqlite3")
                       ? *static_cast<void* const*>(handle.constData())
                       : nullptr;
    const auto fail = [] {
        throw DbError(DbError::Failed, QStringLiteral("ORVO.Connection"),
                      QStringLiteral("The SQLite connection cannot take the letter-case functions."));
    };
    if (!a.complete() || !sqlite)
        fail();
    const int flags = kUtf8 | kDeterministic;
    if (a.createFunction(sqlite, "lower", 1, flags, nullptr, &caseFunction<false>, nullptr, nullptr,
                         nullptr) != 0 ||
        a.createFunction(sqlite, "upper", 1, flags, nullptr, &caseFunction<true>, nullptr, nullptr,
                         nullptr) != 0 ||
        a.createCollation(sqlite, "NOCASE", kUtf8, nullptr, &compareFolded, nullptr) != 0)
        fail();
}

}  // namespace orvo::db
