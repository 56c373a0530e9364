#pragma once
// Small helpers the window skeletons share: how a value shows as text in a list, the settings of
// the field lists, the hourglass pointer, twips, and running one step whose failure is ignored.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace orvo::controls {
class SuperList;
}
namespace orvo::db {
class Connection;
}

namespace orvo::client::formkit {

// A database value as a list cell shows it: Null as the empty text, a date as "yyyy-MM-dd" (with
// the time when it has one), a whole number without ".0", everything else as its text.
QString cellText(const QVariant& value);

// The layout of a record window's field lists: right-aligned captions, blank height 100, scroll bar
// on; margin, rich-text height and caption width as given.
void setFieldListLayout(controls::SuperList* list, int margin, int rtfHeight = 600, int captionWidth = 800);

// The sort after a click on the header of the column `key`, from the sort in force: the key
// ascending, or descending when the result is sorted by that key ascending already. So clicks on
// one column give ascending, descending, ascending ...; a click on another column ascending.
QString nextSort(const QString& current, const QString& key);

// The id of a list or tree item keyed "key" + id; 0 without an item or a usable key.
qint32 itemId(const QTreeWidgetItem* item);

// A read-only list of rows named `name`: no tree lines, no editing, whole rows shown as one; its
// columns headed `headings`, each as wide as `widths` gives in twips.
QTreeWidget* rowList(const QString& name, const QStringList& headings, const QList<int>& widths);
// Calls `open` for the current row of `list` on Enter and on a double-click over a row, which it
// stands on first; a double-click off the rows does nothing.
void openOnActivate(QTreeWidget* list, std::function<void()> open);

// One node of a tree kept in a self-referencing table (id, name, parent id, live flag).
struct TreeNode {
    qint32 id = 0;
    qint32 parent = 0;
    QString name;
    int depth = 0;  // 0 for the nodes directly under the top
};
// The live nodes below `top`, read by one query, in the order a tree shows them: depth first,
// siblings in ascending order of name (as the database orders text), a node whose parent is not
// live left out with everything below it. Errors (db::DbError) go to the caller.
QList<TreeNode> liveTree(db::Connection& cn, const QString& table, const QString& nameColumn,
                         const QString& parentColumn, qint32 top = 0);

// A stored key in a combo element of a record window. The item with that key is chosen; a key
// that no item has (its dictionary row retired since the record was stored) is kept: the element
// shows `name` (the key itself without one) and storedKey reads the key back, so that a save writes
// the record's key unchanged, until the user chooses an item or types another text. A null key
// chooses nothing.
void showStoredKey(controls::SuperList* list, const QString& field, const QVariant& key,
                   const QString& name = QString());
// The key kept by showStoredKey while the element still shows it with no item chosen; else invalid.
QVariant keptKey(controls::SuperList* list, const QString& field);
// The key the element stands for: the kept stored key, else the chosen item's key (an item found by
// its shown text as getComboKeyByKey finds it); invalid when it stands for none.
QVariant storedKey(controls::SuperList* list, const QString& field);

// "?, ?, ?": n placeholders for an IN list or a VALUES list.
QString placeholders(qsizetype n);

// The maximum lengths of a table's text columns for its field lists: reads the table's columns once
// (no rows) on the shared connection and gives, per column name, its defined size, or 0 (no limit)
// for a column that is no bounded text or does not exist. A failing read goes to the caller.
std::function<qint16(const QString&)> textLimits(const QString& table);

// Twips to pixels of the screen (15 twips to the pixel).
int px(int twips);

// The hourglass pointer for the life of the object.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore();  // back to the normal pointer now

private:
    bool m_on = true;
};

// Runs f and swallows whatever it throws (the steps a Part lets fail one by one).
template <class F>
void ignoringErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace orvo::client::formkit
