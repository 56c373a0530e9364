#pragma once
// One run of a pivot design's query: checked (ReadOnlyQuery.h), then run read-only on a connection
// of its own, opened for the run from the connection string it is given (the workstation's reading
// login, which can only read the ORVO tables) and closed after it, so that whatever the query takes
// hold of (a lock, a setting of its session) ends with the run and never stays on the
// workstation's shared connection.
//
// The rows go straight into the pivot's column store as they are read, never into a recordset
// first. The run has a time limit (PostgreSQL's statement time-out, SQLite's progress handler) and
// limits of rows and memory, past which it stops reading with a message, as it does when memory
// runs out; cancel() ends it from any thread. rowsRead() tells how far it got, from any thread.
//
//   pivot::AnalysisRun run(readConnectionString, sql, limits);
//   std::shared_ptr<const pivot::Source> rows = run.run();   // QueryRefused, QueryStopped, DbError
#include "platform/pivot/Source.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace orvo::pivot {

struct RunLimits {
    int seconds = 300;           // the time the query may take; 0: no limit
    qint64 maxRows = 5'000'000;  // rows read at most
    qint64 maxMegabytes = 1024;  // memory the rows may take in the column store
    // Columns ("table.column") the query may not read: on SQLite a query that reads one fails
    // before it runs; on PostgreSQL the reading login is never granted them.
    QStringList unreadable;
};

// Thrown by AnalysisRun::run() when the run was ended before its result was complete.
struct QueryStopped : std::runtime_error {
    enum class Why { TimeLimit, Cancelled, TooLarge };
    QueryStopped(Why reason, const QString& message)
        : std::runtime_error(message.toStdString()), why(reason), text(message) {}
    Why why;
    QString text;
};

// The messages of a stopped run.
QString timeLimitMessage(int seconds);
QString cancelledMessage();
QString tooLargeMessage(const RunLimits& limits);
// The message of a run without a reading login (an empty connection string).
QString noReadLoginMessage();

class AnalysisRun {
public:
    AnalysisRun(QString connectionString, QString sql, RunLimits limits = {});
    ~AnalysisRun();
    AnalysisRun(const AnalysisRun&) = delete;
    AnalysisRun& operator=(const AnalysisRun&) = delete;

    // Runs the query on the calling thread and gives its rows. Throws QueryRefused (nothing was
    // sent), QueryStopped, or db::DbError.
    std::shared_ptr<const Source> run();
    // Ends a run in progress from any thread (run() throws QueryStopped Cancelled); a run not yet
    // started ends at once when it starts.
    void cancel();
    qint64 rowsRead() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace orvo::pivot
