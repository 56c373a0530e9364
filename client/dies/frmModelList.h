#pragma once
// The die browser "模具资源浏览": every live die with its throughput and scrap state, read once
// when the window opens, browsed by series (the tree "所有系列" and one node per live series), by
// state (未报废模具, 已报废模具, 该系列所有模具) or through the query tab, sorted by a header
// click. Scrapped dies show in red bold. `detail`, Enter and a double-click open the die's history
// with the browser's order for previous/next. Opened by the main window's command "modelExplorer".
//
// The rows are held here and every view, series and query narrows them in memory: the tree and
// the views by conditions on the row's values (a series name is compared as it is, quotes and all),
// the query tab by the search of the list query panels. The list shows them through a model, so a
// view of many thousand dies costs no widget per row.
#include "client/core/MainClassData.h"
#include "client/forms/ChildForm.h"
#include "platform/db/Recordset.h"

#include <QStringList>

#include <functional>

class QAbstractTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

class frmModelList : public ChildForm {
    Q_OBJECT
public:
    explicit frmModelList(QWidget* parent = nullptr);
    ~frmModelList() override;

    // The opening steps: caption, the series tree, the one read of the dies, the view of the dies
    // not scrapped, the query panel, the deny-list. Call once after construction.
    void load();

    QString OrderBY;
    QString OrderDir;
    mainClass::IdArray arrID;

    // changeCatLog: read the dies again first; vbQuery false: the tree and the view narrow the
    // rows, true: the narrowing in force stays (and on the tree tab the view's state with it).
    void showList(bool changeCatLog, bool vbQuery);
    qint32 getParentID() const;

    // --- Actions and parts (tests) --------------------------------------------------------------------
    void chooseView(const QString& key);  // curUseModel, rejectModel, allModel
    void sortByColumn(int column);
    void doQuery();  // btnQuery
    void openHistory();
    QTreeView* listView() const { return List; }
    QTreeWidget* tree() const { return TreeView1; }
    QTabWidget* tabs() const { return SSTab1; }
    QLineEdit* keyWordBox() const { return keyWord; }
    QCheckBox* advancedBox() const { return advCheck; }
    controls::SuperList* queryFields() const { return SuperList1; }
    QString statusText() const;
    QString activeView() const { return m_view; }
    // The rows shown: their values by browse column name.
    int rowCount() const { return int(m_shown.size()); }
    QVariant value(int row, const QString& column) const;
    // The list's columns, as shown (keys are the browse column names).
    static QStringList columnKeys();

    // The size the window opens with: room for the tree and the list's columns.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTree();
    void readDies();
    // Each column as wide as its widest value shown, its designed width at least.
    void fitColumns();
    void onTool(bar::Tool* tool);
    void onTab(int index);
    // The rows that pass on the tree tab (series and view) or the query tab (the search).
    std::function<bool(int)> treeFilter() const;
    void applyOrder();

    db::Recordset m_rs;          // every live die as read
    QList<QVariantList> m_rows;  // its rows, in the read's order
    QList<int> m_order;          // row indexes in the sort in force
    QList<int> m_shown;          // the rows shown, in order
    QList<int> m_queryRows;      // the rows the last query let through (query tab)
    bool m_queryActive = false;
    QString m_view = QStringLiteral("curUseModel");
    QString m_sort;  // the header sort: key, with " DESC" when descending

    QSplitter* SSSplitter1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeView* List = nullptr;
    QAbstractTableModel* m_model = nullptr;
    QWidget* queryFilter = nullptr;
    QLineEdit* keyWord = nullptr;
    QCheckBox* advCheck = nullptr;
    QPushButton* btnQuery = nullptr;
    controls::SuperList* SuperList1 = nullptr;
};

}  // namespace orvo::client
