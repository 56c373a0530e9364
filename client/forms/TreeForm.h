#pragma once
// TreeForm: the tree-with-members window (the customers' sales areas, the departments). A
// self-referencing table of named nodes (id, name, parent id, live flag) is edited as a tree: add
// beside, add below, rename in place, soft delete. Beside the tree, the members whose node column
// names the selected node or any node below it, and the read-only details of one member.
//
// Parts, by the names deny-lists and tests use: the bar `ActiveBar21` with `functionBand` (tool
// bar) and `mnuBand` (pop-up of the tree), both holding `addSameLevel`, `addSubLevel`, `modify`
// and `del`; the splitter `SSSplitter1` with the tree `TreeView1`, the member list `List` and the
// field list `SuperList1`; the hidden cancel button `btnClose` (Esc closes).
//
// Nodes are keyed "key" + id; the last top-level node at load is the extra node "key0" (caption
// TreeSetup::unassignedCaption) that stands for the members without a node (node column 0). It
// cannot get sub-nodes, be renamed or deleted (the refusal: the caption in double quotes, then
// TreeSetup::unassignedRefusal).
//
// An area's tree derives from TreeForm, passes a TreeSetup (with the member's fields and the query
// that reads them) and implements:
//
//   void openMember(qint32 memberId) override;  // double-click on a member row (openInShared<W>)
//   QString memberText(const QString& key, const db::Recordset& row) override;  // a field's text,
//                                                // when it is not the column of its key as it is
//
// Behaviour:
//   load(): the tree depth first from the top (one query for the whole tree, siblings by name), the extra
//     node, the first node selected and its members listed, then the deny-list.
//   addSameLevel / addSubLevel: the new name is TreeSetup::newNamePrefix + the smallest number no
//     node bears; the row is inserted at once; the node is appended and its name edit begins.
//   rename (`modify`, and the end of every name edit): trimmed; over nameLimit characters refused
//     (tooLongMessage); a name another live node bears asks duplicateQuestion; a blank name is
//     refused (emptyMessage); otherwise stored (bound) and shown.
//   del (tool, or the Delete key in the tree or the member list; only while functionBand's `del`
//     is visible): refused for a node with sub-nodes (hasChildrenMessage), asks "确实要删除"<name>"吗?",
//     then in one transaction checks the database for live sub-nodes (another user may have added
//     one), marks the node deleted and moves its members to node 0. A failure rolls back at once.
#include "client/forms/ListForm.h"

#include <QMainWindow>
#include <QMap>

#include <initializer_list>
#include <utility>

class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

struct TreeSetup {
    QString formName;        // "frmAreaSet"
    QString caption;         // "客户区域管理"
    QString toolbarCaption;  // functionBand's caption ("客户管理")
    // Captions of the four tools in functionBand and in mnuBand, by key.
    QMap<QString, QString> toolCaptions;
    QMap<QString, QString> menuCaptions;
    // Names the four tools after what the tree holds (`node`, "部门"): "新增同级<node>",
    // "增加下级<node>", "修改<node>" and "删除<node>"; the menu's last two are `menuModify` and `menuDelete`.
    void nameTools(const QString& node, const QString& menuModify, const QString& menuDelete);

    QString nodeTable;   // "area"
    QString nameColumn;  // "area"
    QString parentColumn = QStringLiteral("topID");
    QString memberTable;       // "customer"
    QString memberNodeColumn;  // "area"

    QString newNamePrefix;  // "新区域"
    QString unassignedCaption = QStringLiteral("未指定...");
    QString unassignedRefusal;  // " 是所有不能对应区域的客户集合，所以不能进行相应操作！"
    int nameLimit = 50;
    QString tooLongMessage;      // "区域名称长度不应超过50！"
    QString duplicateQuestion;   // "该客户区域已存在,确实要修改吗?"
    QString emptyMessage;        // "客户区域不能为空!"
    QString hasChildrenMessage;  // the two lines joined by "\r"

    // The member list: its columns, and the query with %1 where the node ids' placeholders go
    // ("select id, ... from customer where visible = 1 and area in (%1)").
    QList<ListColumn> memberColumns;
    QString memberQuery;
    QString orderBy = QStringLiteral("name");   // OrderBY at load
    QString orderDir = QStringLiteral(" ASC");  // OrderDir at load
    // After a delete question: list the members of the node then selected (true), or only move
    // the focus to the member list (false).
    bool refillAfterDelete = false;

    // The member's read-only details: the fields of SuperList1 (caption, key, kind; a drop-down's
    // items as key and text), filled from the row that memberDetailQuery ("... WHERE id = ?")
    // reads for the member.
    struct MemberField {
        QString caption;
        QString key;
        int kind = 0;  // controls::SuperList::ControlType, text by default
        QList<QPair<QString, QString>> items;
    };
    QList<MemberField> memberFields;
    // Appends plain text fields, each given as its caption and key.
    void addTextFields(std::initializer_list<std::pair<const char*, const char*>> fields);
    QString memberDetailQuery;

    QList<int> paneWidths;  // twips of the three panes (tree, members, fields)
    // The procedure a failure of the member's details names in the error dialog.
    QString detailProcName = QStringLiteral("showCstDetail");
};

class TreeForm : public ChildForm {
    Q_OBJECT
public:
    ~TreeForm() override;

    void load();

    // --- Public members -----------------------------------------------------------------------
    QString OrderBY;
    QString OrderDir;
    // Fills the member list with the live members of those node ids.
    void showList(const QList<qint32>& vbDeptID);
    // Adds the live nodes under topID (and, depth first, everything below them) under `topNode`
    // (nullptr: the top level), read by one query.
    void showDept(qint32 topID, QTreeWidgetItem* topNode);
    // The id of the selected node's parent; 0 without a selection or for a top-level node.
    qint32 getParentID() const;

    // --- Actions and parts (tests) ----------------------------------------------------------------
    void addSameLevelDept();
    void addSubLevel();
    void modifyNode();  // tool modify: starts the name edit of the selected node
    void doDel();
    // The end of a name edit: true when the text was stored (the node shows it).
    bool afterLabelEdit(QTreeWidgetItem* node, const QString& text);
    // A name edit of the node with this id has closed with this text: its checks, then the tree
    // active again.
    void renameEnded(qint32 id, const QString& text);
    void ShowPsnList();
    QString getNewName() const;
    QList<qint32> getSubIDs(const QTreeWidgetItem* node) const;
    static qint32 nodeId(const QTreeWidgetItem* node);

    const TreeSetup& setup() const { return m_setup; }
    QTreeWidget* tree() const { return TreeView1; }
    QTreeWidget* memberList() const { return List; }
    controls::SuperList* fields() const { return SuperList1; }
    QTreeWidgetItem* unassignedNode() const;

protected:
    explicit TreeForm(TreeSetup setup, QWidget* parent = nullptr);

    // The member fields of SuperList1 (setDateStru), locked.
    virtual void buildFields();
    // Fills the fields with a member's details; 0 (or a member that is gone) empties them.
    virtual void showMemberDetail(qint32 memberId);
    // The text a member field shows for the row read.
    virtual QString memberText(const QString& key, const db::Recordset& row);
    virtual void openMember(qint32 memberId) = 0;

    // Opens a member in the shared detail window W, made afresh, without a list to step through.
    template <class W>
    static void openInShared(qint32 memberId) {
        SharedForm<W>::close();
        W* detail = SharedForm<W>::instance();
        if (!detail)
            return;
        detail->arrID = std::nullopt;
        detail->id = memberId;
        detail->showAndFocus();
        detail->setDefaultValue();
    }

    // The selected member row's id; 0 without one.
    qint32 selectedMemberId() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTool(bar::Tool* tool);
    QTreeWidgetItem* newNode(qint32 id, const QString& text) const;
    bool refuseUnassigned(const QTreeWidgetItem* node);
    bool nameExists(const QString& name, qint32 ownId);
    void startEdit(QTreeWidgetItem* node);
    void showMemberDetailOfSelection();
    bool delAllowed() const;

    TreeSetup m_setup;
    QSplitter* SSSplitter1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* List = nullptr;
    controls::SuperList* SuperList1 = nullptr;
    QTreeWidgetItem* m_editing = nullptr;  // the node whose name edit is open
};

}  // namespace orvo::client
