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
QString mapped(const QString& text, bool upper) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t m = upper ? QChar::toUpper(c) : QChar::toLower(c);
        if (QChar::requiresSurrogates(m)) {
            out += QChar(QChar::highSurrogate(m));
            out += QChar(QChar::lowSurrogate(m));
        } else {
            out += QChar(char16_t(m));
        }
    }
    return out;
}

template <bool Upper>
void caseFunction(Api::Context* context, int, Api::Value** values) {
    const Api& a = api();
    if (a.valueType(values[0]) != kText) {
        a.resultValue(context, values[0]);  // NULL, numbers and blobs as SQLite's own
        return;
    }
    const auto* text = reinterpret_cast<const char*>(a.valueText(values[0]));
    const int bytes = a.valueBytes(values[0]);
    const QByteArray result = mapped(QString::fromUtf8(text, bytes), Upper).toUtf8();
    a.resultText(context, result.constData(), int(result.size()), kTransient);
}

// The texts as lower() gives them, compared by code points.
int compareFolded(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const QList<uint> x = mapped(QString::fromUtf8(static_cast<const char*>(a), lengthA), false).toUcs4();
    const QList<uint> y = mapped(QString::fromUtf8(static_cast<const char*>(b), lengthB), false).toUcs4();
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x.at(i) != y.at(i))
            return x.at(i) < y.at(i) ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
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
