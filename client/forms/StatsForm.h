#pragma once
// StatsForm: the statistics window every area repeats (customers, product and ingot receipts,
// issues and stock, sales orders and returns, the die records). The user ticks the dimensions to
// group by, narrows each ticked one by a filter, and gets one grid row per combination with the
// measures; the grid sorts on a header click (ascending, descending, ascending ...) and prints;
// "自定义分析" opens the area's pivot window. Dated windows add a range of days.
//
// Parts, by the names tests use: the bar `ActiveBar21` with `myBand` (`print` "打印", the
// StatsSetup::extraTools, `bar`, `advance` "自定义分析", and for a dated window `bar`, the label
// `cap` with the date column's caption, `dateBegin` (picker `DateBegin`), `cap` "到", `dateEnd`
// (picker `DateEnd`)), `groupBand` ("分组过滤", the pane whose tool `group` carries the panel
// `box`) and the empty `Band2`; the grid `TDBGrid1` (default column width 1200, read-only); in
// `box` the labels "分组方式" and "过滤条件", one check box and one filter per dimension (a combo
// whose list comes from a pick-list source, or a text box), and `btnExe` "执 行" (Enter runs).
//
// The query, built from the setup (every value bound, nothing typed is pasted into SQL):
//   SELECT <select AS "alias"> of each ticked dimension, <measure AS "alias"> ...
//   <source> WHERE <condition> AND <filter of each ticked dimension> AND <date range>
//   [GROUP BY <group> ... ORDER BY <group> ... [, "<measure alias>" ...]]   (when one is ticked)
// Filters follow var::queryFlag: exact mode tests only a filter that holds a text, as the
// dimension's Exact says; substring mode tests every ticked dimension with "contains" (an empty
// filter matches every row, Null included; % and _ keep their LIKE meaning). Text compares ignore
// letter case and, when testing equality, trailing blanks. A number dimension compares numbers
// (an exact filter that is no number adds no test, or fails the run when exactNeedsNumber); a
// date dimension's exact filter matches the whole day it names, and one that is no date fails the
// run with the filter's error.
// The date range runs from DateBegin to the end of DateEnd (the day after, excluded), a cleared
// picker leaving that side open. At opening DateEnd is the server's date and DateBegin the first
// day of its month (or both cleared, when datesStartEmpty).
//
// A run that fails shows the error dialog "btnExe_Click" and keeps the previous result (with its
// sort). The first run happens while the window opens.
//
// A grouped run whose first ticked dimension is `indexed` shows its first groups without the
// database grouping every row: the groups are read a block at a time in their order, a block being the groups
// whose first grouping key is one of the next kBlockKeys distinct keys (found in that key's order, which an
// index on it serves, and matched by their range), those whose first key is null a block of their own (first
// on SQLite, last on PostgreSQL, where each engine sorts nulls). The run reads the first block; the grid
// reads the next ones as it is scrolled to its last row. A header sort, printing and result() read every
// group first.
//
// A window with a second view (StatsSetup::secondView: the stock statistics' actual weight) has two
// push-style option buttons above the grid, `stoDetail` (the grouped statistics, chosen at
// opening) and `stoFact`. Choosing `stoFact` hides the grouping panel's band, turns `btnExe` off
// and shows the second view's statement through the same grid (a failure: the error dialog
// "stoFactClick", the previous rows kept); choosing `stoDetail` brings the band and `btnExe` back
// and runs the statistics. The ticks and filters survive the trip. A run asked for while the
// second view is chosen (Enter) shows the second view again.
//
// The pivot window of a statistics window (PivotForm, opened through FormFactory under
// StatsSetup::pivotKey) builds its statement from the setup with pivotStatement() and reads the
// pickers through dateBegin() / dateEnd(); query() gives any other choice of dimensions, filters,
// date range and measure ordering.
#include "client/forms/ChildForm.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sql.h"

#include <QDate>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvo::controls {
class DateEditor;
}
namespace orvo::grid {
class DataGrid;
}

namespace orvo::client {

struct StatsDimension {
    QString key;          // the check box's name ("simpleName")
    QString caption;      // "按客户简称"
    bool ticked = false;  // at opening
    QString filterName;   // the filter control's name ("fsimpleName")
    // The filter's pick list (a filterDataList getter); unset: the filter is a text box.
    std::function<db::Recordset()> listSource;
    QString listField;  // the list's column shown

    QString select;      // the expression selected ("simpleName")
    QString alias;       // its column title ("客户简称")
    QString group;       // the expression grouped and ordered by ("simpleName")
    QString filterExpr;  // the expression the filter tests ("simpleName")

    enum class Kind { Text, Number, Date } kind = Kind::Text;
    // Exact mode: equal to the value; matching the value as a LIKE pattern (no % added); or the
    // expression trimmed of blanks equal to the value.
    enum class Exact { Equals, Pattern, TrimmedEquals } exact = Exact::Equals;
    enum class Trim { Never, Always, SubstringOnly } trim = Trim::Never;  // the value, before the test
    bool exactNeedsNumber = false;     // Number/Date: an exact value that is none fails the run
    int panelRow = -1;                 // its row in the panel; -1: its place in the list
    bool containsNeedsNumber = false;  // Number: a substring value that is no number adds no test
    // An index gives the source's rows in the order of `group` (under the setup's condition): a
    // grouped run whose first ticked dimension this is reads its groups a block at a time (see
    // StatsForm). Without one, finding a block's keys would read the whole source, more than one
    // run of the whole statement.
    bool indexed = false;
};

// The second view of a statistics window (see above).
struct StatsSecondView {
    QString detailCaption;  // "库存详情" (`stoDetail`)
    QString caption;        // "库存实际重量" (`stoFact`)
    QString statement;      // "SELECT * FROM view_getProTotalWeight"
};

struct StatsMeasure {
    QString expr;   // "count(*)"
    QString alias;  // "记录数"
};

struct StatsSetup {
    QString formName;    // "frmCstTotal"
    QString caption;     // "客户资料统计"
    QString printTitle;  // the title of the printed grid; the caption when empty
    QList<StatsDimension> dimensions;
    QList<StatsMeasure> measures;
    // "FROM customer LEFT JOIN conactor ON ... LEFT JOIN area ON ..."; placeholders in it take
    // QueryOptions::sourceValues.
    QString source;
    QString condition;            // "customer.visible = 1"
    bool orderByMeasures = true;  // ungrouped rows are ordered by the measures last

    QString dateColumn;   // "ingotIn.inDate"; empty: no date range
    QString dateCaption;  // "入库日期"
    bool datesStartEmpty = false;

    QString pivotKey;                // the dispatch key of the pivot window ("frmCstAnaly"); empty: none
    QList<bar::ToolDef> extraTools;  // in myBand after `print`; their clicks reach extraTool()
    bool advanceTool = true;         // myBand offers "自定义分析"

    // The docked band that carries the grouping panel, and its tool.
    QString panelBand = QStringLiteral("groupBand");
    QString panelCaption = QStringLiteral("分组过滤");
    QString panelTool = QStringLiteral("group");

    std::optional<StatsSecondView> secondView;
};

// A statement and the values of its placeholders.
struct StatsQuery {
    QString sql;
    QVariantList params;
    // A grouped statement of the skeleton's own also keeps its parts, so that its groups can be
    // read a block at a time (see run()); sql is select + from + tail. Empty lead: read it whole.
    QString lead;    // the expression the groups are ordered by first
    QString select;  // "SELECT <columns> "
    QString from;    // "<source> WHERE (<conditions>)", holding every placeholder of params
    QString tail;    // " GROUP BY ... ORDER BY ..."
    // A statement that groups rows already grouped, read whole through Connection::queryHashed.
    bool regrouped = false;
};

class StatsForm : public ChildForm {
    Q_OBJECT
public:
    explicit StatsForm(StatsSetup setup, QWidget* parent = nullptr);
    ~StatsForm() override;

    // Opening: beforeOpen() (false unloads the window), the pickers' dates, the filters shown by
    // their boxes, the first run. A filter's pick list is read once, when it is first dropped down.
    // Call once after construction.
    void load();

    // --- What the pivot window and the tests read --------------------------------------------------
    struct QueryOptions {
        QList<int> dimensions;          // indexes into setup().dimensions, in any order (used in setup order)
        bool filters = true;            // the filter tests of those dimensions
        bool dateRange = true;          // the pickers' range (dated windows)
        bool orderByMeasures = true;    // ungrouped rows are ordered by the measures last
        db::Sql::Fragment condition{};  // a further condition of the window's own (bound values)
        QVariantList sourceValues{};    // the values of placeholders in the setup's source
        // For a statement that wraps this one: after each dimension's column its group expression,
        // named groupKeyAlias(<its index>), and no ORDER BY.
        bool keyed = false;
    };
    // The statement; throws db::DbError when a filter cannot be built (a number or date that is
    // none, where the dimension requires one).
    StatsQuery query(const QueryOptions& options) const;
    static QString groupKeyAlias(int dimension);
    // The run's statement: the ticked dimensions with their filters and the range.
    virtual StatsQuery currentQuery() const;
    // Every dimension, no filter, the range of the pickers, no measure ordering.
    StatsQuery pivotQuery() const;
    // The statement a pivot window hands its analyser: every dimension of the setup, no filter,
    // the measures, the days first..last on the setup's dateColumn (a null date leaves that side
    // open), grouped and ordered by the dimensions (ungrouped rows then by the measures when
    // orderByMeasures). It stands alone, without placeholders, since saved designs keep it and run it again:
    // the two days are written in as date literals (Sql::dayRangeLiteral). Not grouped: one row per source
    // row with the dimensions' columns only, ordered by the dimensions (a pivot that counts the records
    // itself).
    static QString pivotStatement(const StatsSetup& stats, const QDate& first, const QDate& last,
                                  bool orderByMeasures, bool grouped = true);
    QList<int> tickedDimensions() const;
    // The pickers' dates; invalid when cleared (or when the window has no range).
    QDate dateBegin() const;
    QDate dateEnd() const;

    // The distinct first grouping keys of a block of groups.
    static constexpr int kBlockKeys = 200;
    // The statement of one block of a grouped run's groups (q has a lead): the blocks 0, 1, ... by
    // their first keys, or with block -1 the groups whose first key is null.
    static StatsQuery blockQuery(const StatsQuery& q, qint64 block);

    const StatsSetup& setup() const { return m_setup; }
    grid::DataGrid* grid() const { return TDBGrid1; }
    // Every group of the run (the groups not read yet are read first).
    db::Recordset& result();
    // Reads the groups of the run not read yet into the grid.
    void readAll();
    // The groups of the run are not all read yet.
    bool hasMoreGroups() const;
    QCheckBox* checkBox(const QString& key) const;
    QWidget* filter(const QString& key) const;  // a QComboBox or a QLineEdit
    void setFilterText(const QString& key, const QString& text);
    QString filterText(const QString& key) const;
    QPushButton* runButton() const { return btnExe; }
    // The grouping panel (the check boxes and the filters, and btnExe unless a window moves it).
    QWidget* panel() const { return box; }
    controls::DateEditor* pickerBegin() const { return DateBegin; }
    controls::DateEditor* pickerEnd() const { return DateEnd; }

    // --- Actions ---------------------------------------------------------------------------------
    void btnExe_Click();
    void setFilterVisible();
    void sortByColumn(int column);
    void doPrint();
    // The printed grid's title (StatsSetup::printTitle, else the caption).
    virtual QString printTitle() const;
    void showAnaly();
    // Chooses the grouped statistics (false) or the second view (true), as the option buttons do.
    void showSecondView(bool second);
    bool inSecondView() const;

protected:
    // Before anything else while the window opens (the stock wait of the stock statistics).
    virtual bool beforeOpen() { return true; }
    // After a run that succeeded, with the rows shown; second: the second view's.
    virtual void afterRun(bool second) { Q_UNUSED(second); }
    virtual void extraTool(const QString& key) { Q_UNUSED(key); }
    // Shows any recordset in the grid (what a window's other modes show), replacing the result.
    void showRecordset(db::Recordset rs);
    // The second view's statement (StatsSecondView::statement).
    virtual StatsQuery secondQuery() const;
    // What choosing a view changes besides the grid (the band and btnExe, see above).
    virtual void showViewControls(bool second);

    // The area above the grid where a window may put controls of its own.
    QVBoxLayout* clientLayout() const { return m_clientLayout; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPanel();
    // A run of the statistics or of the second view into the grid (see above).
    void run(bool second);
    void setFilterList();
    void onTool(bar::Tool* tool);
    QString valueOf(int index) const;
    // Shows the first block of a grouped run's groups and lets the grid read the others.
    void showBlocks(const StatsQuery& q);

    struct GroupBlocks;

    StatsSetup m_setup;
    db::Recordset m_result;
    std::shared_ptr<GroupBlocks> m_blocks;  // the blocks of the run shown, while some are unread
    grid::DataGrid* TDBGrid1 = nullptr;
    QWidget* box = nullptr;
    QPushButton* btnExe = nullptr;
    controls::DateEditor* DateBegin = nullptr;
    controls::DateEditor* DateEnd = nullptr;
    QVBoxLayout* m_clientLayout = nullptr;
    QPushButton* stoDetail = nullptr;
    QPushButton* stoFact = nullptr;
    QList<QCheckBox*> m_checks;
    QList<QWidget*> m_filters;
};

}  // namespace orvo::client
