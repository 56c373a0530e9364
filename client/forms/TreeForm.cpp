/*
 * Runs a window that edits a self-referencing table as a tree, beside a list of the members under
 * the selected node and the details of one member. The constructor builds the widgets from a
 * TreeSetup and load() fills them, so load() has to run before the window is of use. Selecting a
 * node by click gathers the ids of its subtree, queries their members and then shows the first
 * member's details. Name edits start in startEdit, pass through the tree's delegate and come back
 * by node id for checking and storing. Structural changes go to the database first and to the tree
 * only once they succeed, so the tree doesn't run ahead of the table.
 */
#include "client/forms/TreeForm.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <utility>

namespace orvo::client {

using bar::BandDef;
using bar::BandKind;
using bar::Dock;
using bar::Tool;
using formkit::ignoringErrors;
using formkit::px;

namespace {

const QString kFunctionBand = QStringLiteral("functionBand");
const QString kMenuBand = QStringLiteral("mnuBand");
// Has to equal what makeKey builds for id 0, and has to stay lower case: refuseUnassigned lowers
// the node's key but not this constant.
const QString kUnassignedKey = QStringLiteral("key0");

// A null node gives an empty string, which can't match the extra node's key, so callers may pass
// the result of a failed lookup.
QString keyOf(const QTreeWidgetItem* node) {
    return node ? mainClass::getListItemKey(node).toString() : QString();
}

// The end of a name edit in the tree goes through the window's checks before anything is stored.
class NameDelegate : public QStyledItemDelegate {
public:
    // Takes the address of the form's m_editing, not its value: the delegate is made once, while
    // the node under edit changes with each startEdit.
    NameDelegate(TreeForm* form, QTreeWidgetItem** editing)
        : QStyledItemDelegate(form), m_form(form), m_editing(editing) {}
    // Runs when an edit is committed, not when Escape cancels it. The base class is not called, so
    // the item keeps its old text; a refused name therefore needs no undoing, and afterLabelEdit
    // sets the new text itself.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* node = *m_editing;
        *m_editing = nullptr;
        // Keeps the node's id rather than its pointer, so that renameEnded can look the node up
        // again and stop quietly if it has gone.
        if (line && node)
            m_pending = Rename{TreeForm::nodeId(node), line->text()};
    }
    // The checks may ask the user: they run once the view has closed the editor and given the
    // tree its focus back, so that the question comes from this window and the keys after it
    // come back to the tree.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::destroyEditor(editor, index);
        // The exchange empties m_pending before the call, so an edit opened while the checks run
        // finds no old rename waiting. After a cancelled edit m_pending is already empty and
        // nothing is called.
        if (const std::optional<Rename> rename = std::exchange(m_pending, std::nullopt))
            m_form->renameEnded(rename->id, rename->text);
    }

private:
    struct Rename {
        qint32 id = 0;
        QString text;
    };
    TreeForm* m_form;
    QTreeWidgetItem** m_editing;
    mutable std::optional<Rename> m_pending;
};

}  // namespace

// The map keys must be the four tool keys the constructor looks up; a key missing here would give
// a button without a caption. Both bands share the first two captions and differ in how the last
// two are given.
void TreeSetup::nameTools(const QString& node, const QString& menuModify, const QString& menuDelete) {
    const QString sameLevel = QStringLiteral("新增同级") + node, subLevel = QStringLiteral("增加下级") + node;
    toolCaptions = {{QStringLiteral("addSameLevel"), sameLevel},
                    {QStringLiteral("addSubLevel"), subLevel},
                    {QStringLiteral("modify"), QStringLiteral("修改") + node},
                    {QStringLiteral("del"), QStringLiteral("删除") + node}};
    menuCaptions = {{QStringLiteral("addSameLevel"), sameLevel},
                    {QStringLiteral("addSubLevel"), subLevel},
                    {QStringLiteral("modify"), menuModify},
                    {QStringLiteral("del"), menuDelete}};
}

// Captions are read as UTF-8 and may be Chinese; keys are read as Latin-1 and must be plain column
// names. The order given is the order in which the fields appear in the list.
void TreeSetup::addTextFields(std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (const auto& [caption, key] : fields)
        memberFields.append({QString::fromUtf8(caption), QString::fromLatin1(key), 0, {}});
}

// Makes the widgets but reads no data. Filling the fields is left to load() because buildFields is
// virtual, and a call from here would not reach an override in the derived class.
TreeForm::TreeForm(TreeSetup setup, QWidget* parent)
    : ChildForm(setup.formName, parent), m_setup(std::move(setup)) {
    // The key list fixes the order of the buttons. Going through the map instead would sort by key
    // and put del before modify.
    auto tools = [this](const QMap<QString, QString>& captions) {
        QList<bar::ToolDef> list;
        for (const char* key : {"addSameLevel", "addSubLevel", "modify", "del"})
            list << bar::button(QLatin1String(key), captions.value(QLatin1String(key)));
        return list;
    };
    buildBar({BandDef{kFunctionBand, BandKind::Toolbar, m_setup.toolbarCaption, tools(m_setup.toolCaptions),
                      Dock::Top, true},
              BandDef{kMenuBand, BandKind::Popup, QString(), tools(m_setup.menuCaptions), Dock::Top, true}});
    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &TreeForm::onTool);

    SSSplitter1 = new QSplitter(Qt::Horizontal, this);
    SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(px(200));
    // With the built-in triggers off, an edit begins through startEdit, which records the node the
    // delegate needs.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setItemDelegate(new NameDelegate(this, &m_editing));
    // Two filters per widget: key presses arrive at the view itself, mouse events at its viewport.
    // eventFilter tells them apart by the watched object.
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    List = new QTreeWidget;
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setAllColumnsShowFocus(true);
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);
    SuperList1 = new controls::SuperList;
    SuperList1->setObjectName(QStringLiteral("SuperList1"));
    SSSplitter1->addWidget(TreeView1);
    SSSplitter1->addWidget(List);
    SSSplitter1->addWidget(SuperList1);
    // The sizes are indexed 0 to 2, so a setup with any other number of widths leaves the
    // splitter's own division in place.
    if (m_setup.paneWidths.size() == 3)
        SSSplitter1->setSizes(
            {px(m_setup.paneWidths[0]), px(m_setup.paneWidths[1]), px(m_setup.paneWidths[2])});
    ActiveBar21->setClientWidget(SSSplitter1);

    // itemClicked comes from the mouse and not from setCurrentItem, so code that changes the
    // selection has to call ShowPsnList itself, as load() does.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { ShowPsnList(); });
    connect(List, &QTreeWidget::itemClicked, this, [this] { showMemberDetailOfSelection(); });
}

TreeForm::~TreeForm() = default;

// The order matters: the fields must exist before a member's details are written into them by key,
// and the columns before rows are shown. The member list is filled last, when a node is selected.
void TreeForm::load() {
    setWindowTitle(m_setup.caption);
    OrderBY = m_setup.orderBy;
    OrderDir = m_setup.orderDir;
    ignoringErrors([&] { buildFields(); });
    Api::setHeaderDragDrop(List, true);
    QStringList headings;
    for (const ListColumn& c : m_setup.memberColumns)
        headings << (c.caption.isEmpty() ? c.key : c.caption);
    List->setColumnCount(int(headings.size()));
    List->setHeaderLabels(headings);
    List->header()->setSectionsClickable(false);
    for (int i = 0; i < m_setup.memberColumns.size(); ++i)
        List->setColumnWidth(i, px(m_setup.memberColumns.at(i).width));

    // Parent id 0 marks the top of the tree in the table, and the null node stands for the same
    // place in the widget.
    showDept(0, nullptr);
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    // Added after showDept so that it comes below the real nodes. If the table has no live nodes,
    // it is the first node and the next step selects it.
    TreeView1->addTopLevelItem(newNode(0, m_setup.unassignedCaption));
    if (QTreeWidgetItem* first = TreeView1->topLevelItem(0))
        TreeView1->setCurrentItem(first);
    mainClass::checkWarrant(this);
    ShowPsnList();
}

// The node returned belongs to no tree yet; the caller must insert it, which hands its ownership
// to the tree.
QTreeWidgetItem* TreeForm::newNode(qint32 id, const QString& text) const {
    // Built once, on the first call, and shared by the nodes of every window of this kind. The
    // open folder is used for the selected state.
    static const QIcon icon = [] {
        QIcon i = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
        i.addPixmap(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16),
                    QIcon::Selected);
        return i;
    }();
    auto* node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setIcon(0, icon);
    mainClass::setListItemKey(node, mainClass::makeKey(id));
    // Id 0 is the extra node. Without the editable flag the view refuses to open an editor on it,
    // even if a caller skipped refuseUnassigned.
    if (id != 0)
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem* TreeForm::unassignedNode() const {
    // Searches instead of taking the last top-level node, because addSameLevelDept appends new
    // top-level nodes after the extra one.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (keyOf(TreeView1->topLevelItem(i)).compare(kUnassignedKey, Qt::CaseInsensitive) == 0)
            return TreeView1->topLevelItem(i);
    return nullptr;
}

qint32 TreeForm::nodeId(const QTreeWidgetItem* node) {
    return formkit::itemId(node);
}

void TreeForm::showDept(qint32 topID, QTreeWidgetItem* topNode) {
    QList<formkit::TreeNode> nodes;
    try {
        // The whole list is read before any node is made, so a failed query leaves the tree as it
        // was.
        nodes =
            formkit::liveTree(DE::cn(), m_setup.nodeTable, m_setup.nameColumn, m_setup.parentColumn, topID);
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("showDept"));
        return;
    }
    // Depth first: a node's parent is the last node shown one level up.
    QList<QTreeWidgetItem*> path;
    for (const formkit::TreeNode& n : nodes) {
        QTreeWidgetItem* node = newNode(n.id, n.name);
        // Cuts the path back to this node's ancestors. For depths 0, 1, 1 (A, B, C): A leaves [A];
        // B keeps [A], hangs under A and leaves [A, B]; C cuts back to [A] and hangs under A too.
        // This relies on depth rising by at most one from a node to the next.
        path.resize(n.depth);
        QTreeWidgetItem* parent = n.depth == 0 ? topNode : path.last();
        if (parent)
            parent->addChild(node);
        else
            TreeView1->addTopLevelItem(node);
        // Must follow the insertion: an item outside a tree widget ignores the call.
        node->setExpanded(true);
        path.append(node);
    }
}

// The node comes first, then its descendants depth first: node 3 with children 5 (holding 8) and 6
// gives 3, 5, 8, 6. The extra node gives just 0, which is how the members without a node are
// found.
QList<qint32> TreeForm::getSubIDs(const QTreeWidgetItem* node) const {
    QList<qint32> ids;
    if (!node)
        return ids;
    ids << nodeId(node);
    for (int i = 0; i < node->childCount(); ++i)
        ids << getSubIDs(node->child(i));
    return ids;
}

// The 0 returned for a top-level node is also the parent id stored for the top level, so
// addSameLevelDept can insert it as it is.
qint32 TreeForm::getParentID() const {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !node->parent())
        return 0;
    return nodeId(node->parent());
}

// Goes from the tree's current node to its subtree's ids, then to the rows, then to the details of
// the row showList has made current. Failures end in the error dialog and do not reach the caller.
void TreeForm::ShowPsnList() {
    try {
        if (TreeView1->topLevelItemCount() == 0 || !TreeView1->currentItem()) {
            List->clear();
            return;
        }
        const QList<qint32> ids = getSubIDs(TreeView1->currentItem());
        if (ids.isEmpty()) {
            List->clear();
            return;
        }
        showList(ids);
        showMemberDetailOfSelection();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("ShowPsnList"));
    }
}

void TreeForm::showList(const QList<qint32>& vbDeptID) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    List->hide();
    List->clear();
    try {
        // One placeholder is made per id, and the ids are bound below in the same order. An empty
        // list would leave nothing between the brackets, which is why ShowPsnList handles that
        // case first.
        QString sql = m_setup.memberQuery.arg(formkit::placeholders(vbDeptID.size()));
        // Nothing is put between the two parts, so OrderDir must bring its own leading space:
        // "name" and " ASC" give " ORDER BY name ASC". An empty OrderBY leaves the query's own
        // order.
        if (!OrderBY.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + OrderBY + OrderDir;
        QVariantList params;
        for (qint32 id : vbDeptID)
            params << id;
        db::Recordset rs = DE::cn().query(sql, params);
        QList<QTreeWidgetItem*> items;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            auto* item = new QTreeWidgetItem;
            for (int c = 0; c < m_setup.memberColumns.size(); ++c) {
                const ListColumn& col = m_setup.memberColumns.at(c);
                // A column with its own text function computes the cell from the whole row;
                // otherwise the value under its key is shown.
                item->setText(c, col.text ? col.text(rs) : formkit::cellText(rs.value(col.key)));
            }
            item->setIcon(0, icon);
            // Reads the id by position, so memberQuery must select the member's id as its first
            // column.
            mainClass::setListItemKey(item, mainClass::makeKey(rs.value(0).toInt()));
            items << item;
        }
        List->addTopLevelItems(items);
        // Gives the details a row to show; with no rows there is no current item and the fields
        // are emptied.
        if (!items.isEmpty())
            List->setCurrentItem(items.first());
        List->show();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showList"));
    }
}

void TreeForm::buildFields() {
    formkit::setFieldListLayout(SuperList1, 50);
    for (const TreeSetup::MemberField& f : m_setup.memberFields) {
        // The field has to be appended before its items, since these are attached by the field's
        // key.
        SuperList1->append(f.caption, f.key, f.kind);
        for (int i = 0; i < f.items.size(); ++i)
            SuperList1->AddListItem(f.key, f.items.at(i).first, f.items.at(i).second, 0, i == 0);
    }
    SuperList1->setLocked(true);
}

QString TreeForm::memberText(const QString& key, const db::Recordset& row) {
    return formkit::cellText(row.value(key));
}

void TreeForm::showMemberDetail(qint32 memberId) {
    // Emptied first, so that id 0, a member that is gone or a failing query leaves blank fields
    // and not the details of the member shown before.
    for (const TreeSetup::MemberField& f : m_setup.memberFields)
        SuperList1->setValueByKey(f.key, QString());
    if (memberId == 0)
        return;
    const db::Recordset row = DE::cn().query(m_setup.memberDetailQuery + db::Sql::limit(1), {memberId});
    if (row.recordCount() == 0)
        return;
    for (const TreeSetup::MemberField& f : m_setup.memberFields)
        SuperList1->setValueByKey(f.key, memberText(f.key, row));
}

qint32 TreeForm::selectedMemberId() const {
    return formkit::itemId(List->currentItem());
}

void TreeForm::showMemberDetailOfSelection() {
    try {
        // An empty list passes 0, which takes the path that only clears the fields.
        showMemberDetail(List->topLevelItemCount() > 0 ? selectedMemberId() : 0);
    } catch (const std::exception& e) {
        mainClass::showError(e, m_setup.detailProcName);
    }
}

// Collects the texts of the whole tree with a stack, then counts up from 1. With the names prefix1
// and prefix3 present it returns prefix2. The search ends because the set of taken names is
// finite. It looks at the tree, not at the database.
QString TreeForm::getNewName() const {
    QSet<QString> taken;
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        pending << TreeView1->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem* node = pending.takeLast();
        taken.insert(node->text(0));
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    for (int n = 1;; ++n) {
        const QString name = m_setup.newNamePrefix + QString::number(n);
        if (!taken.contains(name))
            return name;
    }
}

// True means the user has been told and the caller must stop. A null node gives false without a
// message, so callers still have to check for a missing selection.
bool TreeForm::refuseUnassigned(const QTreeWidgetItem* node) {
    if (!node || keyOf(node).toLower() != kUnassignedKey)
        return false;
    ui::Messages::show(
        QStringLiteral("\"") + m_setup.unassignedCaption + QStringLiteral("\"") + m_setup.unassignedRefusal,
        ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    return true;
}

void TreeForm::startEdit(QTreeWidgetItem* node) {
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    // Set before editItem, because the delegate reads it when the edit is committed, and after
    // setCurrentItem, because moving the current item can close an open editor whose commit still
    // needs the earlier node.
    m_editing = node;
    TreeView1->editItem(node, 0);
}

// The row is stored under its default name before the edit opens, because the node needs the new
// id as its key. Cancelling the edit therefore keeps the node with that default name.
void TreeForm::addSameLevelDept() {
    try {
        const QString name = getNewName().trimmed();
        const qint32 parentId = getParentID();
        const qint32 newId =
            qint32(DE::cn().insert(QStringLiteral("INSERT INTO %1 (%2, %3, visible) VALUES (?, ?, 1)")
                                       .arg(m_setup.nodeTable, m_setup.nameColumn, m_setup.parentColumn),
                                   {name, parentId}));
        QTreeWidgetItem* node = newNode(newId, name);
        QTreeWidgetItem* selected = TreeView1->currentItem();
        // The same test as in getParentID, so the place in the tree agrees with the parent id just
        // stored: both mean the top level when nothing or a top-level node is selected.
        if (!selected || !selected->parent())
            TreeView1->addTopLevelItem(node);
        else
            selected->parent()->addChild(node);
        startEdit(node);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("addSameLevelDept"));
    }
}

void TreeForm::addSubLevel() {
    QTreeWidgetItem* selected = TreeView1->currentItem();
    // The extra node's id is 0, so a row inserted under it would be stored as a top-level node.
    if (refuseUnassigned(selected))
        return;
    try {
        // Thrown inside the try so that a missing selection is reported through the same dialog as
        // a database failure.
        if (!selected)
            throw db::DbError(db::DbError::Failed, QStringLiteral("ORVO"), QStringLiteral("没有选中的节点"));
        const QString name = getNewName().trimmed();
        const qint32 newId =
            qint32(DE::cn().insert(QStringLiteral("INSERT INTO %1 (%2, %3, visible) VALUES (?, ?, 1)")
                                       .arg(m_setup.nodeTable, m_setup.nameColumn, m_setup.parentColumn),
                                   {name, nodeId(selected)}));
        QTreeWidgetItem* node = newNode(newId, name);
        selected->addChild(node);
        // Opens the parent so that the new node is visible for its edit; a node that had no
        // children may be collapsed.
        selected->setExpanded(true);
        startEdit(node);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("addSubLevel"));
    }
}

void TreeForm::modifyNode() {
    QTreeWidgetItem* selected = TreeView1->currentItem();
    if (!selected || refuseUnassigned(selected))
        return;
    startEdit(selected);
}

// Looks through all live nodes, not just siblings, and ignores case. Leaving out the node's own id
// lets a name be kept, or changed only in case, without a question.
bool TreeForm::nameExists(const QString& name, qint32 ownId) {
    try {
        const QVariant n =
            DE::cn().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE visible = 1 AND id <> ? AND %2")
                                .arg(m_setup.nodeTable, db::Sql::ciEquals(m_setup.nameColumn)),
                            {ownId, name});
        return n.toInt() > 0;
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("CheckDeptExist"));
        return false;
    }
}

void TreeForm::renameEnded(qint32 id, const QString& text) {
    QTreeWidgetItem* node = nullptr;
    // The loop condition stops at the first match. Without a match the edit is dropped, since its
    // node is no longer in the tree.
    for (QTreeWidgetItemIterator it(TreeView1); *it && !node; ++it)
        if (nodeId(*it) == id)
            node = *it;
    if (!node)
        return;
    afterLabelEdit(node, text);
    // Whatever was asked, the user goes on in the tree.
    FormFactory::showChild(this);
    TreeView1->setFocus();
}

// The checks run in order: length, duplicate, blank, and then the update. Every return of false
// leaves the node's old text, as the text is set only at the end.
bool TreeForm::afterLabelEdit(QTreeWidgetItem* node, const QString& text) {
    if (!node)
        return false;
    const QString name = text.trimmed();
    // The limit itself is allowed: with 50, a trimmed name of 50 passes and one of 51 is refused.
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() > m_setup.nameLimit) {
        ui::Messages::show(m_setup.tooLongMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0,
                           this);
        return false;
    }
    const qint32 id = nodeId(node);
    if (nameExists(name, id) && ui::Messages::show(m_setup.duplicateQuestion, ui::Buttons::YesNo,
                                                   ui::Icon::Question, QString(), 0, this) != ui::AnswerYes)
        return false;
    if (name.isEmpty()) {
        ui::Messages::show(m_setup.emptyMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
        return false;
    }
    try {
        DE::cn().execute(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(m_setup.nodeTable, m_setup.nameColumn),
            {name, id});
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("TreeView1_AfterLabelEdit"));
        return false;
    }
    // Only after the update has gone through, so a name the database rejected isn't shown as if it
    // were stored.
    node->setText(0, name);
    return true;
}

// Looks at the tool bar's button even when the command came from the pop-up menu or the Delete
// key, so hiding that one button turns off every way to delete. A missing button counts as hidden.
bool TreeForm::delAllowed() const {
    Tool* del = ActiveBar21->tool(kFunctionBand, QStringLiteral("del"));
    return del && del->isVisible();
}

void TreeForm::doDel() {
    if (!delAllowed())
        return;
    QTreeWidgetItem* selected = TreeView1->currentItem();
    if (!selected || refuseUnassigned(selected))
        return;
    // A quick answer from the tree as loaded, before the user is asked to confirm. The count
    // inside the transaction below is the one that decides.
    if (selected->childCount() > 0) {
        ui::Messages::show(m_setup.hasChildrenMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0,
                           this);
        return;
    }
    const QString question = QStringLiteral("确实要删除\"") + selected->text(0) + QStringLiteral("\"吗?");
    if (ui::Messages::show(question, ui::Buttons::YesNo, ui::Icon::Question, QString(), 0, this) ==
        ui::AnswerYes) {
        db::Connection& cn = DE::cn();
        const qint32 id = nodeId(selected);
        bool removed = false;
        try {
            // Ends a transaction that might still be open on the shared connection, so that the
            // commit below covers just this deletion.
            mainClass::rollbackTrans(cn);
            cn.beginTrans();
            // The tree was read when the window opened; another user may have added a sub-node
            // since. The database decides, inside the transaction that deletes.
            const int children =
                cn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE visible = 1 AND %2 = ?")
                              .arg(m_setup.nodeTable, m_setup.parentColumn),
                          {id})
                    .toInt();
            if (children > 0) {
                // Rolled back before the message, so that no transaction stays open while the user
                // reads it.
                mainClass::rollbackTrans(cn);
                ui::Messages::show(m_setup.hasChildrenMessage, ui::Buttons::OK, ui::Icon::Information,
                                   QString(), 0, this);
            } else {
                cn.execute(QStringLiteral("UPDATE %1 SET visible = 0 WHERE id = ?").arg(m_setup.nodeTable),
                           {id});
                // Done in the same transaction as the marking, so no member is left pointing at a
                // deleted node. For node 7, the members with 7 get 0 and are then found under the
                // extra node.
                cn.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 = ?")
                               .arg(m_setup.memberTable, m_setup.memberNodeColumn),
                           {id});
                cn.commitTrans();
                removed = true;
            }
        } catch (const db::DbError& e) {
            // Rolled back before the error dialog opens; the return also skips the refill, and the
            // node stays in the tree.
            mainClass::rollbackTrans(cn);
            mainClass::showError(e, QStringLiteral("doDel"));
            return;
        }
        // The item is destroyed only after the commit. Deleting it also takes it out of the tree,
        // so selected must not be used from here on.
        if (removed)
            delete selected;
    }
    // Reached after a deletion, after the answer No and after the refusal by the database, but not
    // after the early returns above.
    if (m_setup.refillAfterDelete)
        ShowPsnList();
    else
        List->setFocus();
}

// Serves both bands, as the tool bar and the pop-up use the same keys. Keys are compared without
// regard to case, and an unknown key does nothing.
void TreeForm::onTool(Tool* tool) {
    const QString key = tool->key();
    auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("addSameLevel"))
        addSameLevelDept();
    else if (is("addSubLevel"))
        addSubLevel();
    else if (is("modify"))
        modifyNode();
    else if (is("del"))
        doDel();
}

// Handles the pop-up menu, the double-click on a member and the Delete key. Returning true stops
// the event there; anything else goes on to the base class.
bool TreeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            const bool hit = TreeView1->itemAt(me->position().toPoint()) != nullptr;
            // These three commands need a node, so they are off when the click hits empty space;
            // addSameLevel is left alone because it can work without one. Naming the menu's band
            // keeps the tool bar's buttons as they are.
            for (const char* key : {"addSubLevel", "del", "modify"})
                ActiveBar21->setEnabled(QLatin1String(key), hit, {kMenuBand});
            ActiveBar21->showPopup(kMenuBand, me->globalPosition().toPoint());
        }
    } else if (watched == List->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (QTreeWidgetItem* hit = List->itemAt(me->position().toPoint())) {
            // Makes the clicked row current, because selectedMemberId reads the current item and
            // not the mouse position.
            List->setCurrentItem(hit);
            const qint32 id = selectedMemberId();
            if (id != 0)
                ignoringErrors([&] { openMember(id); });
        }
        // Swallows the double-click even off the rows, so the list's own handling of it doesn't
        // run.
        return true;
    } else if ((watched == TreeView1 || watched == List) && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Delete) {
            // The key acts on the tree's current node even when the member list has the focus; no
            // member is deleted.
            doDel();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace orvo::client
