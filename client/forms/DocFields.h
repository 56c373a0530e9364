#pragma once
// Ready-made combo items for the header fields of documents (DocField::items): the rows of a
// query, the live persons, and the department tree; and the short makers a kind's description
// builds its header fields, line columns and detail fields with.
#include "client/forms/DocumentKind.h"
#include "controls/SuperList.h"

#include <QList>
#include <QString>

namespace orvo::client::docfields {

// The rows of `sql` as items, in the query's order; a row whose text is blank gives no item.
struct ItemQuery {
    QString sql;          // "SELECT id, inType FROM ..." when keyed, otherwise "SELECT name FROM ..."
    bool keyed = false;   // the first column is the item's key (an id), the second its text
    bool pinyin = false;  // the text carries its pinyin initial (GetPY::addPYPrefix)
    int image = 1;        // SuperList::ImageIndex (Folder_Close)
};
DocItems queryItems(ItemQuery query);

// Different items in the edit window (and the detail window) than in the entry window.
DocItems byRole(DocItems entry, DocItems edit);

// The live persons that may be named in a document: not the administrator, not without account,
// not without a name; by name. withId: "SELECT id, name", otherwise "SELECT name".
QString personSql(bool withId);

// One department of the tree.
struct DeptItem {
    qint32 id = 0;
    QString text;    // the name, with its pinyin initial while var::autoPy is on
    int indent = 0;  // its depth
};
// The live departments in pre-order, siblings in ascending name order, each indented by its depth;
// a department whose parent is not live is left out with everything below it. Errors reach the
// caller.
QList<DeptItem> departmentTree();
// The department tree as items: key the department's id, indented by depth.
DocItems departmentItems(int image = 1);

// A kind of the header table `header` and the line table `line`, whose saves refresh the list
// `listKey` and ask for the rebuild of `stock`.
DocumentKind documentKind(QString header, QString line, QString listKey, DocumentKind::Stock stock);

// The three windows of a kind: the form names <formPrefix>Add, <formPrefix>Edit and
// <formPrefix>Detail; the captions "新增<document>", "修改<document>" (a record: "修改<document>-<number>",
// the deleted state "修改<document>-记录已被删除!") and "<document>详情" likewise; the toolbar caption
// <document>.
void nameWindows(DocumentKind& kind, const QString& formPrefix, const QString& document);
// The header in two field lists side by side (caption width 900, margin 150, rich text 600 high)
// over the line grid, in a window of 10800 x 6600 twips.
void twoFieldLists(DocumentKind& kind);

// The name of the person (the department) whose id the header column `table`.`column` holds, as an
// expression over the header table, whether or not that row is still live.
QString personOf(const QString& table, const QString& column);
QString departmentOf(const QString& table, const QString& column);
// The same for a dictionary table of id and name (the receipt and issue types).
QString dictionaryNameOf(const QString& table, const QString& column, const QString& dictionary,
                         const QString& nameColumn);

// A header field of the entry and edit windows in field list `list`.
DocField field(int list, QString caption, QString key, int kind);

// The document number "单据编号" at the head of field list 1: shown at its width, never typed.
DocField tokenField();
// A date field that shows the server's date when the window opens, after `add` and in the deleted
// state, loaded as a date.
DocField dateField(int list, QString caption, QString key);

// A column of the line store: loaded from `load` of a stored line, saved to `column`.
DocColumn lineColumn(QString name, int type, int size, QString load, QString column, DocLineValue save);

// The same column locked and shaded (filled by a pick, never typed).
DocColumn readOnly(DocColumn column);
// The line remark "备注" (50 characters, 1500 twips wide), saved as "" when empty.
DocColumn remarkColumn();

// A text field of the detail window showing the column `key`, or `expr` over the header table.
DocDetailField detailText(int list, QString caption, QString key, QString expr = {});
// The detail window's "登 记 人" (the viewing user in the deleted state) and rich-text "备    注".
DocDetailField detailRecorder(int list);
DocDetailField detailRemark(int list);

// The detail window's printed items: those of the entry and edit windows, every one printed as
// stored (with a pinyin initial where it has one).
QList<DocPrintItem> detailPrintItems(const QList<DocPrintItem>& printItems);

// The short names a kind's description is written in (`using namespace docfields::shorthand;`).
namespace shorthand {
using controls::SuperList;
using docfields::detailText;
using docfields::field;
using docfields::ItemQuery;
using docfields::lineColumn;
using docfields::readOnly;
using V = DocValue;
using L = DocLoad;
using W = DocWrite;
using LV = DocLineValue;
}  // namespace shorthand

}  // namespace orvo::client::docfields
