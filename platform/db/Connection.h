#pragma once
// One connection to the database, on SQLite or PostgreSQL, chosen by the connection string's
// provider (see ConnectionString.h). Every statement binds its values through `?` placeholders;
// results come back as detached Recordsets. Failures throw DbError.
//
// Queries and data changes are prepared at their first run and kept, by their text, for the next
// runs on the same connection (definitions run unprepared and make it prepare everything anew).
//
// Callers write the one SQL dialect described in Sql.h; this class mends the few differences that
// cannot be written portably (bound dates and Booleans, reading back a new row's id, time-outs).
//
// Values bound:  bool -> 0/1; a null QVariant -> NULL; QDate/QDateTime -> the text
// "yyyy-MM-dd HH:mm:ss" (a QDate at midnight, milliseconds dropped), which SQLite stores as it is
// (so that stored dates compare and sort as text) and PostgreSQL reads as a timestamp. Text in a
// form the date fields accept (values::parseDateText: 2024-1-5, 2024/1/5, 20240105,
// 2024年1月5日, each with or without a time) becomes that same text when the statement assigns it
// to, or compares it with, a column that holds dates (Placeholders.h says how that is read);
// text for any other column is bound as it is.
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace orvo::db {

enum class Engine { SQLite, PostgreSQL };

// What a failure of the engine means for the user, from the engine's own code (SQLite's result
// code in digits, PostgreSQL's SQLSTATE) and, where the engine gives no code of its own, its text.
DbError::Kind errorKindOf(Engine engine, const QString& engineCode, const QString& engineText);

// One row of Connection::readRows(), each value as the engine hands it over, so that a reader that
// codes the values itself makes no QVariant and no QString for a text or a number. A text is the
// engine's UTF-8 bytes, valid until the next row; a number is a double (a NaN of the database
// included). Every other value (a date, a Boolean, a whole number a double cannot hold exactly,
// bytes, a number the engine writes in a form of its own) is Other. value() gives any value of the
// row as a recordset holds it: dates and Booleans typed by their columns, numbers and texts as the
// engine holds them (a real stored in an integer column stays a real).
class RawRow {
public:
    enum class Kind : std::uint8_t { Null, Number, Text, Other };

    int count() const { return int(m_cells.size()); }
    Kind kind(int column) const { return m_cells[size_t(column)].kind; }
    double number(int column) const { return m_cells[size_t(column)].number; }
    QByteArrayView text(int column) const {
        const Cell& c = m_cells[size_t(column)];
        return QByteArrayView(c.bytes, c.size);
    }
    QVariant value(int column) const { return m_value(column); }

private:
    friend class Connection;
    struct Cell {
        Kind kind = Kind::Null;
        qsizetype size = 0;
        double number = 0;
        const char* bytes = nullptr;
    };
    std::vector<Cell> m_cells;
    std::function<QVariant(int)> m_value;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database the string names (closing this connection first if it is open).
    // Returns true; throws DbError when the string or the database cannot be used.
    bool open(const QString& connectionString);
    void close();         // rolls back an open transaction
    bool isOpen() const;  // opened and not closed since (a lost connection counts as open)

    // A connection the database server dropped (a restart of the server, the network) is opened
    // again by itself with the same connection string, at most once per call and never inside an
    // open transaction: a call outside a transaction whose statement fails because the connection
    // was lost opens it again and runs that statement once more. Inside a transaction the failure
    // (DbError ConnectionLost) reaches the caller, whose transaction is gone, and the next call
    // outside one (beginTrans included) opens the connection again first. An attempt that fails
    // leaves the connection lost; the next call tries again.
    bool isLost() const;

    // How a statement on SQLite spends a wait for another connection's write lock. Without it the
    // engine waits inside the statement, up to the command time-out. With it the statement waits
    // in short spells and calls waiting() between them with the milliseconds waited so far,
    // outside any call into the database, so that the caller can keep its windows painted and say
    // that it waits; ended() follows once the wait is over, whether the lock was had or the
    // time-out passed (DbError Locked). A handler that closes this connection ends the statement
    // (NotOpen). Kept across open().
    struct LockWait {
        std::function<void(qint64 waitedMs)> waiting;
        std::function<void()> ended;
    };
    void setLockWait(LockWait wait);
    Engine engine() const;             // the engine of the last opened string
    QString connectionString() const;  // as passed to open()
    QString connectionName() const;    // this connection's own QSqlDatabase name

    Recordset query(const QString& sql, const QVariantList& params = {});
    // A query read row by row, holding none of its rows (for results too large to hold twice):
    // `columns` is told the result's columns first (named and typed as a recordset would; a column
    // nothing declares is text here), then `row` gets each row until it answers false or the rows
    // end. Each row's values come as the engine hands them over (RawRow), so that a reader that
    // codes texts and numbers itself makes no QVariant or QString per value; the row is valid only
    // inside the call. Run once, never kept.
    void readRows(const QString& sql, const std::function<void(const QList<Field>&)>& columns,
                  const std::function<bool(const RawRow&)>& row);
    // A statement that reads a list's rows once to count them: on PostgreSQL it runs without
    // parallel workers, in a read transaction of its own (as it stands inside an open one).
    // Starting the workers costs more than they save on the rows of a list, the more so on a
    // loaded server; the statement's other work (balances, statistics) keeps them.
    Recordset querySerial(const QString& sql, const QVariantList& params = {});
    // A statement that groups rows already grouped (a balance's sums per stored key grouped again
    // by the keys as the stock compares them): on PostgreSQL its groupings hash instead of sorting
    // (enable_sort off), in a read transaction of its own (as it stands inside an open one). A key
    // read from a grouped subquery has no statistics, so the planner guesses the rows such a
    // grouping gets at a tenth of their number and sorts them, on disk once they pass work_mem;
    // hashing them costs less than half of that. A sort the statement's order needs still runs.
    Recordset queryHashed(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The first column of every row as integers (NULL as 0), without a recordset: for long lists
    // of ids.
    QList<qint64> integers(const QString& sql, const QVariantList& params = {});
    int execute(const QString& sql, const QVariantList& params = {});  // rows affected
    // Runs an INSERT and gives back the id of the new row (column `idColumn`, an integer key
    // the database assigns). On PostgreSQL " RETURNING <idColumn>" is appended; on SQLite the
    // row id is read. The statement must not end in a semicolon.
    qint64 insert(const QString& sql, const QVariantList& params = {},
                  const QString& idColumn = QStringLiteral("id"));

    // Throws DbError if a transaction is already open. On SQLite the transaction takes the write
    // lock at its start (waiting for it as any statement waits, see LockWait): a transaction that
    // read first could not take the lock after another connection wrote, however long it waited.
    void beginTrans();
    // A transaction that only reads: on SQLite it takes no write lock, and a write in it may fail
    // as Locked when another connection wrote since its first read.
    void beginReadTrans();
    void commitTrans();    // throws DbError without a transaction or when the commit fails
    void rollbackTrans();  // safe at any time: no transaction, or one whose statement failed
    bool inTransaction() const;

    // SQLite: while a statement of this connection runs, the engine asks `keepGoing` every few
    // thousand steps of its work; when it answers false the statement ends (DbError Timeout).
    // Empty: nobody is asked. Kept across open(); PostgreSQL never asks (setCommandTimeout and
    // cancel() end its statements).
    void setProgressCheck(std::function<bool()> keepGoing);
    // SQLite: columns ("table.column", letter case ignored) that no statement of this connection
    // may read; a statement that reads one fails before it runs (DbError). Kept across open().
    // PostgreSQL holds columns back by the grants of the login instead.
    void setUnreadableColumns(const QStringList& columns);
    // Asks the database to end the statement this connection runs now (DbError Timeout for it);
    // the one call that another thread may make while the connection's own thread waits in a
    // statement. Nothing happens when no statement runs or the connection is closed.
    void cancel();

    // Seconds a statement may run (PostgreSQL statement_timeout) or wait for a lock (SQLite busy
    // time-out). 0 = no limit. Kept across open().
    void setCommandTimeout(int seconds);
    int commandTimeout() const;

    QDateTime serverDate();  // the database server's current local date and time

    // The declared size of a text column (varchar(n) -> n) from the engine's catalogue; fixed-size
    // types give their byte size, unlimited text 0; -1 when the table or column does not exist.
    int definedSize(const QString& table, const QString& column);

    // Named routines: work that used to live in the database as stored procedures, registered
    // once by the program (orvo::database::installRoutines()) and run on a given connection.
    void runRoutine(const QString& name);  // DbError (UnknownRoutine) for a name not registered
    static void registerRoutine(const QString& name, std::function<void(Connection&)> routine);
    static bool hasRoutine(const QString& name);

private:
    // Runs one call: opens a lost connection again first when no transaction is open, and once
    // more after a statement that failed because the connection was lost (see isLost()).
    void withReconnect(const std::function<void()>& call);
    void reopen();
    void begin(bool writing);
    Recordset queryOnce(const QString& sql, const QVariantList& params);
    // query() on PostgreSQL with `setting` (SET LOCAL) in a read transaction of the statement's own;
    // a plain query() on SQLite or inside an open transaction.
    Recordset queryWithLocal(const QString& setting, const QString& sql, const QVariantList& params);

    struct Private;
    Private* m_d;
};

}  // namespace orvo::db
