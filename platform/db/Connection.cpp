#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Placeholders.h"
#include "platform/db/SqliteCase.h"
#include "platform/db/Values.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <dlfcn.h>

#include <atomic>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace orvo::db {

namespace {

const QString kConnectionSource = QStringLiteral("ORVO.Connection");

// ---- column types --------------------------------------------------------------------------

int fixedSize(int type) {
    switch (type) {
        case adUnsignedTinyInt:
            return 1;
        case adSmallInt:
        case adBoolean:
            return 2;
        case adInteger:
        case adSingle:
            return 4;
        case adBigInt:
        case adDouble:
        case adCurrency:
            return 8;
        case adDBTimeStamp:
            return 16;
        case adNumeric:
            return 19;
        default:
            return 0;
    }
}

struct ColumnType {
    int type = -1;  // -1: not known, decided from the values
    int size = 0;
};

// A declared column type as SQLite keeps it ("varchar(50)", "SMALLINT", "timestamp", ...).
ColumnType fromDeclaredType(const QString& declared) {
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const QString t = declared.trimmed().toLower();
    if (t.isEmpty())
        return {};
    const QRegularExpressionMatch m = sizeRe.match(t);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    auto starts = [&](const char* p) { return t.startsWith(QLatin1String(p)); };
    ColumnType c;
    if (t.contains(QLatin1String("char")) &&
        (t.contains(QLatin1String("var")) || t.contains(QLatin1String("varying")))) {
        c = {adVarWChar, n};
    } else if (t.contains(QLatin1String("char"))) {
        c = {adWChar, n > 0 ? n : 1};
    } else if (t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob"))) {
        c = {adLongVarChar, 0};
    } else if (starts("bigint") || starts("int8")) {
        c = {adBigInt, 8};
    } else if (starts("smallint") || starts("int2")) {
        c = {adSmallInt, 2};
    } else if (starts("tinyint")) {
        c = {adUnsignedTinyInt, 1};
    } else if (t.contains(QLatin1String("int")) || starts("serial")) {
        c = {adInteger, 4};
    } else if (starts("bool") || starts("bit")) {
        c = {adBoolean, 2};
    } else if (starts("real") || starts("float4")) {
        c = {adSingle, 4};
    } else if (starts("double") || starts("float")) {
        c = {adDouble, 8};
    } else if (starts("money") || starts("smallmoney")) {
        c = {adCurrency, 8};
    } else if (starts("numeric") || starts("decimal")) {
        c = {adNumeric, 19};
    } else if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time"))) {
        c = {adDBTimeStamp, 16};
    }
    return c;
}

// Whether each PostgreSQL result column comes straight from a table column. Qt does not pass this
// on, so it is read from the libpq the driver itself has loaded.
QList<bool> postgresFromTable(const QSqlQuery& q, int columns) {
    using FTable = unsigned int (*)(const void*, int);
    static const FTable ftable = []() -> FTable {
        void* lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        void* sym = lib ? dlsym(lib, "PQftable") : dlsym(RTLD_DEFAULT, "PQftable");
        return reinterpret_cast<FTable>(sym);
    }();
    QList<bool> out;
    if (!ftable || !q.result())
        return out;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || !QByteArray(h.typeName()).contains("pg_result"))
        return out;
    const void* res = *static_cast<void* const*>(h.constData());
    if (!res)
        return out;
    for (int c = 0; c < columns; ++c)
        out << (ftable(res, c) != 0);
    return out;
}

// Whether libpq says the connection behind a PostgreSQL database handle is broken (the server
// closed it, or the network dropped it). Read from the libpq the driver itself has loaded.
bool postgresConnectionBad(const QSqlDatabase& db) {
    using Status = int (*)(const void*);
    static const Status status = []() -> Status {
        void* lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        void* sym = lib ? dlsym(lib, "PQstatus") : dlsym(RTLD_DEFAULT, "PQstatus");
        return reinterpret_cast<Status>(sym);
    }();
    if (!status || !db.isValid() || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !QByteArray(h.typeName()).contains("pg_conn"))
        return false;
    const void* conn = *static_cast<void* const*>(h.constData());
    constexpr int kConnectionOk = 0;
    return !conn || status(conn) != kConnectionOk;
}

// What a failed statement means for the user (see errorKindOf); a PostgreSQL connection that
// libpq finds broken is lost whatever the code.
DbError::Kind classify(Engine engine, const QSqlError& e, bool connectionBad) {
    if (engine == Engine::PostgreSQL && connectionBad)
        return DbError::Kind::ConnectionLost;
    return errorKindOf(engine, e.nativeErrorCode(), e.databaseText() + QLatin1Char(' ') + e.driverText());
}

// An open that failed: PostgreSQL names no code then, only its text.
DbError::Kind classifyOpening(Engine engine, const QSqlError& e) {
    using Kind = DbError::Kind;
    if (engine != Engine::PostgreSQL)
        return Kind::Other;
    const QString text = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    if (text.contains(QLatin1String("authentication failed")) ||
        text.contains(QLatin1String("pg_hba.conf")) || text.contains(QLatin1String("no password supplied")))
        return Kind::LoginRefused;
    if (text.contains(QLatin1String("does not exist")))
        return Kind::Other;       // a database or role of that name is not there
    return Kind::ConnectionLost;  // the server cannot be reached
}

bool isLockedError(Engine engine, const QSqlError& e) {
    return engine == Engine::SQLite && classify(engine, e, false) == DbError::Kind::Locked;
}

// A function of the engine's client library that the driver itself has loaded.
template <class F>
F engineSymbol(const char* library, const char* name) {
    void* lib = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    void* sym = lib ? dlsym(lib, name) : dlsym(RTLD_DEFAULT, name);
    return reinterpret_cast<F>(sym);
}

// SQLite counts every allocation under a lock of the whole library unless told before its first
// connection that nobody reads the counts; a statement that sorts many rows allocates for each.
// Told too late (a connection opened before ours), SQLite refuses the setting and keeps counting.
void keepNoMemoryStatistics() {
    static const bool once = [] {
        using Config = int (*)(int, ...);
        constexpr int kConfigMemStatus = 9;
        if (const auto config = engineSymbol<Config>("libsqlite3.so.0", "sqlite3_config"))
            config(kConfigMemStatus, 0);
        return true;
    }();
    (void)once;
}

// The engine's own handle of an open database (sqlite3*, PGconn*), or nullptr.
void* nativeHandle(const QSqlDatabase& db, const char* typeName) {
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !QByteArray(h.typeName()).contains(typeName))
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

// The longest single spell a SQLite statement waits inside the engine while its caller watches
// the wait (Connection::LockWait).
constexpr int kLockSpellMs = 50;

// A PostgreSQL result column, by its type oid and the length the server reports.
ColumnType fromPostgres(const QSqlField& f, bool fromTable) {
    const int len = f.length() > 0 ? f.length() : 0;
    switch (f.typeID()) {
        case 16:
            return {adBoolean, 2};
        case 20:
            return {adBigInt, 8};
        case 21:
            return {adSmallInt, 2};
        case 23:
        case 26:
            return {adInteger, 4};
        case 700:
            return {adSingle, 4};
        case 701:
            return {adDouble, 8};
        case 790:
            return {adCurrency, 8};
        case 1700:
            return {adNumeric, 19};
        case 1042:
            return {adWChar, len > 0 ? len : 1};
        case 1043:
            return {adVarWChar, len};
        case 25:  // a text table column is long text; a text expression is sized from its values
            return fromTable ? ColumnType{adLongVarChar, 0} : ColumnType{};
        case 1082:
        case 1114:
        case 1184:
            return {adDBTimeStamp, 16};
        default:
            return {};
    }
}

// The declared types and the names of a SQLite statement's result columns. Qt keeps only a coarse
// type, and drops every double quote from a name (an alias `"a""b"` is a"b), so both are read from
// the SQLite library the driver itself has loaded.
struct SqliteColumns {
    QStringList declared;
    QStringList names;
};

SqliteColumns sqliteColumns(const QSqlQuery& q, int columns) {
    using Text = const char* (*)(void*, int);
    static const auto symbol = [](const char* name) -> Text {
        void* lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        void* sym = lib ? dlsym(lib, name) : dlsym(RTLD_DEFAULT, name);
        return reinterpret_cast<Text>(sym);
    };
    static const Text declType = symbol("sqlite3_column_decltype");
    static const Text columnName = symbol("sqlite3_column_name");
    SqliteColumns out;
    if (!declType || !columnName || !q.result())
        return out;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || !QByteArray(h.typeName()).contains("sqlite3_stmt"))
        return out;
    void* stmt = *static_cast<void* const*>(h.constData());
    if (!stmt)
        return out;
    for (int c = 0; c < columns; ++c) {
        out.declared << QString::fromUtf8(declType(stmt, c));
        out.names << QString::fromUtf8(columnName(stmt, c));
    }
    return out;
}

// A column whose type nothing declared: the values decide.
ColumnType inferFromValues(const QList<QVariantList>& rows, int column) {
    bool anyInt = false, anyReal = false, anyOther = false, wide = false;
    int longest = 0;
    for (const QVariantList& row : rows) {
        const QVariant& v = row.at(column);
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
                anyInt = true;
                break;
            case QMetaType::LongLong:
            case QMetaType::ULongLong: {
                anyInt = true;
                const qlonglong l = v.toLongLong();
                if (l < std::numeric_limits<int>::min() || l > std::numeric_limits<int>::max())
                    wide = true;
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                anyReal = true;
                break;
            case QMetaType::Bool:
                anyInt = true;
                break;
            default:
                anyOther = true;
                break;
        }
        longest = std::max<int>(longest, values::asText(v).size());
    }
    if (!anyOther && anyReal)
        return {adDouble, 8};
    if (!anyOther && anyInt)
        return wide ? ColumnType{adBigInt, 8} : ColumnType{adInteger, 4};
    return {adVarWChar, std::max(1, longest)};
}

QVariant bindable(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
        case QMetaType::Bool:
            return QVariant(v.toBool() ? 1 : 0);
        case QMetaType::QDateTime:
            return QVariant(values::storedDateText(v.toDateTime()));
        case QMetaType::QDate:
            return QVariant(values::storedDateText(v.toDate().startOfDay()));
        case QMetaType::QTime:
            return QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")));
        default:
            return v;
    }
}

// ---- routines ------------------------------------------------------------------------------

struct Routines {
    QMutex mutex;
    QHash<QString, std::function<void(Connection&)>> map;  // key: lower-case name
};

Routines& routines() {
    static Routines r;
    return r;
}

std::atomic<int> g_connectionCounter{0};

}  // namespace

DbError::Kind errorKindOf(Engine engine, const QString& engineCode, const QString& engineText) {
    using Kind = DbError::Kind;
    const QString code = engineCode.trimmed();
    const QString text = engineText.toLower();
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int n = code.toInt(&ok);
        const int primary = ok ? (n & 0xff) : -1;
        if (primary == 5 || primary == 6 || text.contains(QLatin1String("database is locked")) ||
            text.contains(QLatin1String("database table is locked")))
            return Kind::Locked;
        // SQLITE_INTERRUPT: a progress check or cancel() ended the statement.
        if (primary == 9 || text.contains(QLatin1String("interrupted")))
            return Kind::Timeout;
        if (n == 2067 || n == 1555 || text.contains(QLatin1String("unique constraint failed")))
            return Kind::Duplicate;
        // Text columns carry CHECK (length(column) <= size) on SQLite.
        if ((primary == 19 || text.contains(QLatin1String("check constraint failed"))) &&
            text.contains(QLatin1String("length(")))
            return Kind::ValueTooLong;
        return Kind::Other;
    }
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return Kind::ConnectionLost;
    if (code == QLatin1String("57014") || code == QLatin1String("55P03"))
        return Kind::Timeout;
    if (code == QLatin1String("28P01") || code == QLatin1String("28000"))
        return Kind::LoginRefused;
    if (code == QLatin1String("22001"))
        return Kind::ValueTooLong;
    if (code == QLatin1String("23505"))
        return Kind::Duplicate;
    return Kind::Other;
}

struct Connection::Private {
    QString name;
    QString connectionString;
    Engine engine = Engine::PostgreSQL;
    bool open = false;
    bool inTrans = false;
    bool transFailed = false;  // a statement of the open transaction failed
    int timeout = 30;
    bool lost = false;  // the server dropped the connection; opened again before the next call
    LockWait lockWait;
    std::function<bool()> progressCheck;
    QSet<QString> unreadable;  // "table.column", lower case
    // What cancel() reaches from another thread: the SQLite handle, or PostgreSQL's cancel object.
    QMutex cancelMutex;
    void* sqliteHandle = nullptr;
    void* pgCancel = nullptr;
    // Lower-case names of the columns that hold dates (in every table that has them); read from the
    // catalogue when first needed, forgotten when the structure changes.
    std::optional<QSet<QString>> dateColumns;

    // Statements prepared on this connection, by their text, with the columns their placeholders
    // stand for (read once). A statement is prepared at its first run and reused after that;
    // the least recently used one goes when the cache is full, and all of them when this
    // connection changes the structure or closes.
    struct Prepared {
        QSqlQuery query;
        std::optional<QStringList> targets;
        quint64 lastUse = 0;
    };
    static constexpr int kCachedStatements = 200;
    QHash<QString, std::shared_ptr<Prepared>> prepared;
    quint64 uses = 0;
    // SQLite: the schema's version when the kept statements were prepared (see followSchema).
    std::optional<QSqlQuery> schemaProbe;
    std::optional<qint64> schemaVersion;

    QString source() const { return ConnectionString::providerName(engine); }

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    // Throws the engine's error. A statement that failed because the server dropped the
    // connection marks it lost; `opening` says that the failure came from opening it.
    [[noreturn]] void throwError(const QSqlError& e, const QString& context, bool opening = false) {
        bool ok = false;
        const int native = e.nativeErrorCode().toInt(&ok);
        QString text = e.databaseText().trimmed();
        if (text.isEmpty())
            text = e.driverText().trimmed();
        if (text.isEmpty())
            text = e.text().trimmed();
        if (!context.isEmpty())
            text = context + QLatin1String(": ") + text;
        if (!ok && !e.nativeErrorCode().isEmpty())
            text = QStringLiteral("[%1] %2").arg(e.nativeErrorCode(), text);
        const DbError::Kind kind =
            opening ? classifyOpening(engine, e)
                    : classify(engine, e, engine == Engine::PostgreSQL && postgresConnectionBad(db()));
        // A driver that lost its connection may have no words left for it.
        if (text.isEmpty() || text == context + QLatin1String(": "))
            text += kind == DbError::Kind::ConnectionLost
                        ? QStringLiteral("The connection to the database was lost.")
                        : QStringLiteral("The database gave no description of the failure.");
        if (kind == DbError::Kind::ConnectionLost && !opening)
            lost = true;
        throw DbError(ok && native != 0 ? native : DbError::Failed, source(), text, kind);
    }

    [[noreturn]] void throwLost() const {
        throw DbError(DbError::Failed, source(), QStringLiteral("The connection to the database was lost."),
                      DbError::Kind::ConnectionLost);
    }

    // A statement that could not have the write lock within a spell: while the caller watches the
    // wait (lockWait), it waits spell after spell, up to the command time-out, calling waiting()
    // between two spells, and runs the statement again. True once it ran; false when the wait is
    // over without the lock, or with another failure (exec's own error is then the statement's).
    bool waitForLock(QSqlQuery& q, const std::function<bool()>& exec) {
        if (!lockWait.waiting || !isLockedError(engine, q.lastError()))
            return false;
        const qint64 limit = qint64(timeout) * 1000;
        QElapsedTimer clock;
        clock.start();
        bool ran = false;
        for (;;) {
            const qint64 waited = kLockSpellMs + clock.elapsed();
            if (limit > 0 && waited >= limit)
                break;
            lockWait.waiting(waited);
            if (!open) {
                if (lockWait.ended)
                    lockWait.ended();
                throw DbError(DbError::NotOpen, kConnectionSource,
                              QStringLiteral("The connection was closed while the statement waited."));
            }
            ran = exec();
            if (ran || !isLockedError(engine, q.lastError()))
                break;
        }
        if (lockWait.ended)
            lockWait.ended();
        return ran;
    }

    void requireOpen() const {
        if (!open)
            throw DbError(DbError::NotOpen, kConnectionSource, QStringLiteral("The connection is not open."));
    }

    const QSet<QString>& knownDateColumns() {
        if (dateColumns)
            return *dateColumns;
        QSet<QString> dates, others;
        QSqlQuery q(db());
        const bool ok = q.exec(
            engine == Engine::SQLite
                ? QStringLiteral("SELECT p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table'")
                : QStringLiteral("SELECT c.column_name, c.data_type FROM information_schema.columns c "
                                 "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                                 "AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                                 "WHERE c.table_schema = current_schema()"));
        if (!ok) {
            // Not now (a failed transaction, say): the statement itself will tell; ask again later.
            static const QSet<QString> none;
            return none;
        }
        while (q.next()) {
            const QString name = q.value(0).toString().toLower();
            (fromDeclaredType(q.value(1).toString()).type == adDBTimeStamp ? dates : others).insert(name);
        }
        // A name that is a date in one table and something else in another is left alone.
        dateColumns = dates.subtract(others);
        return *dateColumns;
    }

    // The values as bound: a date given as text, for a column that holds dates, in the one form
    // the database keeps. Text for any other column is never touched.
    QVariantList bindValues(const QString& sql, const QVariantList& params,
                            std::optional<QStringList>& targets) {
        QVariantList out = params;
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out.at(i).typeId() != QMetaType::QString)
                continue;
            const QString text = out.at(i).toString();
            const QDateTime dt = values::parseDateText(text);
            if (!dt.isValid() || values::storedDateText(dt) == text)
                continue;
            if (!targets)
                targets = placeholders::targetColumns(sql);
            if (knownDateColumns().contains(targets->value(i)))
                out[i] = values::storedDateText(dt);
        }
        for (QVariant& v : out)
            v = bindable(v);
        return out;
    }

    // Whether a statement is one that is prepared and kept: queries and data changes. Definitions
    // and settings (CREATE, DROP, SET, PRAGMA, LOCK, ANALYZE ...) run as they stand.
    static bool isKept(const QString& sql) {
        qsizetype i = 0;
        while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
            ++i;
        qsizetype end = i;
        while (end < sql.size() && sql.at(end).isLetter())
            ++end;
        const QString first = sql.mid(i, end - i).toLower();
        return first == QLatin1String("select") || first == QLatin1String("insert") ||
               first == QLatin1String("update") || first == QLatin1String("delete") ||
               first == QLatin1String("with");
    }

    void forgetPrepared() {
        for (const std::shared_ptr<Prepared>& p : std::as_const(prepared))
            p->query.finish();
        prepared.clear();
        schemaVersion.reset();
    }

    // SQLite: forgets the kept statements when the schema changed since they were prepared, and
    // makes SQLite read the schema again at once. A statement prepared on the schema SQLite read
    // before another connection changed it is prepared anew by SQLite at its first step, and Qt's
    // driver cannot take other result columns then than it was prepared with.
    // Inside a transaction it does nothing (beginTrans looks before the transaction begins): a read
    // there would pin the transaction to a snapshot that its first write could then not move on
    // from while another connection writes ("database is locked" without waiting).
    void followSchema() {
        if (engine != Engine::SQLite || inTrans)
            return;
        if (!schemaProbe) {
            schemaProbe.emplace(db());
            schemaProbe->setForwardOnly(true);
            schemaProbe->prepare(QStringLiteral("PRAGMA schema_version"));
        }
        const bool read = schemaProbe->exec() && schemaProbe->next();
        const qint64 version = read ? schemaProbe->value(0).toLongLong() : -1;
        schemaProbe->finish();
        if (read && schemaVersion == version)
            return;
        forgetPrepared();
        QSqlQuery reload(db());
        reload.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
        if (read)
            schemaVersion = version;
    }

    // The prepared statement of a text, prepared now when it is not kept yet.
    std::shared_ptr<Prepared> preparedFor(const QString& sql) {
        followSchema();
        std::shared_ptr<Prepared> p = prepared.value(sql);
        if (!p) {
            if (prepared.size() >= kCachedStatements) {
                auto oldest = prepared.begin();
                for (auto it = prepared.begin(); it != prepared.end(); ++it)
                    if (it.value()->lastUse < oldest.value()->lastUse)
                        oldest = it;
                prepared.erase(oldest);
            }
            p = std::make_shared<Prepared>();
            p->query = QSqlQuery(db());
            p->query.setForwardOnly(true);
            p->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            if (!p->query.prepare(sql)) {
                if (inTrans)
                    transFailed = true;
                throwError(p->query.lastError(), QString());
            }
            prepared.insert(sql, p);
        }
        p->lastUse = ++uses;
        return p;
    }

    // Binds and runs a statement; failures inside a transaction mark it failed. Queries and data
    // changes run prepared (kept for the next run of the same text); the caller reads the result
    // and then finishes the query (Run's destructor).
    class Run {
    public:
        // keep false: run unprepared and never kept (a statement read once, row by row).
        Run(Private& d, const QString& sql, const QVariantList& params, bool keep = true) : m_d(d) {
            d.requireOpen();
            if (!keep || !isKept(sql)) {
                // PostgreSQL prepares only queries and data changes, and definitions must run too.
                m_own.emplace(d.db());
                m_own->setForwardOnly(true);
                m_own->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
                if (placeholders::isDefinition(sql)) {
                    d.dateColumns.reset();
                    d.forgetPrepared();
                }
                const auto start = [&] { return params.isEmpty() ? m_own->exec(sql) : m_own->prepare(sql); };
                if (!start() && !d.waitForLock(*m_own, start))
                    fail(m_own->lastError());
                if (params.isEmpty())
                    return;
                std::optional<QStringList> targets;
                bindAndRun(*m_own, d.bindValues(sql, params, targets));
                return;
            }
            m_prepared = d.preparedFor(sql);
            m_sql = sql;
            const QVariantList values = d.bindValues(sql, params, m_prepared->targets);
            if (bind(m_prepared->query, values) ||
                d.waitForLock(m_prepared->query, [this] { return m_prepared->query.exec(); }))
                return;
            // PostgreSQL refuses a kept statement whose result columns another connection changed
            // ("cached plan must not change result type"): outside a transaction it is prepared
            // anew and run once more.
            const QSqlError e = m_prepared->query.lastError();
            if (d.engine == Engine::PostgreSQL && !d.inTrans &&
                e.nativeErrorCode() == QLatin1String("0A000")) {
                d.prepared.remove(sql);
                m_prepared = d.preparedFor(sql);
                if (bind(m_prepared->query, values))
                    return;
            }
            fail(m_prepared->query.lastError());
        }
        ~Run() { query().finish(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        QSqlQuery& query() { return m_prepared ? m_prepared->query : *m_own; }

        // A failure while reading the result.
        [[noreturn]] void fail(const QSqlError& e) {
            if (m_d.inTrans)
                m_d.transFailed = true;
            // A statement that failed is prepared anew next time (a table changed under it).
            if (m_prepared)
                m_d.prepared.remove(m_sql);
            m_d.throwError(e, QString());
        }

    private:
        static bool bind(QSqlQuery& q, const QVariantList& values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            return q.exec();
        }
        void bindAndRun(QSqlQuery& q, const QVariantList& values) {
            if (!bind(q, values) && !m_d.waitForLock(q, [&q] { return q.exec(); }))
                fail(q.lastError());
        }

        Private& m_d;
        std::shared_ptr<Prepared> m_prepared;
        QString m_sql;
        std::optional<QSqlQuery> m_own;
    };

    // SQLite's own wait: the whole time-out, or one spell while the caller watches the wait.
    qint64 busyTimeoutMs() const {
        const qint64 whole = qint64(timeout) * 1000;
        if (!lockWait.waiting)
            return whole;
        return whole > 0 ? std::min<qint64>(whole, kLockSpellMs) : kLockSpellMs;
    }

    static int onProgress(void* self) {
        auto* d = static_cast<Private*>(self);
        return d->progressCheck && !d->progressCheck() ? 1 : 0;
    }

    // The engine's handles: SQLite's progress handler, the tokenizer switch and the handle
    // cancel() interrupts; PostgreSQL's cancel object.
    void takeHandles() {
        if (engine == Engine::SQLite) {
            void* handle = nativeHandle(db(), "sqlite3");
            {
                QMutexLocker lock(&cancelMutex);
                sqliteHandle = handle;
            }
            if (!handle)
                return;
            // fts3_tokenizer(name, pointer) installs code at an address a statement names; no
            // statement of ours needs it, and a design's query must not reach it.
            using DbConfig = int (*)(void*, int, ...);
            static const auto dbConfig = engineSymbol<DbConfig>("libsqlite3.so.0", "sqlite3_db_config");
            constexpr int kEnableFts3Tokenizer = 1004;
            if (dbConfig)
                dbConfig(handle, kEnableFts3Tokenizer, 0, static_cast<int*>(nullptr));
            applyProgressCheck();
            applyUnreadable();
        } else {
            using GetCancel = void* (*)(void*);
            static const auto getCancel = engineSymbol<GetCancel>("libpq.so.5", "PQgetCancel");
            void* conn = nativeHandle(db(), "pg_conn");
            void* cancelObject = conn && getCancel ? getCancel(conn) : nullptr;
            QMutexLocker lock(&cancelMutex);
            pgCancel = cancelObject;
        }
    }
    void dropHandles() {
        using FreeCancel = void (*)(void*);
        static const auto freeCancel = engineSymbol<FreeCancel>("libpq.so.5", "PQfreeCancel");
        QMutexLocker lock(&cancelMutex);
        if (pgCancel && freeCancel)
            freeCancel(pgCancel);
        pgCancel = nullptr;
        sqliteHandle = nullptr;
    }
    void applyProgressCheck() {
        using Handler = void (*)(void*, int, int (*)(void*), void*);
        static const auto setHandler = engineSymbol<Handler>("libsqlite3.so.0", "sqlite3_progress_handler");
        void* handle = nullptr;
        {
            QMutexLocker lock(&cancelMutex);
            handle = sqliteHandle;
        }
        if (!handle || !setHandler)
            return;
        constexpr int kStepsBetweenChecks = 10000;
        if (progressCheck)
            setHandler(handle, kStepsBetweenChecks, &Private::onProgress, this);
        else
            setHandler(handle, 0, nullptr, nullptr);
    }

    // SQLite asks before a statement is prepared whether each column it reads may be read.
    static int onAuthorize(void* self, int action, const char* table, const char* column, const char*,
                           const char*) {
        constexpr int kOk = 0, kDeny = 1, kRead = 20;
        if (action != kRead || !table || !column)
            return kOk;
        const auto* d = static_cast<const Private*>(self);
        const QString name =
            (QString::fromUtf8(table) + QLatin1Char('.') + QString::fromUtf8(column)).toLower();
        return d->unreadable.contains(name) ? kDeny : kOk;
    }
    void applyUnreadable() {
        using Authorizer =
            int (*)(void*, int (*)(void*, int, const char*, const char*, const char*, const char*), void*);
        static const auto setAuthorizer =
            engineSymbol<Authorizer>("libsqlite3.so.0", "sqlite3_set_authorizer");
        void* handle = nullptr;
        {
            QMutexLocker lock(&cancelMutex);
            handle = sqliteHandle;
        }
        if (!handle || !setAuthorizer)
            return;
        // Statements kept from before were authorised without these columns.
        forgetPrepared();
        if (unreadable.isEmpty())
            setAuthorizer(handle, nullptr, nullptr);
        else
            setAuthorizer(handle, &Private::onAuthorize, this);
    }

    void applyTimeout() {
        if (!open || lost)
            return;
        QSqlQuery q(db());
        const QString sql = engine == Engine::PostgreSQL
                                ? QStringLiteral("SET statement_timeout = %1").arg(qint64(timeout) * 1000)
                                : QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs());
        if (!q.exec(sql))
            throwError(q.lastError(), QString());
    }
};

Connection::Connection() : m_d(new Private) {
    values::readLocalZoneOnce();
    m_d->name = QStringLiteral("orvo.db.%1").arg(++g_connectionCounter);
}

Connection::~Connection() {
    close();
    delete m_d;
}

bool Connection::open(const QString& connectionString) {
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (!cs.hasKnownProvider())
        throw DbError(DbError::Failed, kConnectionSource,
                      QStringLiteral("Unknown provider \"%1\" in the connection string.").arg(cs.provider()));
    m_d->engine = cs.engine();
    m_d->connectionString = connectionString;
    m_d->dateColumns.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            m_d->engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_d->name);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_d->name);
            throw DbError(DbError::Failed, m_d->source(),
                          QStringLiteral("The database driver is not available."));
        }
        if (m_d->engine == Engine::SQLite) {
            if (cs.dataSource().isEmpty())
                throw DbError(DbError::Failed, m_d->source(),
                              QStringLiteral("No database file in the connection string."));
            db.setDatabaseName(cs.dataSource());
            keepNoMemoryStatistics();
        } else {
            db.setHostName(cs.dataSource());
            if (cs.port() > 0)
                db.setPort(cs.port());
            // Catalog names ignore case, as the connection strings were written for; PostgreSQL keeps
            // its databases under the folded (lower-case) name that CREATE DATABASE gives them.
            db.setDatabaseName(
                (cs.catalog().isEmpty() ? ConnectionString::DefaultCatalog : cs.catalog()).toLower());
            db.setUserName(cs.userId());
            db.setPassword(cs.password());
            db.setConnectOptions(QStringLiteral("connect_timeout=15"));
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_d->name);
            m_d->throwError(e, QStringLiteral("Cannot open the database"), true);
        }
    }
    m_d->open = true;
    m_d->lost = false;
    try {
        if (m_d->engine == Engine::PostgreSQL) {
            // Notices ("table does not exist, skipping") are no errors and go nowhere useful.
            QSqlQuery q(m_d->db());
            q.exec(QStringLiteral("SET client_min_messages = warning"));
            // A kept statement is planned for the values of each run. The generic plan PostgreSQL
            // turns to after five runs knows no date range's or filter's selectivity: a statistics
            // window's statement took twice as long from its sixth run on.
            q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
            // Compiling a statement to machine code pays off only for runs of many seconds; a
            // balance or statistics run of a second spent half of it compiling, anew each run.
            q.exec(QStringLiteral("SET jit = off"));
        } else {
            // Letter case as PostgreSQL folds it, on every SQLite connection of every program.
            registerUnicodeCase(m_d->db());
            // Reading the file through a mapping: a list's search or sort reads every row, and a
            // system call per page read was a fifth of its time.
            QSqlQuery q(m_d->db());
            q.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
            q.exec(QStringLiteral("PRAGMA cache_size = -32768"));
        }
        m_d->applyTimeout();
        m_d->takeHandles();
    } catch (...) {
        close();
        throw;
    }
    return true;
}

void Connection::setProgressCheck(std::function<bool()> keepGoing) {
    m_d->progressCheck = std::move(keepGoing);
    if (m_d->open && m_d->engine == Engine::SQLite)
        m_d->applyProgressCheck();
}

void Connection::setUnreadableColumns(const QStringList& columns) {
    m_d->unreadable.clear();
    for (const QString& c : columns)
        m_d->unreadable.insert(c.trimmed().toLower());
    if (m_d->open && m_d->engine == Engine::SQLite)
        m_d->applyUnreadable();
}

void Connection::cancel() {
    QMutexLocker lock(&m_d->cancelMutex);
    if (m_d->sqliteHandle) {
        using Interrupt = void (*)(void*);
        static const auto interrupt = engineSymbol<Interrupt>("libsqlite3.so.0", "sqlite3_interrupt");
        if (interrupt)
            interrupt(m_d->sqliteHandle);
    } else if (m_d->pgCancel) {
        using Cancel = int (*)(void*, char*, int);
        static const auto send = engineSymbol<Cancel>("libpq.so.5", "PQcancel");
        char reason[256];
        if (send)
            send(m_d->pgCancel, reason, int(sizeof reason));
    }
}

void Connection::close() {
    if (!m_d->open)
        return;
    rollbackTrans();
    m_d->dropHandles();
    m_d->forgetPrepared();
    m_d->schemaProbe.reset();
    {
        QSqlDatabase db = m_d->db();
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_d->name);
    m_d->open = false;
    m_d->lost = false;
}

bool Connection::isOpen() const {
    return m_d->open;
}

bool Connection::isLost() const {
    return m_d->open && m_d->lost;
}

void Connection::setLockWait(LockWait wait) {
    m_d->lockWait = std::move(wait);
    if (m_d->engine == Engine::SQLite)
        m_d->applyTimeout();
}

void Connection::reopen() {
    const QString connectionString = m_d->connectionString;
    try {
        open(connectionString);
    } catch (const DbError& e) {
        // Still the caller's connection, still lost: the next call tries again.
        m_d->open = true;
        m_d->lost = true;
        m_d->connectionString = connectionString;
        if (e.kind == DbError::Kind::ConnectionLost || e.kind == DbError::Kind::LoginRefused)
            throw;
        throw DbError(e.number, e.source, e.description, DbError::Kind::ConnectionLost);
    }
}

void Connection::withReconnect(const std::function<void()>& call) {
    m_d->requireOpen();
    bool reopened = false;
    if (m_d->lost) {
        if (m_d->inTrans)
            m_d->throwLost();
        reopen();
        reopened = true;
    }
    const bool inTransaction = m_d->inTrans;
    try {
        call();
    } catch (const DbError& e) {
        if (e.kind != DbError::Kind::ConnectionLost || inTransaction || reopened || !m_d->open)
            throw;
        reopen();
        call();
    }
}

Engine Connection::engine() const {
    return m_d->engine;
}
QString Connection::connectionString() const {
    return m_d->connectionString;
}
QString Connection::connectionName() const {
    return m_d->name;
}

Recordset Connection::query(const QString& sql, const QVariantList& params) {
    Recordset result;
    withReconnect([&] { result = queryOnce(sql, params); });
    return result;
}

Recordset Connection::queryOnce(const QString& sql, const QVariantList& params) {
    Private::Run run(*m_d, sql, params);
    QSqlQuery& q = run.query();
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QList<ColumnType> types;
    SqliteColumns sqlite;
    QList<bool> fromTable;
    if (m_d->engine == Engine::SQLite)
        sqlite = sqliteColumns(q, n);
    else
        fromTable = postgresFromTable(q, n);
    for (int c = 0; c < n; ++c) {
        if (m_d->engine == Engine::PostgreSQL)
            types << fromPostgres(rec.field(c), c < fromTable.size() && fromTable.at(c));
        else
            types << fromDeclaredType(sqlite.declared.value(c));
    }
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.append(q.value(c));
        rows.append(std::move(row));
    }
    if (q.lastError().isValid())
        run.fail(q.lastError());
    QList<Field> fields;
    for (int c = 0; c < n; ++c) {
        ColumnType t = types.at(c);
        if (t.type < 0)
            t = inferFromValues(rows, c);
        if (t.size == 0 && !isTextType(t.type))
            t.size = fixedSize(t.type);
        fields.append(Field{c < sqlite.names.size() ? sqlite.names.at(c) : rec.fieldName(c), t.type, t.size});
    }
    Recordset rs(fields);
    for (QVariantList& row : rows) {
        for (int c = 0; c < n; ++c) {
            bool ok = true;
            QVariant v = values::toType(row.at(c), fields.at(c).type, &ok);
            if (ok)
                row[c] = v;  // a value SQLite stored against its column's type stays as stored
        }
        rs.appendRaw(std::move(row));
    }
    rs.moveFirst();
    return rs;
}

namespace {

// The result's columns, named and typed as a recordset would; `typed` tells the columns whose
// values are typed here (SQLite holds dates as text and Booleans as integers); every other value
// stays as the engine holds it (a real stored in an integer column stays a real).
QList<Field> resultFields(Engine engine, const QSqlQuery& q, QList<bool>& typed) {
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    SqliteColumns sqlite;
    QList<bool> fromTable;
    if (engine == Engine::SQLite)
        sqlite = sqliteColumns(q, n);
    else
        fromTable = postgresFromTable(q, n);
    QList<Field> fields;
    typed.clear();
    for (int c = 0; c < n; ++c) {
        ColumnType t = engine == Engine::PostgreSQL
                           ? fromPostgres(rec.field(c), c < fromTable.size() && fromTable.at(c))
                           : fromDeclaredType(sqlite.declared.value(c));
        if (t.type < 0)
            t = {adVarWChar, 0};
        if (t.size == 0 && !isTextType(t.type))
            t.size = fixedSize(t.type);
        fields.append(Field{c < sqlite.names.size() ? sqlite.names.at(c) : rec.fieldName(c), t.type, t.size});
        typed << (engine == Engine::SQLite && (t.type == adDBTimeStamp || t.type == adBoolean));
    }
    return fields;
}

// A value of a column typed here (see resultFields).
QVariant typedValue(QVariant v, int type) {
    bool ok = true;
    QVariant t = values::toType(v, type, &ok);
    return ok ? t : v;
}

// Each function named, from the engine's library the driver has loaded; false when one is missing.
template <class... F>
bool loadSymbols(const char* library, std::pair<F*, const char*>... symbols) {
    return ((*symbols.first = engineSymbol<F>(library, symbols.second)) && ...);
}

// The functions of the SQLite library the driver has loaded that read a statement's row.
struct SqliteRowApi {
    int (*step)(void*) = nullptr;
    int (*reset)(void*) = nullptr;
    int (*busy)(void*) = nullptr;
    void* (*dbHandle)(void*) = nullptr;
    const char* (*errmsg)(void*) = nullptr;
    int (*columnType)(void*, int) = nullptr;
    qint64 (*columnInt64)(void*, int) = nullptr;
    double (*columnDouble)(void*, int) = nullptr;
    const unsigned char* (*columnText)(void*, int) = nullptr;
    const void* (*columnBlob)(void*, int) = nullptr;
    int (*columnBytes)(void*, int) = nullptr;

    static const SqliteRowApi* get() {
        static SqliteRowApi a;
        static const bool complete = loadSymbols(
            "libsqlite3.so.0", std::pair{&a.step, "sqlite3_step"}, std::pair{&a.reset, "sqlite3_reset"},
            std::pair{&a.busy, "sqlite3_stmt_busy"}, std::pair{&a.dbHandle, "sqlite3_db_handle"},
            std::pair{&a.errmsg, "sqlite3_errmsg"}, std::pair{&a.columnType, "sqlite3_column_type"},
            std::pair{&a.columnInt64, "sqlite3_column_int64"},
            std::pair{&a.columnDouble, "sqlite3_column_double"},
            std::pair{&a.columnText, "sqlite3_column_text"}, std::pair{&a.columnBlob, "sqlite3_column_blob"},
            std::pair{&a.columnBytes, "sqlite3_column_bytes"});
        return complete ? &a : nullptr;
    }
};

// The functions of libpq that read a result's values.
struct PostgresRowApi {
    char* (*value)(const void*, int, int) = nullptr;
    int (*length)(const void*, int, int) = nullptr;
    int (*isNull)(const void*, int, int) = nullptr;
    int (*status)(const void*) = nullptr;

    static const PostgresRowApi* get() {
        static PostgresRowApi a;
        static const bool complete =
            loadSymbols("libpq.so.5", std::pair{&a.value, "PQgetvalue"}, std::pair{&a.length, "PQgetlength"},
                        std::pair{&a.isNull, "PQgetisnull"}, std::pair{&a.status, "PQresultStatus"});
        return complete ? &a : nullptr;
    }
};

// The engine's handle of the statement or result a query reads now, or nullptr.
void* resultHandle(const QSqlQuery& q, const char* typeName) {
    if (!q.result())
        return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || !QByteArray(h.typeName()).contains(typeName))
        return nullptr;
    return *static_cast<void* const*>(h.constData());
}

// Whole numbers up to 2^53 either way are exact as doubles.
constexpr qint64 kExactInteger = qint64(1) << 53;

// How a PostgreSQL column's values are read raw, by its type oid: texts as their bytes, numbers
// parsed from their text; Qt reads these types as QString, int or double.
enum class PgRaw { Text, Integer, Real, Other };
PgRaw pgRawOf(int oid) {
    switch (oid) {
        case 19:    // name
        case 25:    // text
        case 705:   // unknown (a literal)
        case 1042:  // char(n)
        case 1043:  // varchar(n)
            return PgRaw::Text;
        case 20:
        case 21:
        case 23:
            return PgRaw::Integer;
        case 700:
        case 701:
        case 1700:
            return PgRaw::Real;
        default:
            return PgRaw::Other;
    }
}

}  // namespace

void Connection::readRows(const QString& sql, const std::function<void(const QList<Field>&)>& columns,
                          const std::function<bool(const RawRow&)>& row) {
    Private::Run run(*m_d, sql, {}, false);
    QSqlQuery& q = run.query();
    QList<bool> typed;
    const QList<Field> fields = resultFields(m_d->engine, q, typed);
    const int n = int(fields.size());
    columns(fields);
    RawRow raw;
    raw.m_cells.resize(size_t(n));

    const SqliteRowApi* lite = m_d->engine == Engine::SQLite ? SqliteRowApi::get() : nullptr;
    void* stmt = lite ? resultHandle(q, "sqlite3_stmt") : nullptr;
    if (lite && stmt) {
        // Qt's driver has stepped onto the first row when it ran the statement (and reset a
        // statement that had none); the rows are stepped here from that one on, Qt's cached copy of
        // the first row unread.
        constexpr int kInteger = 1, kFloat = 2, kText = 3, kBlob = 4, kRow = 100, kDone = 101;
        raw.m_value = [&](int c) -> QVariant {
            QVariant v;
            switch (lite->columnType(stmt, c)) {
                case kInteger:
                    v = QVariant(qlonglong(lite->columnInt64(stmt, c)));
                    break;
                case kFloat:
                    v = QVariant(lite->columnDouble(stmt, c));
                    break;
                case kText: {
                    const char* t = reinterpret_cast<const char*>(lite->columnText(stmt, c));
                    v = QVariant(QString::fromUtf8(t, lite->columnBytes(stmt, c)));
                    break;
                }
                case kBlob: {
                    const char* b = static_cast<const char*>(lite->columnBlob(stmt, c));
                    v = QVariant(QByteArray(b, lite->columnBytes(stmt, c)));
                    break;
                }
                default:
                    return QVariant();
            }
            return typed.at(c) ? typedValue(v, fields.at(c).type) : v;
        };
        if (!lite->busy(stmt))
            return;
        for (;;) {
            for (int c = 0; c < n; ++c) {
                RawRow::Cell& cell = raw.m_cells[size_t(c)];
                const int type = lite->columnType(stmt, c);
                if (type == kText && !typed.at(c)) {
                    cell.kind = RawRow::Kind::Text;
                    cell.bytes = reinterpret_cast<const char*>(lite->columnText(stmt, c));
                    cell.size = lite->columnBytes(stmt, c);
                } else if (type == kFloat && !typed.at(c)) {
                    cell.kind = RawRow::Kind::Number;
                    cell.number = lite->columnDouble(stmt, c);
                } else if (type == kInteger && !typed.at(c)) {
                    const qint64 x = lite->columnInt64(stmt, c);
                    cell.kind = x >= -kExactInteger && x <= kExactInteger ? RawRow::Kind::Number
                                                                          : RawRow::Kind::Other;
                    cell.number = double(x);
                } else {
                    cell.kind = type == kInteger || type == kFloat || type == kText || type == kBlob
                                    ? RawRow::Kind::Other
                                    : RawRow::Kind::Null;
                }
            }
            if (!row(raw))
                return;
            int rc = lite->step(stmt);
            if (rc == kRow)
                continue;
            if (rc == kDone)
                return;
            // As Qt's driver words a failed step; a generic error names its cause at the reset.
            constexpr int kError = 1, kConstraint = 19;
            if ((rc & 0xff) == kError || (rc & 0xff) == kConstraint)
                rc = lite->reset(stmt);
            run.fail(QSqlError(QStringLiteral("Unable to fetch row"),
                               QString::fromUtf8(lite->errmsg(lite->dbHandle(stmt))),
                               QSqlError::ConnectionError, QString::number(rc)));
        }
    }

    const PostgresRowApi* pg = m_d->engine == Engine::PostgreSQL ? PostgresRowApi::get() : nullptr;
    if (pg) {
        const QSqlRecord rec = q.record();
        std::vector<PgRaw> how(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            how[size_t(c)] = pgRawOf(rec.field(c).typeID());
        raw.m_value = [&](int c) { return q.value(c); };
        constexpr int kSingleTuple = 9;
        // Whether Qt hands out libpq's results, asked once: each row then only takes the pointer.
        std::optional<bool> libpqResults;
        while (q.next()) {
            if (!libpqResults)
                libpqResults = resultHandle(q, "pg_result") != nullptr;
            const void* res =
                *libpqResults ? *static_cast<void* const*>(q.result()->handle().constData()) : nullptr;
            if (!res) {
                // Not a result of libpq's: every value as Qt reads it.
                for (int c = 0; c < n; ++c)
                    raw.m_cells[size_t(c)].kind = q.isNull(c) ? RawRow::Kind::Null : RawRow::Kind::Other;
            } else {
                // A result of one row each (Qt reads a forward-only query so), or of them all.
                const int at = pg->status(res) == kSingleTuple ? 0 : q.at();
                for (int c = 0; c < n; ++c) {
                    RawRow::Cell& cell = raw.m_cells[size_t(c)];
                    if (pg->isNull(res, at, c)) {
                        cell.kind = RawRow::Kind::Null;
                        continue;
                    }
                    const char* text = pg->value(res, at, c);
                    const int size = pg->length(res, at, c);
                    cell.kind = RawRow::Kind::Other;
                    switch (how[size_t(c)]) {
                        case PgRaw::Text:
                            cell.kind = RawRow::Kind::Text;
                            cell.bytes = text;
                            cell.size = size;
                            break;
                        case PgRaw::Integer: {
                            qint64 x = 0;
                            const auto [end, error] = std::from_chars(text, text + size, x);
                            if (error == std::errc() && end == text + size && x >= -kExactInteger &&
                                x <= kExactInteger) {
                                cell.kind = RawRow::Kind::Number;
                                cell.number = double(x);
                            }
                            break;
                        }
                        case PgRaw::Real: {
                            double x = 0;
                            const auto [end, error] = std::from_chars(text, text + size, x);
                            if (error == std::errc() && end == text + size) {
                                cell.kind = RawRow::Kind::Number;
                                cell.number = x;
                            }
                            break;
                        }
                        case PgRaw::Other:
                            break;
                    }
                }
            }
            if (!row(raw))
                return;
        }
        if (q.lastError().isValid())
            run.fail(q.lastError());
        return;
    }

    // Without the engine's own functions: every value as Qt reads it.
    QVariantList values;
    values.resize(n);
    raw.m_value = [&](int c) { return values.at(c); };
    while (q.next()) {
        for (int c = 0; c < n; ++c) {
            values[c] = typed.at(c) ? typedValue(q.value(c), fields.at(c).type) : q.value(c);
            raw.m_cells[size_t(c)].kind = values.at(c).isNull() ? RawRow::Kind::Null : RawRow::Kind::Other;
        }
        if (!row(raw))
            return;
    }
    if (q.lastError().isValid())
        run.fail(q.lastError());
}

Recordset Connection::querySerial(const QString& sql, const QVariantList& params) {
    return queryWithLocal(QStringLiteral("max_parallel_workers_per_gather = 0"), sql, params);
}

Recordset Connection::queryHashed(const QString& sql, const QVariantList& params) {
    return queryWithLocal(QStringLiteral("enable_sort = off"), sql, params);
}

Recordset Connection::queryWithLocal(const QString& setting, const QString& sql, const QVariantList& params) {
    if (m_d->engine != Engine::PostgreSQL || m_d->inTrans)
        return query(sql, params);
    beginReadTrans();
    try {
        // Undone by the transaction's end, whatever the statement's outcome.
        execute(QStringLiteral("SET LOCAL ") + setting);
        Recordset rs = query(sql, params);
        commitTrans();
        return rs;
    } catch (const DbError& e) {
        rollbackTrans();
        // A connection lost on the way is opened again by a plain run, as for any statement.
        if (e.kind != DbError::Kind::ConnectionLost)
            throw;
    }
    return query(sql, params);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    // Through query(), so that a value comes typed exactly as a recordset would give it.
    const Recordset rs = query(sql, params);
    if (rs.fieldCount() == 0 || rs.recordCount() == 0)
        return QVariant();
    return rs.value(0);
}

QList<qint64> Connection::integers(const QString& sql, const QVariantList& params) {
    QList<qint64> out;
    withReconnect([&] {
        out.clear();
        Private::Run run(*m_d, sql, params);
        QSqlQuery& q = run.query();
        while (q.next())
            out.append(q.value(0).toLongLong());
        if (q.lastError().isValid())
            run.fail(q.lastError());
    });
    return out;
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    int affected = 0;
    withReconnect([&] {
        Private::Run run(*m_d, sql, params);
        affected = run.query().numRowsAffected();
    });
    return affected;
}

qint64 Connection::insert(const QString& sql, const QVariantList& params, const QString& idColumn) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(idColumn).hasMatch())
        throw DbError(DbError::BadArgument, kConnectionSource,
                      QStringLiteral("Not a column name: %1").arg(idColumn));
    QString statement = sql.trimmed();
    while (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    // Both engines return the new row (SQLite since 3.35).
    statement += QLatin1String(" RETURNING ") + idColumn;
    QVariant value;
    withReconnect([&] {
        Private::Run run(*m_d, statement, params);
        QSqlQuery& q = run.query();
        if (!q.next()) {
            if (q.lastError().isValid())
                run.fail(q.lastError());
            throw DbError(DbError::Failed, m_d->source(), QStringLiteral("The insert gave back no new row."));
        }
        value = q.value(0);
    });
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!ok)
        throw DbError(DbError::Failed, m_d->source(), QStringLiteral("The new row has no integer id."));
    return id;
}

// Begins a transaction; on SQLite one that writes takes the write lock now. A deferred SQLite
// transaction reads from the snapshot of its first read, and its first write fails for good
// (SQLITE_BUSY_SNAPSHOT) once another connection has written since: no wait inside the
// transaction can clear that, only a new transaction. Taken at the start, the lock is waited for
// as any statement waits, before anything is read.
void Connection::begin(bool writing) {
    m_d->requireOpen();
    if (m_d->inTrans)
        throw DbError(DbError::Failed, kConnectionSource, QStringLiteral("A transaction is already open."));
    // Nothing is open yet: a connection found lost here is opened again and the begin repeated.
    withReconnect([&] {
        m_d->followSchema();
        if (m_d->engine == Engine::SQLite && writing) {
            Private::Run run(*m_d, QStringLiteral("BEGIN IMMEDIATE"), {}, false);
            return;
        }
        QSqlDatabase db = m_d->db();
        if (!db.transaction())
            m_d->throwError(db.lastError(), QStringLiteral("Cannot begin a transaction"));
    });
    m_d->inTrans = true;
    m_d->transFailed = false;
}

void Connection::beginTrans() {
    begin(true);
}

void Connection::beginReadTrans() {
    begin(false);
}

void Connection::commitTrans() {
    m_d->requireOpen();
    if (!m_d->inTrans)
        throw DbError(DbError::Failed, kConnectionSource, QStringLiteral("No transaction is open."));
    if (m_d->lost) {
        rollbackTrans();
        m_d->throwLost();
    }
    if (m_d->transFailed) {
        // PostgreSQL would turn this commit into a silent rollback; say so on every engine.
        rollbackTrans();
        throw DbError(
            DbError::Failed, m_d->source(),
            QStringLiteral("A statement of the transaction failed; the transaction was rolled back."));
    }
    QSqlDatabase db = m_d->db();
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        rollbackTrans();
        m_d->throwError(e, QStringLiteral("Cannot commit the transaction"));
    }
    m_d->inTrans = false;
}

void Connection::rollbackTrans() {
    if (!m_d->open || !m_d->inTrans)
        return;
    QSqlDatabase db = m_d->db();
    // A lost connection took its transaction with it.
    if (!m_d->lost && db.isValid() && !db.rollback()) {
        // The driver may have lost track after a failed statement; say it plainly.
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    m_d->inTrans = false;
    m_d->transFailed = false;
}

bool Connection::inTransaction() const {
    return m_d->inTrans;
}

void Connection::setCommandTimeout(int seconds) {
    m_d->timeout = seconds < 0 ? 0 : seconds;
    m_d->applyTimeout();
}

int Connection::commandTimeout() const {
    return m_d->timeout;
}

QDateTime Connection::serverDate() {
    const QVariant v =
        scalar(m_d->engine == Engine::PostgreSQL ? QStringLiteral("SELECT LOCALTIMESTAMP(0)")
                                                 : QStringLiteral("SELECT datetime('now','localtime')"));
    const QDateTime dt = values::toType(v, adDBTimeStamp).toDateTime();
    if (!dt.isValid())
        throw DbError(DbError::Failed, m_d->source(), QStringLiteral("The server gave no date."));
    return dt;
}

int Connection::definedSize(const QString& table, const QString& column) {
    if (m_d->engine == Engine::SQLite) {
        const QVariant decl =
            scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                   {table, column});
        if (!decl.isValid() || decl.isNull())
            return -1;
        const ColumnType t = fromDeclaredType(decl.toString());
        if (t.type < 0)
            return 0;
        return isTextType(t.type) ? t.size : fixedSize(t.type);
    }
    const Recordset rs =
        query(QStringLiteral("SELECT data_type, character_maximum_length FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND lower(table_name) = lower(?) AND "
                             "lower(column_name) = lower(?)"),
              {table, column});
    if (rs.recordCount() == 0)
        return -1;
    const QString type = rs.value(0).toString();
    if (!rs.isNull(1))
        return rs.value(1).toInt();
    const ColumnType t = fromDeclaredType(type);
    if (t.type < 0 || isTextType(t.type))
        return 0;
    return fixedSize(t.type);
}

void Connection::runRoutine(const QString& name) {
    std::function<void(Connection&)> fn;
    {
        QMutexLocker lock(&routines().mutex);
        fn = routines().map.value(name.trimmed().toLower());
    }
    if (!fn)
        throw DbError(DbError::UnknownRoutine, kConnectionSource,
                      QStringLiteral("No routine named %1.").arg(name));
    m_d->requireOpen();
    fn(*this);
}

void Connection::registerRoutine(const QString& name, std::function<void(Connection&)> routine) {
    QMutexLocker lock(&routines().mutex);
    routines().map.insert(name.trimmed().toLower(), std::move(routine));
}

bool Connection::hasRoutine(const QString& name) {
    QMutexLocker lock(&routines().mutex);
    return routines().map.contains(name.trimmed().toLower());
}

}  // namespace orvo::db
