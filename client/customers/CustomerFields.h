#pragma once
// What the customer entry and edit windows share: the fifteen fields of the two field lists, the
// area choice as an indented tree, the contacts grid's line store, the checks before a save and
// the columns a save writes.
#include "client/forms/RecordForm.h"

#include <QList>
#include <QString>

namespace orvo::controls {
class SuperList;
}

namespace orvo::client::cstfields {

// The window's RecordSetup: two field lists, margin 150, the contacts grid, the tables written and
// the customer list refreshed after a save.
RecordSetup recordSetup(const QString& formName, const QString& caption);

// The contact line store: the hidden id, then 姓名 职位 电话 地址 邮编 email 传真 (50) and 备注 (200).
QList<db::Field> contactFields();

// One item of the area choice.
struct AreaItem {
    qint32 id = 0;
    QString text;    // the area's name, with the pinyin initial and "|" in front while var::autoPy
    int indent = 0;  // depth in the tree
};
// The live areas as a tree in depth-first order, siblings in ascending order of name, an area
// whose parent is not live left out with everything below it. A failure is reported as
// "showAreaList"; the items read so far are given.
QList<AreaItem> showAreaList();

// Builds the fields of both lists (setDateStru): the text limits from the customer table's column
// sizes, the area choice, the two status items ("活动" the default). A failure goes to the caller.
void setDateStru(controls::SuperList* list1, controls::SuperList* list2);

// The checks before a save: a blank short name ("客户简称不能为空!"), then another live customer
// of the same full or short name ("该客户已经存在，是否继续新增？", Yes goes on). id: the window's
// own customer, left out of the search.
bool checkData(controls::SuperList* list1, qint32 id);

// The customer row's columns as the window holds them, in write order (texts as typed; area 0
// when none is chosen; active from the status; remark and its plain text; visible 1).
ColumnValues headerValues(controls::SuperList* list1, controls::SuperList* list2);
// One contact line's columns: the cells trimmed, an empty cell as Null.
ColumnValues contactValues(const db::Recordset& line);
// Appends the live contacts of a customer to the line store, in the order the database gives.
void loadContacts(db::Recordset& lines, qint32 customerId);

// Empties every field but the status (clearData of the entry window).
void clearFields(controls::SuperList* list1, controls::SuperList* list2);

}  // namespace orvo::client::cstfields
