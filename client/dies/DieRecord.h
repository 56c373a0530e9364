#pragma once
// What the die register's windows share, and what the windows of die use, trials, repairs and
// scrapping take from it: the die record's field list (the twelve captioned fields of the entry,
// edit and batch windows with their pick lists), its checks and the columns a save writes, the
// record sheet "进模记录单", the die pick lists, and the statement of a die's derived values
// (its throughput and scrap state).
#include "client/forms/RecordForm.h"

#include <QList>
#include <QPair>
#include <QString>

namespace orvo::controls {
class SuperList;
}

namespace orvo::client::dierecord {

// The RecordSetup of a die record window: one field list (caption width 1000, margin 150) and no
// line grid; the entry and edit windows write modelIn and refresh the die register list.
RecordSetup recordSetup(const QString& formName, const QString& caption, int rtfHeight);

// Which fields a field list holds: all twelve, or the ten a batch shares (no number and no
// earlier throughput, which a batch never takes).
enum class Fields { Record, Batch };

// Builds the fields and fills their pick lists (series, makers, alloys, gauges, positions,
// checkers), the text limits from modelIn's column sizes, then unlocks the list. A failure goes to
// the caller.
void setDateStru(controls::SuperList* list, Fields fields);
// The values of a new die: empty texts, "0" for the earlier throughput and the number of holes,
// the user as recorder; the date keeps what it shows. Changes made here are no edits.
void resetFields(controls::SuperList* list, Fields fields);

// Whether a typed text is a number (blanks around it allowed).
bool isNumber(const QString& text);

// The checks of a die record before its save, in order, each with its message and the focus on
// its field: the number ("模具编号不能为空!", "<number>模具已经存在!" — another live die of the
// same number, `id` left out; a check that fails stops the save), the series, the number of holes,
// the earlier throughput.
bool checkData(controls::SuperList* list, qint32 id);
// The checks of the shared fields alone (series, number of holes): the batch's.
bool checkShared(controls::SuperList* list);

// The columns of a die record as the field list holds them, in write order: the number trimmed
// (a die is one die whatever blanks surround its number), the shared columns, the earlier
// throughput (Null when blank), the recorder (the user), remark and its plain text, visible and
// isOld 1. A position not chosen is stored as Null.
ColumnValues recordValues(controls::SuperList* list);
// The shared columns of a batch's dies (everything but token and pinchWeight, which the batch
// writes itself).
ColumnValues sharedValues(controls::SuperList* list);

// Fills the fields from a modelIn row (the edit window): texts as stored, series and checker with
// their pinyin prefix, the position chosen by its id.
void loadFields(controls::SuperList* list, const db::Recordset& row);
// Empties the twelve fields (a die that is no longer there).
void clearFields(controls::SuperList* list);

// The record sheet "进模记录单": ten captioned values, one per row, key cells 1800 twips wide.
using SheetItems = QList<QPair<QString, QString>>;
void printSheet(const SheetItems& items);
// The sheet's items from an entry or edit window's fields (series, checker and position without
// their pinyin prefix).
SheetItems sheetItems(controls::SuperList* list);

// The pick list of person names: the live persons' names but the administrator's, by name.
QString personNames();
// The pick list of the values entered before in a column of a table's live rows, sorted.
QString earlierValues(const char* table, const char* column);

// The live dies with their derived values, one row each: id, 模具编号, 进模日期, 模孔数,
// 制造单位, 材料, 系列, 规格, 通过量 (the earlier throughput plus the live uses' tonnes, missing
// values 0), 货位, 是否报废 ("是" while a live scrap record exists, else "否") and 报废日期 (the
// earliest live scrap date). Each value is read once per die, so two live scrap records never
// repeat a die. `where` narrows the dies (" AND modelIn.id = ?"); the rows come by die number.
QString derivedSql(const QString& where = QString());
// The same rows without an order, to be read as a derived table that is narrowed, ordered and
// paged; each die's values are those its own row keeps, so a page reads no other table.
QString derivedRows();

// A die pick list: the live dies with a number, by number (id and token). With `notScrapped`
// the dies with a live scrap record dated before now are left out; with `noScrap` every die with
// a live scrap record is. `keep` (not 0) is offered in any case, when it is live or not (the
// die an edit window holds).
enum class DiePick { All, NotScrapped, NoScrap };
db::Recordset dieList(DiePick pick, qint32 keep = 0);

}  // namespace orvo::client::dierecord
