/*
 * Supplies the shared helpers that record windows and lists build on: column limits, cell text,
 * sort toggling, tree reading, row lists, the wait cursor, and combo fields whose stored key is no
 * longer among their items. Tree reading and row lists turn database values and item keys into
 * display text and ids. The combo helpers form a pair around one record: showStoredKey leaves a
 * note on the editor when it fills a field, and storedKey reads that note back at save time, so an
 * untouched field keeps its key.
 */
#include "client/forms/FormKit.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "controls/Editors.h"
#include "controls/SuperList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"

#include <QHash>
#include <QSet>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>

namespace orvo::client::formkit {

// Runs one query that returns no rows, just to learn the column definitions; the returned function
// holds that recordset and answers from it without asking the database again. 0 means no limit is
// known: an unknown column, a type that is not text, or a size that does not fit.
std::function<qint16(const QString&)> textLimits(const QString& table) {
    const db::Recordset probe = DE::cn().query(QStringLiteral("SELECT * FROM ") + table + db::Sql::limit(0));
    return [probe](const QString& column) -> qint16 {
        const int i = probe.fieldIndex(column);
        if (i < 0)
            return 0;
        const int size = probe.field(i).definedSize;
        // 32767 is the largest qint16, so a text column of size 50 gives 50 while one of size
        // 40000 gives 0 instead of a wrapped negative number.
        return db::isTextType(probe.field(i).type) && size > 0 && size < 32768 ? qint16(size) : qint16(0);
    };
}

QString cellText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // A time of exactly midnight counts as a plain date, so such a value shows no time
            // part.
            if (dt.time() == QTime(0, 0))
                return db::values::dayText(dt.date());
            return db::values::storedDateText(dt);
        }
        case QMetaType::QDate:
            return db::values::dayText(value.toDate());
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // Whole numbers print without exponent or decimals, 1200000.0 as "1200000"; the bound
            // keeps the cast well inside qint64. Other values get 15 significant digits, which
            // hides binary noise: 0.1 + 0.2 shows as "0.3".
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(qint64(d));
            return QString::number(d, 'g', 15);
        }
        default:
            return value.toString();
    }
}

void setFieldListLayout(controls::SuperList* list, int margin, int rtfHeight, int captionWidth) {
    if (!list)
        return;
    list->setRtfHeight(rtfHeight);
    list->setCaptionWidth(captionWidth);
    list->setMargin(margin);
    list->setBlankHeight(100);
    list->setCaptionAlign(1);
    list->setScroll(true);
}

// Clicking one key repeatedly alternates: "name" becomes "name DESC", then "name" again. A
// different key starts ascending. The comparison with the key is case-sensitive.
QString nextSort(const QString& current, const QString& key) {
    if (!current.isEmpty() && current.right(4).toUpper() != QLatin1String("DESC") && current == key)
        return key + QStringLiteral(" DESC");
    return key;
}

// Returns the nodes below `top`, parents before their children, siblings by name. A live row whose
// parent is voided is left out with its whole subtree, since nothing leads to it from `top`. A
// null parent reads as 0.
QList<TreeNode> liveTree(db::Connection& cn, const QString& table, const QString& nameColumn,
                         const QString& parentColumn, qint32 top) {
    const db::Recordset rows =
        cn.query(QStringLiteral("SELECT id, %1, %2 FROM %3 WHERE visible = 1 ORDER BY %1, id")
                     .arg(nameColumn, parentColumn, table));
    // Children of each parent in the order read, that is by name.
    QHash<qint32, QList<TreeNode>> children;
    for (const QVariantList& row : rows.visibleRows()) {
        TreeNode n;
        n.id = row.at(0).toInt();
        n.name = cellText(row.at(1));
        n.parent = row.at(2).toInt();
        children[n.parent].append(n);
    }
    QList<TreeNode> out;
    out.reserve(rows.recordCount());
    // Depth first without recursion: a deep tree must not exhaust the stack.
    QList<TreeNode> pending;
    const QList<TreeNode> first = children.value(top);
    // The list serves as a stack, so siblings go on in reverse. With A and B under `top`, B is
    // pushed first and A is taken first; A's children then land above B and come out before it.
    for (auto it = first.crbegin(); it != first.crend(); ++it)
        pending.append(*it);
    // Rows that name each other as parents form no tree: each node is shown once.
    QSet<qint32> seen{top};
    while (!pending.isEmpty()) {
        TreeNode n = pending.takeLast();
        if (seen.contains(n.id))
            continue;
        seen.insert(n.id);
        out.append(n);
        const QList<TreeNode> kids = children.value(n.id);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            TreeNode k = *it;
            k.depth = n.depth + 1;
            pending.append(k);
        }
    }
    return out;
}

// 0 stands for no usable id: no item, or a key that getIDByKey rejects by throwing.
qint32 itemId(const QTreeWidgetItem* item) {
    if (!item)
        return 0;
    try {
        return mainClass::getIDByKey(mainClass::getListItemKey(item).toString());
    } catch (const std::exception&) {
        return 0;
    }
}

QTreeWidget* rowList(const QString& name, const QStringList& headings, const QList<int>& widths) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, px(widths.at(i)));
    return list;
}

namespace {

// Watches a list and its viewport for what opens its current row.
class ActivateFilter : public QObject {
public:
    ActivateFilter(QTreeWidget* list, std::function<void()> open)
        : QObject(list), m_list(list), m_viewport(list->viewport()), m_open(std::move(open)) {}

protected:
    // Returning true keeps the event from the tree's own handling. A double-click on empty space
    // is swallowed as well, but opens nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_open();
                return true;
            }
        } else if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
            const auto* me = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* hit = m_list->itemAt(me->position().toPoint())) {
                // The row hit must be current before the callback runs, since the callback gets no
                // argument and can only go by the current row.
                m_list->setCurrentItem(hit);
                m_open();
            }
            return true;
        }
        return false;
    }

private:
    // Compared by address only: events still reach the filter while the list is taken down.
    QTreeWidget* m_list;
    QWidget* m_viewport;
    std::function<void()> m_open;
};

}  // namespace

// The filter is a child of the list and goes with it, so whatever `open` captures must stay valid
// as long as the list does. Both installs are needed: keys reach the list itself, mouse events its
// viewport.
void openOnActivate(QTreeWidget* list, std::function<void()> open) {
    auto* filter = new ActivateFilter(list, std::move(open));
    list->installEventFilter(filter);
    list->viewport()->installEventFilter(filter);
}

// For 3 this gives "?, ?, ?"; for 0 an empty string.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

int px(int twips) {
    return controls::SuperList::toPixels(twips);
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    restore();
}

void WaitCursor::restore() {
    // Qt stacks override cursors, so a second pop could remove one set by somebody else. The flag
    // lets restore() be called early and again by the destructor.
    if (!m_on)
        return;
    m_on = false;
    QApplication::restoreOverrideCursor();
}

namespace {

const char* const kKeptKey = "orvoKeptKey";
const char* const kKeptText = "orvoKeptText";

// Null when no field has that key, compared without regard to case, or when its editor is not an
// ImageCombo.
controls::ImageCombo* comboOf(controls::SuperList* list, const QString& field) {
    const QStringList keys = list->keyList();
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return qobject_cast<controls::ImageCombo*>(list->editorAt(i));
    return nullptr;
}

}  // namespace

void showStoredKey(controls::SuperList* list, const QString& field, const QVariant& key,
                   const QString& name) {
    list->setComboKeyByKey(field, key.isNull() ? QString() : key.toString());
    controls::ImageCombo* c = comboOf(list, field);
    if (!c)
        return;
    // The note of the record shown before is cleared ahead of the early return; otherwise its key
    // could be taken for this record's.
    c->setProperty(kKeptKey, QVariant());
    c->setProperty(kKeptText, QVariant());
    const QString shown = key.isNull() ? QString() : key.toString().trimmed();
    if (c->currentIndex() >= 0 || shown.isEmpty())
        return;
    // Shown as it is, without looking for an item of that text: a live item of the same name is
    // another row.
    c->setShownText(name.isEmpty() ? shown : name);
    c->setProperty(kKeptKey, key);
    // The text is read back from the combo, because keptKey compares with what the combo reports.
    // Say key 7 has no item and its name is "Old": the field shows "Old", and 7 stays in force
    // until the user picks an item or alters the text.
    c->setProperty(kKeptText, c->shownText());
}

// Gives an invalid QVariant once an item is selected or the text differs from the one noted, as
// the old key then no longer describes the field.
QVariant keptKey(controls::SuperList* list, const QString& field) {
    const controls::ImageCombo* c = comboOf(list, field);
    if (!c || c->currentIndex() >= 0)
        return {};
    const QVariant kept = c->property(kKeptKey);
    if (!kept.isValid() || c->shownText() != c->property(kKeptText).toString())
        return {};
    return kept;
}

// The kept key goes first, as a combo without a selected item has no item to take the key from.
QVariant storedKey(controls::SuperList* list, const QString& field) {
    if (const QVariant kept = keptKey(list, field); kept.isValid())
        return kept;
    return list->getComboKeyByKey(field);
}

}  // namespace orvo::client::formkit
