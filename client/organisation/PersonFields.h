#pragma once
// What the person windows share (entry, edit, detail): the fields of a person, the department
// choice as an indented tree, the pick lists of positions and titles, the checks before a save,
// the columns a save writes, the new password asked for twice, and the person card print.
#include "client/forms/RecordForm.h"

#include <QHash>
#include <QString>

namespace orvo::controls {
class SuperList;
}

namespace orvo::client::psnfields {

enum class Window { Entry, Edit };

// The RecordSetup of the entry, edit and detail windows: one field list (margin 150, rich text
// 2000 high), the person table, the person list refreshed after a save.
RecordSetup recordSetup(const QString& formName, const QString& caption);

// Builds the ten fields (setDateStru): name, account, the password (the entry window: typed,
// shown as "*"; the edit window: "清除"/"保留"), gender, department, position, title, birthday
// (1975-10-10, may be left empty), native place, résumé; text limits from the person table's
// column sizes. Gives the names of the departments offered, by id (without pinyin initials).
QHash<qint32, QString> setDateStru(controls::SuperList* list, Window window);

// The checks before a save, in order; a refusal shows its message, focuses its field and gives
// false. The existence checks fail closed: a database error stops the save. id: the window's own
// person (0: none), left out of the searches.
bool checkData(controls::SuperList* list, qint32 id, Window window);

// The person row's columns as the window holds them, in write order, without the password.
ColumnValues headerValues(controls::SuperList* list);

// Loads a live person other than the administrator into the fields; false when there is none.
// captionText: the name; storedAccount: the account as stored.
bool loadPerson(controls::SuperList* list, qint32 id, QString* captionText, QString* storedAccount);
// The fields of a person that is not there (edit window) or of the next new one (entry window).
void clearFields(controls::SuperList* list, Window window);

// Asks for a new password, typed twice. Empty when the user cancelled, typed two different texts
// or an empty one (each told with its message, the focus on the password field).
QString askNewPassword(controls::SuperList* list);

// The person card "人员信息" of what the fields show (the department by its plain name).
void printCard(controls::SuperList* list, const QString& deptName);

}  // namespace orvo::client::psnfields
