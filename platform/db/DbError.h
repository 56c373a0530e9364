#pragma once
// The one error type of the database layer: what the error dialog shows as number, source and
// description.
#include <QByteArray>
#include <QString>

#include <exception>

namespace orvo::db {

struct DbError : std::exception {
    // Numbers this layer raises itself; engine failures carry the engine's own code where it has a
    // number (SQLite result codes), otherwise Failed.
    static constexpr int Failed = -2147467259;          // a failure with no code of its own
    static constexpr int BadArgument = -2147024809;     // a bad field, position, page, filter or sort
    static constexpr int NoCurrentRecord = 3021;        // BOF or EOF, or the current row was deleted
    static constexpr int NotOpen = 3704;                // the connection or recordset is closed
    static constexpr int UnknownRoutine = -2147217900;  // runRoutine of a name nobody registered

    // What a user can do about the failure: the client names each kind in words of its own and
    // keeps the database's text as the detail. Other for everything else (and for every error
    // raised above the engine).
    enum class Kind {
        Other,
        Locked,          // another connection held the data past the busy time-out (SQLite)
        ConnectionLost,  // the database server dropped the connection, or cannot be reached
        Timeout,         // the statement ran past its time limit, or waited past it for a lock
        LoginRefused,    // the database refused the login
        ValueTooLong,    // a text longer than its column allows
        Duplicate,       // a row with the same key or unique value exists already
    };

    int number = Failed;
    QString source;
    QString description;
    Kind kind = Kind::Other;

    DbError() = default;
    DbError(int number, QString source, QString description, Kind kind = Kind::Other);
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

}  // namespace orvo::db
