#pragma once
// The ten lookup kinds of the dictionary window (workshops, teams, receipt and issue types, die
// series, storage positions, product series, product codes, colours, alloys). They differ only in
// data, told once here: the window loads, checks, saves and prints every kind through the same
// code, and reports a kind's failures under the names its load and save routines have always had.
//
// Two layouts of the grid's rows:
//   Copied    a local recordset of text fields (at most 50 characters) in grid order, then the
//             integer key "ID"; the load query's rows are copied into it on a connection of the
//             window's own.
//   Detached  the load query's own result read on the shared connection, so its fields are
//             "id", "vtID", then the captioned columns. A row the window stores gets its id in
//             "vtID" (its "id" stays empty).
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvo::client {

enum class DicRoute { Copied, Detached };

// One data column of a kind's grid, in grid order.
struct DicColumn {
    QString caption;      // the grid's field and heading ("车间名称")
    QString source;       // the load query's field that fills it (copied layout)
    QString tableColumn;  // the table column a new row writes it to
    bool number = false;  // a number (unit weight) rather than a text
};

// A kind whose rows name a row of another kind: a team's workshop, a product code's series.
struct DicReference {
    QString column;          // the grid column holding the referenced name
    QString checkKind;       // the kind text checkGridData takes to check it ("班组管理")
    QString pickSql;         // the live names offered in the column's pick list (shared connection)
    QString pickField;       // the pick list's one field, the value a pick writes into the cell
    QString missingMessage;  // "您输入的所属车间不存在!"
    // The id of the live row of a name (the client's lookup, which reports its own failures).
    std::optional<qint32> (*lookup)(const QVariant& name) = nullptr;
};

struct DicKind {
    QString key;      // the kind tool's key ("workShop")
    QString caption;  // the kind tool's caption and the grid's ("车间信息")
    QString table;
    DicRoute route = DicRoute::Copied;
    QString loadRoutine;  // "showWorkShop"
    QString saveRoutine;  // "doSaveWorkShop"
    QString loadSql;      // the kind's live rows in their order
    QList<DicColumn> columns;
    QString nameColumn;  // the column whose values must be unique (the first data column)
    std::optional<DicReference> reference;

    // The field that holds a row's database id once the window has stored it ("ID" or "vtID").
    QString keyColumn() const;
    // The key fields the grid never shows ("ID"; "id" and "vtID").
    QStringList hiddenColumns() const;
    const DicColumn* column(const QString& caption) const;
    // The fields of the copied layout: the data columns as text (or a number), then "ID".
    QList<db::Field> copiedFields() const;
};

// The kinds in the order of their tools.
const QList<DicKind>& dicKinds();
// The kind of a tool key (exact); nullptr for any other text.
const DicKind* findDicKind(const QString& key);
// The kind whose reference is checked under this kind text ("班组管理"); nullptr when none.
const DicKind* findDicKindByCheck(const QString& checkKind);

// A grid row holds a stored row when its ID is above 0 or, in the detached layout, its vtID is.
bool isStoredRow(const DicKind& kind, const db::Recordset& rows, int position);
// The database id of a grid row (ID when above 0, otherwise vtID); 0 for a new row.
qint32 storedId(const DicKind& kind, const db::Recordset& rows, int position);

// Reads the kind's live rows in the layout of its route: the copied layout on a connection opened
// with `connectionString` and released again, the detached one on `shared`. Throws DbError.
db::Recordset loadDicRows(const DicKind& kind, const QString& connectionString, db::Connection& shared);

// A new row to store: its values in the kind's column order (texts trimmed, a reference as the
// id of the named row), and its name as compared for duplicates.
struct DicNewRow {
    QVariantList values;
    QString name;
};

// What writeDicChanges did: the ids of the stored rows in the order given, or the index of the
// first new row whose name a live row of the table already bears (nothing was stored then).
struct DicWriteResult {
    QList<qint32> ids;
    int duplicate = -1;
    bool saved() const { return duplicate < 0; }
};

// Writes one save of a kind in one transaction on `cn`, as the only writer of the kind's table
// until it ends: marks the deleted ids deleted, then inserts each new row unless a live row
// already bears its name (ignoring case and surrounding blanks; a row deleted by this save no
// longer counts). A duplicate rolls everything back. Any failure rolls back before DbError is
// thrown, so nothing of a failed save stays in the database.
DicWriteResult writeDicChanges(db::Connection& cn, const DicKind& kind, const QList<qint32>& deletedIds,
                               const QList<DicNewRow>& rows);

}  // namespace orvo::client
