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

    int number = Failed;
    QString source;
    QString description;

    DbError() = default;
    DbError(int number, QString source, QString description);
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

}  // namespace orvo::db
