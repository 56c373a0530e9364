#pragma once
// The die browser "模具资源浏览": every live die with its throughput and scrap state, browsed by
// series (the tree "所有系列" and one node per live series), by state (未报废模具, 已报废模具,
// 该系列所有模具) or through the query tab, sorted by a header click. Scrapped dies show in red bold.
// `detail`, Enter and a double-click open the die's history with the browser's order for
// previous/next. Opened by the main window's command "modelExplorer".
//
// The list has no pages for the user, but it reads in pages as it is scrolled: the series, the
// view, the query and the sort are the conditions and the order of one statement over the dies
// (DieRecord's derivedRows), which the database counts and reads a block of rows at a time, a
// block in the back half from the end; a few blocks are kept. The dies are those up to the largest
// id at opening: dies registered later show when the window is opened anew. A series node stands
// for the dies whose series equals its caption ignoring letter case and trailing blanks. arrID
// (every listed die's id, then the empty end slot) is read when the history asks for it.
#include "client/core/MainClassData.h"
#include "client/forms/ChildForm.h"
#include "client/forms/ListForm.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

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

namespace diebrowser {
class DiePages;
}

class frmModelList : public ChildForm {
    Q_OBJECT
public:
    explicit frmModelList(QWidget* parent = nullptr);
    ~frmModelList() override;

    // The opening steps: caption, the series tree, the first read of the dies, the view of the dies
    // not scrapped, the query panel, the deny-list. Call once after construction.
    void load();

    QString OrderBY;
    QString OrderDir;
    ListIds arrID;

    // changeCatLog: take the dies up to the largest id now; vbQuery false: the tree and the view
    // narrow the rows, true: the narrowing in force stays (and on the tree tab the view's state
    // with it).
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
    int rowCount() const;
    QVariant value(int row, const QString& column) const;
    // The list's columns, as shown (keys are the browse column names).
    static QStringList columnKeys();

    // The size the window opens with: room for the tree and the list's columns.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTree();
    // The statement's rows from now on: the dies up to the largest id now, their columns read.
    void readDies();
    // Each column as wide as its widest value shown, its designed width at least.
    void fitColumns();
    void onTool(bar::Tool* tool);
    void onTab(int index);
    // The conditions of the rows shown on the tree tab: the series node and the view.
    db::Sql::Fragment treeCondition() const;
    // The order of the rows shown: the header sort, then OrderBY, then the id; reversed, every term
    // sorts the other way.
    QString orderClause(bool reversed = false) const;

    QString m_rowsSql;    // the rows' statement (derivedRows)
    qint64 m_lastId = 0;  // the largest die id when the dies were taken
    db::Recordset m_rs;   // the browse columns (no rows): the query panel's and the sort's
    std::unique_ptr<diebrowser::DiePages> m_pages;  // the rows shown, read a block at a time
    db::Sql::Fragment m_search;                     // the query tab's search
    bool m_queryActive = false;
    QString m_view = QStringLiteral("curUseModel");
    QString m_sort;  // the header sort: key, with " DESC" when descending
    // The rows last counted (their statement and values) and their count: a sort orders the same
    // rows, so it shows them without counting every die again.
    QString m_countedFrom;
    QVariantList m_countedParams;
    qint64 m_counted = 0;
    bool m_orderOnly = false;  // the next showList changes the order alone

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
