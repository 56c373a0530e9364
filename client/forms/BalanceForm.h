#pragma once
// BalanceForm: the balance at the end of a day, a month or a year (the finished-product and the
// ingot balance). A statistics window (StatsForm) over dated stock movements whose range is
// everything dated before the day after its end date: the grouped sums per ticked dimension, and,
// where the setup names one, the book balance as its second view ("库存实际重量").
//
// Parts, by the names tests use, beyond StatsForm's: myBand holds `print` only; the docked band
// `Band4` carries, in its tool `setCondition`, the frame `Frame1`: the page bar `pages` with the
// pages "日结存" (dayExists), "月底结存" (monthExists) and "年底结存" (yearExists), the bold label
// "结存日期", the year list `combYear` ("年    份", labYear), the month list `combMonth`
// ("月    份", labMonth), the day picker `combDay` ("日    期", labDay), the grouping panel
// `Picture2` (BalanceSetup::groupHeading, "过滤条件") and `btnExe` (BalanceSetup::runCaption). The
// grid's default column width is 900 twips.
//
// The end date (endDate()) follows the date controls and the page at once:
//   day page: the day picker's date (only the picker enabled, labDay bold);
//   month page: the last day of the chosen month of the chosen year (2004, 2 gives 2004-02-29;
//     both lists enabled, their labels bold);
//   year page: 31 December of the chosen year (only the year list enabled, labYear bold).
// Switching a page runs nothing; a run (btnExe, or a view button) reads the rows and sets the
// grid's caption to the run's end date in words ("2004年2月29日"; the book balance leaves it).
// The statement: the statistics query of the setup (StatsForm::query, the one builder of every
// statistics window) with the further condition <dateColumn> < the day after the end date, or that
// day given to the source (BalanceSetup::endInSource), the date bound as a value. Key dimensions
// shown in a stock table's spelling (BalanceSetup::stockSpelled) are spelled after the grouping,
// on the grouped rows only, which are then ordered by the dimensions; that statement groups rows
// already grouped and is read through Connection::queryHashed.
// The book balance (BalanceSetup::book): one row, each kind's sum of totalWeight over its live,
// saved headers dated before the day after the end date (empty when it has none), and the total:
// the kinds added or taken away as their sign says, a kind without rows counting 0. Choosing it
// hides the grouping panel and leaves btnExe under the date controls; "库存详情" shows the panel
// again and runs the statistics.
//
// Opening: the report type "Day report", the day picker at the server's date, the years 2000 to
// the server's year (the server's chosen), the months 1 to 12 (the server's chosen), the end date
// from the picker, the first run, then the user's deny-list.
//
// The printout (print): the grid under a title of two lines, the stem of the run's report type
// and its date, separated by a carriage return: day "<stem>\r<the run's date in words>", month
// "<stem>\r<Y>年<M>月份", year "<stem>\r<Y>年度" — always those of the run the grid shows, not of
// a page or date chosen since.
#include "client/forms/StatsForm.h"

#include <QDate>
#include <QMap>

class QComboBox;
class QLabel;
class QTabBar;

namespace orvo::database::stock {
struct StockShape;
}

namespace orvo::client {

// A kind of document header the book balance sums (totalWeight of valid, live headers by madeDate).
struct BalanceBook {
    QString table;  // "sto_In"
    QString alias;  // "入库总重(t)"
    int sign = 1;   // +1 adds to the total, -1 takes away
};

struct BalanceSetup {
    // The statistics: form name, caption, dimensions, measures, source and condition (no dateColumn:
    // the range is the end date's).
    StatsSetup stats;
    // The range: the condition <dateColumn> < the day after the end date; or, with endInSource, the
    // one placeholder of stats.source bound to that day (a source that tests the date and sums the
    // movements itself, so that far fewer rows reach the grouping).
    QString dateColumn;  // "view_IngotInfo.madeDate"
    bool endInSource = false;
    // Key dimensions shown in the spelling of the stock table of `stock`: dimension key -> the
    // table's key column. The source gives such a key as its lines store it; the run groups the
    // source's rows first and looks the spellings up for the grouped rows only.
    const database::stock::StockShape* stock = nullptr;
    QMap<QString, QString> stockSpelled;
    // The book balance, the second view; empty: none.
    QList<BalanceBook> book;
    QString bookTotalAlias;  // "合计重量(t)"
    // The first lines of the printed titles: day, month, year ("型材库存日结存报表" ...).
    QString dayTitle, monthTitle, yearTitle;
    QString groupHeading = QStringLiteral("分组选项");  // over the check boxes
    QString runCaption = QStringLiteral("执行统计");    // btnExe
};

class BalanceForm : public StatsForm {
    Q_OBJECT
public:
    enum class Report { Day, Month, Year };

    explicit BalanceForm(BalanceSetup setup, QWidget* parent = nullptr);
    ~BalanceForm() override;

    // The opening (see above). Call once after construction.
    void load();

    QDate endDate() const { return m_endDate; }
    // "Day report", "Month report" or "Year report".
    QString rptType() const;
    Report report() const { return m_report; }
    // Switches to the page "dayExists", "monthExists" or "yearExists" (as the page bar does); another
    // name changes nothing.
    void showPage(const QString& page);
    // The printed title as print gives it now (see above).
    QString printTitle() const override;

    QComboBox* yearList() const { return combYear; }
    QComboBox* monthList() const { return combMonth; }
    controls::DateEditor* dayPicker() const { return combDay; }
    QTabBar* pageBar() const { return m_pages; }

    // The statements a run reads (the statistics and the book balance) for an end date.
    StatsQuery detailQuery(const QDate& end) const;
    static StatsQuery bookQuery(const BalanceSetup& setup, const QDate& end);
    const BalanceSetup& balanceSetup() const { return m_balance; }

protected:
    bool beforeOpen() override;
    StatsQuery currentQuery() const override;
    StatsQuery secondQuery() const override;
    void showViewControls(bool second) override;
    void afterRun(bool second) override;

private:
    void setReport(Report report);
    void onYear();
    void onMonth();
    void setEndDate(const QDate& d);
    QDate monthEnd() const;

    BalanceSetup m_balance;
    Report m_report = Report::Day;
    QDate m_endDate;
    // What the run the grid shows was made for (its title).
    Report m_runReport = Report::Day;
    QDate m_runDate;
    QString m_runYear, m_runMonth;

    QWidget* Frame1 = nullptr;
    QTabBar* m_pages = nullptr;
    QComboBox* combYear = nullptr;
    QComboBox* combMonth = nullptr;
    controls::DateEditor* combDay = nullptr;
    QLabel* labYear = nullptr;
    QLabel* labMonth = nullptr;
    QLabel* labDay = nullptr;
    bool m_filling = false;  // the lists are being filled: their changes set no end date
};

}  // namespace orvo::client
