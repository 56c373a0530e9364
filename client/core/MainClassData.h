#pragma once
// Small shared helpers every window uses: the server date and two date formats, database value
// and key conversions, the id array that lists hand to edit and detail windows for previous/next
// stepping, list-view helpers, file-name helpers, a transposed view of one record, emptying a
// recordset, rolling back a transaction and opening a file with its associated program.
// Part of the `mainClass` module (include client/core/mainClass.h for all of it).
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QtCore/qnamespace.h>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

class QAbstractItemView;
class QTreeWidgetItem;
class QWidget;

namespace orvo::client {

namespace mainClass {

// --- Text and values -------------------------------------------------------------------------

// A null value, or empty text, gives empty text; any other value comes back unchanged.
QVariant nullToEmpty(const QVariant& value);

// --- Dates ------------------------------------------------------------------------------------

// The database server's current date as "2003-12-5" (no leading zeros). When the database cannot
// be asked, the error is reported (error dialog, no procedure name) and the workstation's date is
// given in the same form.
QString getServerDate();

// "2003年12月5日".
QString getChineseDate(const QDate& date);
QString getChineseDate(const QVariant& date);  // a date, date-time or date text

// "2003-12-05". A value that is no date throws BadValue.
QString formatDate(const QDate& date);
QString formatDate(const QVariant& date);

// --- Keys and the id array ----------------------------------------------------------------------

// Thrown for an argument a helper cannot use (a key that is not "key" + number, a value that is
// no date); it is an error for the caller's own handler.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// List view items and combo items are keyed "key" + record id ("key17").
QString makeKey(qint32 id);
// "key17" -> 17; "key" or "key  " -> 0. Throws BadValue for a key shorter than three characters
// or whose rest is not a 32-bit number.
qint32 getIDByKey(const QString& key);

// The ids a list hands over: every record id of the list's query, in list order, followed by one
// empty end entry (std::nullopt). A list without records hands over just the end entry.
using IdArray = QList<std::optional<qint32>>;
IdArray makeIdArray(const QList<qint32>& ids);

// The entry after `id` (the last match counts): for the last record that is the empty end entry
// (std::nullopt); 0 when the id is not listed.
std::optional<qint32> getNextID(qint32 id, const IdArray& arrID);
// The entry before `id` (the last match counts); 0 for the first record or an id not listed.
std::optional<qint32> getPreID(qint32 id, const IdArray& arrID);
// True for a missing array (nullptr), an empty one or one holding only the end entry; otherwise
// whether `id` is the first (last) listed record.
bool isFirstID(qint32 id, const IdArray* arrID);
bool isLastID(qint32 id, const IdArray* arrID);
inline bool isFirstID(qint32 id, const IdArray& arrID) {
    return isFirstID(id, &arrID);
}
inline bool isLastID(qint32 id, const IdArray& arrID) {
    return isLastID(id, &arrID);
}

// --- List views ---------------------------------------------------------------------------------

// The role under which a list item keeps its key text (column 0).
constexpr int ListKeyRole = Qt::UserRole + 75;
void setListItemKey(QTreeWidgetItem* item, const QString& key);
// The item's key text, or a null value when there is no item or it has no key.
QVariant getListItemKey(const QTreeWidgetItem* item);
// Whether an item lies at (x, y) of the view's own (viewport) coordinates; false on any failure.
bool isListItemHit(const QAbstractItemView* view, float x, float y);

// --- Files ------------------------------------------------------------------------------------

// The last part of a path split at "\" and "/"; "" for a blank path or one ending in a separator.
QString getFileName(const QString& path);
// The path with one trailing separator ("\" when the path is written with backslashes only,
// otherwise "/"); unchanged when it already ends in one; "" for a blank path.
QString fixPath(const QString& path);
// Opens the file with the desktop's default action for it, through the launcher (which tests
// record). False only when the call itself failed (an empty path); whether a program started is
// not examined.
bool shellOpen(QWidget* owner, const QString& filePath, const QString& parameters = QString());

// --- Recordsets and transactions ----------------------------------------------------------------

// A new local recordset of two text columns (size 200) titled as given: one row per column of
// `source`, holding the column's name and, when the source has a current record, its value there.
orvo::db::Recordset transposeRecordset(const orvo::db::Recordset& source, const QString& nameTitle,
                                       const QString& valueTitle);
// Deletes every row (last to first); ignores every error.
void clearRecordset(orvo::db::Recordset& rs);
// Rolls back the connection's transaction, ignoring every error (none open included).
void rollbackTrans(orvo::db::Connection& cn);

// --- Lookups and existence checks ---------------------------------------------------------------
// One-row queries on the shared connection. Values are bound; names compare after trimming their
// blanks, ignoring letter case and the stored value's trailing blanks, on every engine. "Other than
// id": the row with that id (the record being edited) is left out; 0 (a new record) leaves none out.
// Each reports its own failure through the error dialog under its own name and gives its neutral
// result (false, no id, empty text), so that the caller goes on; the person and die checks excepted.

// Another live person bears this name / account. These two fail closed: a failure is reported
// under the check's name and answers true, so that a save never goes on with a name or account
// that could not be checked; `failed` (when given) says that the answer is no finding, so that the
// caller stops without its "already taken" message.
bool checkNameExist(const QString& name, qint32 id, bool* failed = nullptr);
bool checkAccountExist(const QString& account, qint32 id, bool* failed = nullptr);
// Another live customer whose full or short name equals the short name, or (when the full name is
// not blank) equals the full name.
bool checkCstExist(const QString& name, const QString& simpleName, qint32 id);
// Another live die bears this die number (both trimmed, ignoring letter case). It fails closed like
// the person checks: a failure is reported as "checkModelExist" and answers true, `failed` set.
bool checkModelExist(const QString& token, qint32 id, bool* failed = nullptr);

// Name -> id of the first live row; no id when none (or a null name).
std::optional<qint32> getWorkShopByName(const QVariant& name);
std::optional<qint32> getCatLogByName(const QVariant& name);
std::optional<qint32> getPosIDByName(const QVariant& name);

// Id -> name; deleted rows count too. Empty text when there is no row. getInType,
// getDeptNameByID and getAreaByID answer a null id or one below 1 without asking the database.
QString getPosNameByID(const QVariant& id);
QString getInType(const QVariant& id);  // trimmed
QString getDeptNameByID(const QVariant& id);
QString getAreaByID(const QVariant& id);
// The die number of a die (deleted ones too); a null value when there is none. Errors go to the
// caller (DbError).
QVariant getModelTokenByID(qint32 id);

// Whether a value typed into a grid cell is missing from the cell's drop-down rows: rows whose
// `listField` (the first column when empty) equals the trimmed value. A null or empty value is
// never missing (false). The rows' filter is cleared afterwards. Errors go to the caller.
bool notInComboList(const QVariant& value, orvo::db::Recordset& rows, const QString& listField = QString());

}  // namespace mainClass

namespace Api {
// Lets the user reorder a list view's columns by dragging their headers (on) or not (off).
// True when the view has a header to change.
bool setHeaderDragDrop(QAbstractItemView* view, bool on);
}  // namespace Api

}  // namespace orvo::client
