#pragma once
// The save transaction of a record with lines (customers with their contacts, every stock and
// sales document with its lines), apart from any window, so that a window's save and a program
// that saves from several threads (the document benchmark) run the same statements.
//
// One transaction: it first ends what the connection still has open (rollback), writes the header
// row (insert for a new record, otherwise an update by id, only while the row is live: a voided
// record is never brought back), marks the removed lines `visible = 0`, writes every line (an update is bound
// to the header and to a live line: `WHERE id = ? AND <parent> = ? AND visible = 1`; a line whose id is 0, or
// whose id is not one of this header's lines, is inserted, all of them after the updates in statements of
// many rows; one of this header's lines that another user removed meanwhile stops the save with
// SaveRefused), and commits. Any failure rolls back before it reaches
// the caller, so nothing stays half written and no transaction stays open.
//
// A value can be one the save finds only inside its transaction, on the connection that writes
// (resolvedValue): the customer of a sales document, which the save may have to add under the
// customer table's write lock, or the live position of a typed position name. Each is resolved
// before its row is written, row after row in their order and in the order of the row's columns; one that
// throws fails the save like any other failure (SaveRefused for a mistake of the user's, which the window
// shows as a message rather than an error).
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace orvo::client {

// A column of a written row and its value.
using ColumnValues = QList<QPair<QString, QVariant>>;

// A value resolved inside the save transaction on the writing connection (see above).
struct ResolvedValue {
    std::function<QVariant(db::Connection&)> resolve;
};
QVariant resolvedValue(std::function<QVariant(db::Connection&)> resolve);

// A save stopped by what the user entered, found inside the transaction: the message (information
// icon), and where the mistake is: a line of the window's line store (1 for the first; 0: none)
// or a header field's key.
struct SaveRefused : std::runtime_error {
    explicit SaveRefused(const QString& message, int line = 0, const QString& key = QString())
        : std::runtime_error(message.toStdString()), message(message), line(line), key(key) {}
    QString message;
    int line = 0;
    QString key;
};

// A resolved value whose own step failed on the database (the customer step): the error, and the
// step's name, which the error dialog shows.
struct SaveStepFailed : std::runtime_error {
    SaveStepFailed(const db::DbError& error, const QString& step)
        : std::runtime_error(error.what()), error(error), step(step) {}
    db::DbError error;
    QString step;
};

struct RecordWrite {
    QString headerTable;                            // "sto_In"
    QString lineTable;                              // "sto_InDetail"; empty: the record has no lines
    QString lineParent = QStringLiteral("mainID");  // the line column that names the header
    qint32 headerId = 0;                            // 0 inserts a new header row
    ColumnValues header;                            // the header's columns, in write order
    QList<qint32> removedLines;                     // stored lines to mark visible = 0

    struct Line {
        qint32 id = 0;        // 0: a line not stored yet
        ColumnValues values;  // without the parent column, which the write adds
    };
    QList<Line> lines;

    // A last step inside the transaction, after the header, the lines and their stock and before
    // the commit, given the written header's id; what it throws fails the save like any failure.
    std::function<void(db::Connection&, qint32 headerId)> beforeCommit;
};

struct RecordWritten {
    bool gone = false;      // the header row to update is not (or no longer) live: nothing written
    qint32 headerId = 0;    // the written header
    QList<qint32> lineIds;  // the id of every line after the write, in the order given
};

// Writes and commits (see above). Throws db::DbError (or what a value conversion throws) after the
// rollback; a header that is gone is not an error but `gone`.
RecordWritten writeRecord(db::Connection& cn, const RecordWrite& write);

}  // namespace orvo::client

Q_DECLARE_METATYPE(orvo::client::ResolvedValue)
