#pragma once
// PivotForm: the pivot window every statistics window has beside it (customers, product and ingot
// receipts, issues and stock, sales orders and returns, the die records). It hands the pivot
// analyser `analyse1` one statement over the statistics window's data, and the user arranges rows,
// columns, filters and totals freely and may save the design as an analysis file.
//
// Parts, by the names tests use: the analyser `analyse1` above the status bar `StatusBar1`
// (AnalyserWindow).
//
// Opening (load(), once per window; FormFactory::open(StatsSetup::pivotKey) from the statistics
// window's "自定义分析", which later only brings the open window to the front):
//   beforeOpen() (false: the window unloads and is not shown), the caption, the analyser on the
//   workstation's reading login (var::readConnectionString), then with the hourglass the statement as the
//   analyser's CommandText, changeFlag false (loading the data is no change), the field list shown.
//   A statement that fails shows the error dialog "Form_Load" and the rest of the opening is
//   skipped; the window stays open, empty.
// The statement, fixed at opening: PivotSetup::statement when given, otherwise the statistics
// setup with every dimension and no filter (StatsForm::pivotStatement, grouped unless plainRows); a dated
// setup takes the range of the pickers DateBegin and DateEnd of the statistics window named stats.formName as
// they stand at that moment (a cleared picker, or no such window open, leaves that side open). Ticks, filters
// and dates changed later do not reach an open pivot window.
// Resizing never counts as a change of the design. Closing a changed design asks
// "文件的内容已改变,希望保存文件吗?" (title "数据分析器", Yes/No/Cancel): Yes saves (asking for an *.ANS
// name the first time) and closes only when the save succeeded, No closes, Cancel keeps the window;
// with askBeforeClose false a changed design is discarded without a question.
#include "client/forms/StatsForm.h"
#include "client/reports/AnalyserWindow.h"

namespace orvo::client {

struct PivotSetup {
    QString formName;  // "frmCstAnaly"
    QString caption;   // "客户资料分析"
    // What the statement is built from: usually the statistics window's own StatsSetup with any part
    // changed (a select item, the source, the condition, the measures). Its formName names the
    // statistics window whose pickers give a dated statement its range.
    StatsSetup stats{};
    bool orderByMeasures = false;  // the ordering ends with the measures' aliases
    // One row per record of the statistics' source in the range (the dimensions' columns, no
    // measure, no grouping): the analyser counts the records itself.
    bool plainRows = false;
    // A fixed statement in place of the statistics setup (a pivot over plain rows); used when not empty.
    QString statement{};
    bool askBeforeClose = true;  // false: closing discards a changed design without a question
};

class PivotForm : public AnalyserWindow {
    Q_OBJECT
public:
    explicit PivotForm(PivotSetup setup, QWidget* parent = nullptr);
    ~PivotForm() override;

    // The opening (see above). Call once after construction.
    void load();

    // The statement as it would be built now (the one handed over at opening is the analyser's
    // CommandText).
    QString statement() const;

    const PivotSetup& setup() const { return m_setup; }

protected:
    // Before anything else while the window opens (the stock wait of the stock pivots).
    virtual bool beforeOpen() { return true; }

private:
    PivotSetup m_setup;
};

}  // namespace orvo::client
