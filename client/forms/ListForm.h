#pragma once
// ListForm: the paged list window every business area repeats (customers, receipts, issues,
// relocations, sales orders and returns, ingots, dies, persons, roles ...).
//
// A list pages in the database: each page is read as it is shown, with the count of the whole
// result ("共 k条记录") from the database. Header sort, status, quick search and query panel are
// the statement's order and conditions (every typed value bound), so they act on the whole result.
// It voids the selected record, hands records over to the area's entry, edit and detail windows
// with the id array for previous/next stepping, prints, and pops up its menu. The window is a child
// of the main window, opened by its command key; its bands and tools carry the names that
// deny-lists use ("frmCstList:ActiveBar21:functionBand:del").
//
// An area's list is a subclass that passes a ListSetup to the constructor and overrides the
// hand-over hooks it needs:
//
//   class frmCstList : public ListForm {
//   public:
//       frmCstList() : ListForm(setup()) {}
//   protected:
//       void openAdd() override;                           // tool add
//       RecordWindow* editWindow() override;               // tool modify (nullptr: none)
//       RecordWindow* detailWindow(bool another) override; // detail, Enter, double-click
//       void printSelected(qint32 id) override;            // tool print with a row selected
//   };
//
// and registers it with the main window's dispatch under its command key. The window's parts
// keep the names the deny-lists and tests use: the bar `ActiveBar21` with the bands
// `functionBand` (tool bar), `mnuBand` (pop-up menu), `bottomBand` (paging line: `remark`,
// `first`, `pre`, `next`, `last`, the combo `page`, `jump`) and `winElement` (the query pane with
// `winQuery`), the list view `List`, the query panel `queryFilter` (`Label1`, `keyWord`,
// `btnQuery`, `advCheck`, `SuperList1`) and the hidden cancel button `btnClose` (Esc closes).
//
// Opening (load()): caption, columns, status combo, showList(1, false), the query pane closed, then
// the user's deny-list (mainClass::checkWarrant). The query panel offers the opening result's
// columns; its widgets are made when the pane is first shown or one of them is first asked for.
//
// The statement of a read: the rows' statement (buildSQL: the base query or QueryString, and the
// status clause) as a derived table, `SELECT * FROM (<rows>) list WHERE <search> ORDER BY <sort>,
// <OrderBY OrderDir>, "id" LIMIT <page size> OFFSET <first row>`. OrderBY names result columns:
// the alias itself, or a column the select list gives under an alias ("simpleName" for
// simpleName AS "客户简称"); the id breaks ties. A read (showList with vbQuery false) also
// notes the largest id of the result: later rows (other users' new records) stay out of the pages,
// sorts and searches until the next read, as they stayed out of the copy the list once held.
// A new search shown from page 1 takes its count from the page's own statement (a window count
// beside the rows), so that the search runs over the result once.
//
// showList(vbPage, vbQuery): vbQuery false reads the statement again (dropping search and sort),
// true pages the result as it stands; vbPage below 1 means the current page, above the last page
// the last page. It writes "第 n 页/共 m 页  共 k条记录", shows at most var::pageSize rows, and
// sets the tools. arrID (every row's id in display order plus the empty end slot) is read, the
// ids alone, when it is first asked for after a read, a sort or a search. A failure goes to the
// error dialog (empty procedure name) and leaves the list hidden.
//
// Void (doDel, tool del or the Delete key): only while functionBand's `del` is visible (not
// denied); asks "确实要删除记录"<row text>"吗?", runs the void statement with the id bound, sends
// the stock request the setup names, reads the list again on the same page.
#include "client/core/MainClassData.h"
#include "client/forms/ChildForm.h"
#include "client/forms/RecordWindow.h"
#include "platform/bar/ActionBar.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

// One column of the list view.
struct ListColumn {
    ListColumn() = default;
    ListColumn(QString key, QString caption = {}, int width = 1000,
               std::function<QString(const db::Recordset&)> text = {}, QString sortKey = {})
        : key(std::move(key)),
          caption(std::move(caption)),
          width(width),
          text(std::move(text)),
          sortKey(std::move(sortKey)) {}

    QString key;       // the result column it shows and sorts by (the query's alias)
    QString caption;   // its heading; the key when empty ("总重(t)" over the key "总重")
    int width = 1000;  // twips
    // The cell text from the current row; when unset, the value of `key` (formkit::cellText:
    // Null as empty text, dates as yyyy-MM-dd). For a cell made of several columns, for example
    // the full name or, when that is blank, the short name.
    std::function<QString(const db::Recordset&)> text;
    // What a header click sorts by; the key when empty. "-" sorts nothing (a computed column
    // whose key names no column of the result).
    QString sortKey;
};

// A column of a date shown as the day alone, "yyyy-MM-dd" whatever time of day it holds ("--" for none).
ListColumn dayColumn(const QString& key, int width);

// One entry of the status combo (tool `active` or the list's own key) and the clause it appends.
struct ListStatus {
    QString text;               // "活动"
    QString clause;             // " and customer.active = 1"; appended after the base query
    bool struckOut = false;     // the rows are drawn struck through under this status
    bool menuEditsOff = false;  // the pop-up's `modify` and `del` are off under this status
};

struct ListSetup {
    QString formName;        // "frmCstList": deny-lists and the window registry name it so
    QString windowKey;       // "cstList": the main window's command that opens it
    QString caption;         // "客户列表"
    QString toolbarCaption;  // caption of functionBand ("客户管理"); empty: none
    // Captions of functionBand's tools that differ from 新增/修改/删除/详情/查询/列表/打印,
    // by key: {"add", "新增客户"}, {"del", "删除记录"} ...
    QMap<QString, QString> toolCaptions;
    // Further tools, added to functionBand and to mnuBand after `print` (the die list's
    // batchAdd "批量登记"); a click on one calls extraTool(key).
    QList<bar::ToolDef> extraTools;

    // The query: first column `id`, every other column aliased; no user values and no ORDER BY
    // in it (the list reads it as a derived table).
    QString baseQuery;
    QList<ListColumn> columns;
    // OrderBY at opening ("simpleName"; may name several columns): result columns, by their alias
    // or by the column the select list gives under an alias, each with an optional direction
    // ("上机时间 DESC NULLS LAST").
    QString orderBy;
    QString orderDir;  // OrderDir at opening, with its leading blank (" ASC")

    // The status combo; no entries: the list has none and the query no status clause.
    QString statusKey = QStringLiteral("active");
    QString statusCaption = QStringLiteral("状态");
    QList<ListStatus> statuses;  // the first is chosen at opening

    // The query pane's caption ("查询客户"); empty: the list has no query panel and no `query` tools.
    QString queryCaption;

    // Whether the list has the tools `detail` and `print` (the role list has neither).
    bool detailTool = true;
    bool printTool = true;

    // Tool `list`: read the query again (QueryeFlag cleared, current page), or only drop the
    // search, keeping the result as it was read.
    enum class ListTool { ReadAgain, ClearFilter } listTool = ListTool::ClearFilter;

    // The void: "UPDATE customer set visible = 0 where id = ?" (the id is bound).
    QString voidStatement;
    // The stock rebuild a void asks for, and whether it is asked before the list is read again.
    enum class StockRequest { None, Product, Ingot } stockRequest = StockRequest::None;
    bool requestBeforeReread = false;
};

// arrID of a list: the ids of every row of its result in display order, then the empty end slot.
// Read from the database, the ids alone, when first asked for after each read, sort or search,
// so that showing a page of a large result never reads them. Reading may throw db::DbError.
class ListIds {
public:
    const mainClass::IdArray& ids() const;
    operator const mainClass::IdArray&() const { return ids(); }
    qsizetype size() const { return ids().size(); }
    bool isEmpty() const { return ids().isEmpty(); }
    const std::optional<qint32>& at(qsizetype i) const { return ids().at(i); }
    const std::optional<qint32>& operator[](qsizetype i) const { return ids().at(i); }
    const std::optional<qint32>& first() const { return ids().first(); }
    const std::optional<qint32>& last() const { return ids().last(); }
    mainClass::IdArray::const_iterator begin() const { return ids().begin(); }
    mainClass::IdArray::const_iterator end() const { return ids().end(); }

    // From now on the ids are what `read` gives (without the end slot).
    void reset(std::function<QList<qint64>()> read);

private:
    std::function<QList<qint64>()> m_read;
    mutable std::optional<mainClass::IdArray> m_ids;
};

class ListForm : public ChildForm {
    Q_OBJECT
public:
    explicit ListForm(ListSetup setup, QWidget* parent = nullptr);
    ~ListForm() override;

    // The window's opening steps (see the header comment). Call once after construction.
    void load();

    // --- Public members of every list ---------------------------------------------------------
    QString OrderBY;
    QString OrderDir;
    bool QueryeFlag = false;  // true reads QueryString in place of the base query
    qint32 PageCount = 0;
    qint32 CurrentPage = 0;
    qint32 recordCount = 0;
    ListIds arrID;  // every row's id in display order, then the empty end slot (read when asked for)
    // The replacement query used while QueryeFlag is true. It is not settable from outside: a
    // subclass that needs another query sets it through setQueryString.
    const QString& QueryString() const { return m_queryString; }

    void showList(qint32 vbPage, bool vbQuery);

    // The list window of a command key, opened first (as the main window opens it) when it is
    // not open; nullptr when it cannot be opened.
    static ListForm* ofKey(const QString& windowKey);
    // What entry and edit windows do after a save: the list of that command key, when it is open,
    // shows its current page read again (readAfterSave); a closed list stays closed (it reads
    // everything when it is next opened).
    static void refresh(const QString& windowKey);
    // The read after a save. Searched or sorted, the whole read (showList(-1, false)); otherwise the
    // rows added since the last read are counted by their ids and the page shown is read again
    // into the rows the view holds (the column widths stay; see updatePage).
    void readAfterSave();

    // --- Parts (tests and subclasses) ------------------------------------------------------------
    const ListSetup& setup() const { return m_setup; }
    QTreeWidget* listView() const { return List; }
    // The query panel's parts (made when first asked for; nullptr for a list without a panel).
    QLineEdit* keyWordBox() const;
    QPushButton* queryButton() const;
    QCheckBox* advancedBox() const;
    controls::SuperList* queryFields() const;
    QWidget* queryPanel() const;
    // The rows of the page shown (their columns are the result's).
    db::Recordset& result() { return m_rs; }
    // The header sort: the column's key, with " DESC" when descending; empty without one.
    QString sort() const { return m_sort; }
    // The search in force (quick search or query panel), as a condition on the result's columns.
    const db::Sql::Fragment& search() const { return m_search; }
    // The text the status combo last chose.
    QString status() const { return m_status; }
    // The remark of the paging line.
    QString pageRemark() const;
    // The id of the selected row; 0 without one.
    qint32 selectedId() const;

    // The actions, as the tools, keys and clicks run them.
    void jumpPage();
    void sortByColumn(int column);
    void doQuery();  // btnQuery
    // Narrows the result to the rows that meet a condition on its columns (by their names,
    // db::Sql::alias), then shows page 1: what btnQuery does with the typed search.
    void setSearch(const db::Sql::Fragment& condition);
    void toggleQuery();  // tool query
    void doDel();
    void showDetail(bool showIt = true);
    void showDetailNew();
    void showEdit();
    void printRecord();
    void chooseStatus(const QString& text);

protected:
    // Hand-over targets. The defaults do nothing (no such window).
    virtual void openAdd() {}
    virtual RecordWindow* editWindow() { return nullptr; }
    // The shared detail window, or (another) a new separate one.
    virtual RecordWindow* detailWindow(bool another) {
        Q_UNUSED(another);
        return nullptr;
    }
    // Prints the selected row's record. The default loads it into a detail window of the list's
    // own (detailWindow(true), kept hidden for the next print) and calls that window's doPrint;
    // the shared detail window keeps what it shows.
    virtual void printSelected(qint32 id);
    // Tool print with no row: the default shows "没有要打印的记录!".
    virtual void printNothing();
    // A tool of ListSetup::extraTools.
    virtual void extraTool(const QString& key) { Q_UNUSED(key); }

    void setQueryString(const QString& sql) { m_queryString = sql; }
    // The rows' statement: the base query (or QueryString while QueryeFlag is set) and the
    // status clause. The list orders, searches and pages it (see the header comment).
    QString buildSQL() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBands();
    // The query panel, made from the opening result's columns when the pane is first shown or a
    // part of it is first asked for: most lists are opened and paged without it.
    void ensureQueryPanel();
    void buildQueryPanel();
    void layoutQueryPanel();
    void onTool(bar::Tool* tool);
    void fillRow(QTreeWidgetItem* item);
    // Sizes the columns to the page shown, the setup's widths the least.
    void fitColumns();
    void setListTools();
    void setPageList();
    void setNavTools();
    void showPopupMenu(const QPoint& viewportPos, const QPoint& globalPos);
    // Hands the selected row to the window the function gives (made only when there is a row).
    void handOver(const std::function<RecordWindow*()>& window, bool showIt);
    const ListStatus* currentStatus() const;
    bool delAllowed() const;
    void sendStockRequest();
    // The pieces of the reads' statements.
    QString fromRows(const QString& rows) const;
    db::Sql::Fragment conditions() const;
    // The statement's ORDER BY; reversed, every term sorts the other way.
    QString orderClause(bool reversed = false) const;
    // orderClause as made from its parts; textSort: the header sort's column holds text.
    QString makeOrderClause(bool reversed, bool textSort) const;
    void countRows();
    // arrID from now on: the ids of the rows that meet `where`, in `order`.
    void keepIds(const db::Sql::Fragment& where, const QString& order);
    // Page 1 of a search not counted yet, with its count from the same statement.
    void showFirstPageCounted(int pageSize);
    // showList's read; in place, the page goes into the rows the view holds (updatePage).
    void readList(qint32 vbPage, bool vbQuery, bool inPlace);
    // The read after a save of a page read from the front: the rows added since the last read
    // counted by the page's own statement, the page shown in the rows the view holds. False (and
    // nothing changed) when the page came without rows, and so without the count.
    bool readPageCountingAdded(qint32 page, int pageSize);
    // Fills the list view with the page read into m_rs, and the paging line and tools.
    void showPage(int pageSize);
    // The page read into m_rs shown in the rows the view already holds: rows added or dropped at
    // the end, the texts of the others set (a cell drawn again only where its text changed), the
    // first row selected as showPage does; columns only widened for rows new to the page, and the
    // page tools set only when the page or the number of pages changed.
    void updatePage(int pageSize);
    void showRemark();
    // A row of the page from m_rs's current record, struck out where the status says so.
    void fillPageRow(QTreeWidgetItem* item);

    ListSetup m_setup;
    QString m_queryString;
    db::Recordset m_rs;
    db::Recordset m_openingColumns;  // the columns of the opening read, which the query panel offers
    QString m_status;
    QString m_rows;              // the rows' statement of the last read
    QString m_idColumn;          // the result column that holds the id, quoted
    qint64 m_lastId = 0;         // the largest id of the last read's result
    QString m_sort;              // the header sort
    db::Sql::Fragment m_search;  // the search
    bool m_countStale = true;    // the search changed since the rows were counted
    // The ORDER BY last made, straight and reversed, and what it was made of.
    struct MadeOrder {
        std::optional<QString> of;
        QString clause;
    };
    mutable MadeOrder m_orders[2];
    qint32 m_shownPages = -1;  // PageCount and CurrentPage as the page tools last showed them
    qint32 m_shownPage = -1;
    Qt::KeyboardModifiers m_shift = Qt::NoModifier;
    RecordWindow* m_printer = nullptr;  // the hidden detail window that prints
    QPointer<QWidget> m_printerWindow;

    QTreeWidget* List = nullptr;
    QWidget* queryFilter = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* keyWord = nullptr;
    QPushButton* btnQuery = nullptr;
    QCheckBox* advCheck = nullptr;
    controls::SuperList* SuperList1 = nullptr;
};

}  // namespace orvo::client
