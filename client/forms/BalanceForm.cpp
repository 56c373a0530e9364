/*
 * Turns the choice of a day, month or year into one end date and runs the balance statements up to
 * it. The date controls and the page bar lead to setEndDate(), which stores m_endDate;
 * currentQuery() and secondQuery() read it when StatsForm runs. afterRun() then copies the report
 * type and dates into the m_run members, from which printTitle() works. beforeOpen() has to fill
 * the lists and set the end date before the first run.
 */
#include "client/forms/BalanceForm.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "controls/Editors.h"
#include "database/StockSql.h"
#include "platform/bar/ActionBar.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo::client {

namespace {

// The order must match the Report enum and the tab captions: showPage() casts the index found here
// straight to Report.
constexpr const char* kPages[] = {"dayExists", "monthExists", "yearExists"};

// Adapts the statistics setup before StatsForm sees it. dateColumn is cleared because the range
// comes from the end date, and the second view is offered only when there is a book to sum.
StatsSetup statsOf(BalanceSetup setup) {
    StatsSetup s = std::move(setup.stats);
    s.dateColumn.clear();
    s.pivotKey.clear();
    s.advanceTool = false;
    s.panelBand = QStringLiteral("Band4");
    s.panelCaption = QStringLiteral("结存日期");
    s.panelTool = QStringLiteral("setCondition");
    if (!setup.book.isEmpty())
        s.secondView = StatsSecondView{QStringLiteral("库存详情"), QStringLiteral("库存实际重量"), QString()};
    return s;
}

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void setBold(QLabel* l, bool bold) {
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
}

// Falls back to the client's own date when the server's text can't be parsed, so callers always
// get a valid date.
QDate parseServerDate(const QString& text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? d : QDate::currentDate();
}

}  // namespace

// The base receives an adapted copy of the setup first; only then is the original moved into
// m_balance.
BalanceForm::BalanceForm(BalanceSetup setup, QWidget* parent)
    : StatsForm(statsOf(setup), parent), m_balance(std::move(setup)) {
    grid()->setDefColWidth(900);
    Frame1 = new QWidget;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* layout = new QVBoxLayout(Frame1);
    m_pages = new QTabBar(Frame1);
    m_pages->setObjectName(QStringLiteral("pages"));
    const QString captions[] = {QStringLiteral("日结存"), QStringLiteral("月底结存"),
                                QStringLiteral("年底结存")};
    for (int i = 0; i < 3; ++i) {
        m_pages->addTab(captions[i]);
        m_pages->setTabData(i, QString::fromLatin1(kPages[i]));
    }
    layout->addWidget(m_pages);
    QLabel* title = label(QStringLiteral("结存日期"), "Label3", Frame1);
    setBold(title, true);
    layout->addWidget(title);
    auto* dates = new QGridLayout;
    labYear = label(QStringLiteral("年    份"), "labYear", Frame1);
    combYear = new QComboBox(Frame1);
    combYear->setObjectName(QStringLiteral("combYear"));
    labMonth = label(QStringLiteral("月    份"), "labMonth", Frame1);
    combMonth = new QComboBox(Frame1);
    combMonth->setObjectName(QStringLiteral("combMonth"));
    labDay = label(QStringLiteral("日    期"), "labDay", Frame1);
    combDay = new controls::DateEditor(Frame1);
    combDay->setObjectName(QStringLiteral("combDay"));
    dates->addWidget(labYear, 0, 0);
    dates->addWidget(combYear, 0, 1);
    dates->addWidget(labMonth, 1, 0);
    dates->addWidget(combMonth, 1, 1);
    dates->addWidget(labDay, 2, 0);
    dates->addWidget(combDay, 2, 1);
    layout->addLayout(dates);

    // The grouping panel under the dates, the run button taken out of it so that it stays when the
    // book balance hides the panel.
    if (bar::Tool* tool = bar()->tool(QStringLiteral("Band4"), QStringLiteral("setCondition")))
        tool->setWidget(Frame1);
    QWidget* grouping = panel();
    grouping->setObjectName(QStringLiteral("Picture2"));
    if (auto* groupLabel = grouping->findChild<QLabel*>(QStringLiteral("Label1")))
        groupLabel->setText(m_balance.groupHeading);
    // From here on the button belongs to Frame1, so hiding the grouping panel does not hide it.
    QPushButton* run = runButton();
    run->setText(m_balance.runCaption);
    run->setParent(Frame1);
    grouping->setMinimumHeight(run->y());
    layout->addWidget(grouping);
    grouping->show();
    layout->addWidget(run, 0, Qt::AlignLeft);
    // setParent() hides a widget, so the button must be shown again explicitly.
    run->show();
    layout->addStretch(1);

    // Connected only now: a tab bar selects its first tab as it is added, which would call
    // showPage() before the date controls exist.
    connect(m_pages, &QTabBar::currentChanged, this,
            [this](int index) { showPage(m_pages->tabData(index).toString()); });
    connect(combYear, &QComboBox::currentIndexChanged, this, [this] { onYear(); });
    connect(combMonth, &QComboBox::currentIndexChanged, this, [this] { onMonth(); });
    connect(combDay, &controls::DateEditor::valueChanged, this, [this] {
        if (!m_filling)
            setEndDate(combDay->date());
    });
}

BalanceForm::~BalanceForm() = default;

void BalanceForm::load() {
    StatsForm::load();
    mainClass::checkWarrant(this);
}

bool BalanceForm::beforeOpen() {
    const QDate today = parseServerDate(mainClass::getServerDate());
    {
        // Filling a list changes its current index several times; with the flag set, the handlers
        // ignore these half-filled states.
        const QScopedValueRollback<bool> filling(m_filling, true);
        combDay->setDate(today);
        combYear->clear();
        for (int y = 2000; y <= today.year(); ++y)
            combYear->addItem(QString::number(y));
        combYear->setCurrentIndex(combYear->findText(QString::number(today.year())));
        combMonth->clear();
        for (int m = 1; m <= 12; ++m)
            combMonth->addItem(QString::number(m));
        // Index 0 holds month 1, so February is index 1.
        combMonth->setCurrentIndex(today.month() - 1);
    }
    setReport(Report::Day);
    // Gives printTitle() a date even before the first run has finished.
    m_runDate = m_endDate;
    return true;
}

QString BalanceForm::rptType() const {
    switch (m_report) {
        case Report::Day:
            break;
        case Report::Month:
            return QStringLiteral("Month report");
        case Report::Year:
            return QStringLiteral("Year report");
    }
    return QStringLiteral("Day report");
}

// Serves both the tab bar and calls from code. Names are compared without regard to case, so
// "MONTHEXISTS" selects index 1, the month page.
void BalanceForm::showPage(const QString& page) {
    for (int i = 0; i < 3; ++i) {
        if (page.compare(QLatin1String(kPages[i]), Qt::CaseInsensitive) != 0)
            continue;
        if (m_pages->currentIndex() != i) {
            // Without the blocker, moving the tab would call showPage() again and setReport()
            // would run twice.
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(i);
        }
        setReport(Report(i));
        return;
    }
}

// Switches the controls to the report type and derives the end date at once, so values chosen
// earlier on another page count again as soon as their page returns.
void BalanceForm::setReport(Report report) {
    m_report = report;
    combDay->setEnabled(report == Report::Day);
    combMonth->setEnabled(report == Report::Month);
    combYear->setEnabled(report != Report::Day);
    setBold(labDay, report == Report::Day);
    setBold(labMonth, report == Report::Month);
    setBold(labYear, report != Report::Day);
    switch (report) {
        case Report::Day:
            setEndDate(combDay->date());
            break;
        case Report::Month:
            setEndDate(monthEnd());
            break;
        case Report::Year:
            // Takes 1 January of the next year and steps back a day: 2004 gives 2005-01-01, then
            // 2004-12-31.
            setEndDate(QDate(combYear->currentText().toInt() + 1, 1, 1).addDays(-1));
            break;
    }
}

// Goes to the first of the next month and back a day, so month lengths and the turn of the year
// need no special case: 2023 and 12 give 2024-01-01, then 2023-12-31. An empty list reads as 0 and
// yields a null date, which setEndDate() ignores.
QDate BalanceForm::monthEnd() const {
    const QDate first(combYear->currentText().toInt(), combMonth->currentText().toInt(), 1);
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

// The year counts on two pages: alone on the year page, and together with the month on the month
// page. On the day page the end date is left as it is.
void BalanceForm::onYear() {
    if (m_filling)
        return;
    if (m_report == Report::Year)
        setEndDate(QDate(combYear->currentText().toInt() + 1, 1, 1).addDays(-1));
    else if (m_report == Report::Month)
        setEndDate(monthEnd());
}

// Does not test the report type, because setReport() enables the month list on the month page
// only.
void BalanceForm::onMonth() {
    if (!m_filling)
        setEndDate(monthEnd());
}

// An invalid date is dropped and the previous end date stays, so a run never gets a null date from
// here once one is set.
void BalanceForm::setEndDate(const QDate& d) {
    if (d.isValid())
        m_endDate = d;
}

// Builds the statistics statement in one of three forms: the date bound inside the source, the
// same with spellings looked up around the grouped rows, or the date as an ordinary condition on
// dateColumn.
StatsQuery BalanceForm::detailQuery(const QDate& end) const {
    // Sorted into the setup's order, so columns and ordering do not depend on the order of the
    // ticks.
    QList<int> ticked = tickedDimensions();
    std::sort(ticked.begin(), ticked.end());
    // Without a ticked dimension there is no key to spell or order by, and the wrapped form below
    // would end in an empty ORDER BY. The source's placeholder gets the day after the end:
    // 2004-02-29 binds 2004-03-01.
    if (m_balance.endInSource && (!m_balance.stock || ticked.isEmpty()))
        return query(QueryOptions{ticked, true, false, setup().orderByMeasures, {}, {end.addDays(1)}});
    if (m_balance.endInSource) {
        // The grouped rows, each with its group keys, then the spellings of those few rows and
        // their order.
        StatsQuery q = query(QueryOptions{ticked, true, false, false, {}, {end.addDays(1)}, true});
        QStringList columns, joins, order;
        // A dimension without an entry in stockSpelled passes through as grouped; the others get
        // their text from balanceSpelling(). The index in the alias, such as spelling2, keeps
        // several joins apart. Sorting goes by the group key, not by the spelled text.
        for (int i : ticked) {
            const StatsDimension& d = setup().dimensions.at(i);
            const QString value = QStringLiteral("g.") + db::Sql::alias(d.alias);
            const QString key = QStringLiteral("g.") + db::Sql::alias(groupKeyAlias(i));
            const auto spelled = m_balance.stockSpelled.constFind(d.key);
            if (spelled == m_balance.stockSpelled.cend()) {
                columns << db::Sql::as(value, d.alias);
            } else {
                const database::stock::BalanceSpelling s =
                    database::stock::balanceSpelling(DE::cn().engine(), *m_balance.stock, spelled.value(),
                                                     value, key, QStringLiteral("spelling%1").arg(i));
                columns << db::Sql::as(s.value, d.alias);
                if (!s.join.isEmpty())
                    joins << s.join;
            }
            order << key;
        }
        for (const StatsMeasure& m : setup().measures)
            columns << db::Sql::as(QStringLiteral("g.") + db::Sql::alias(m.alias), m.alias);
        // All four parts go into one arg() call, which replaces them in a single pass; chained
        // calls could replace a "%1" occurring inside the inserted SQL. q keeps the inner query's
        // bound values, so the spelling joins must bring no placeholders of their own.
        q.sql = QStringLiteral("SELECT %1 FROM (%2) g %3 ORDER BY %4")
                    .arg(columns.join(QStringLiteral(", ")), q.sql, joins.join(QLatin1Char(' ')),
                         order.join(QStringLiteral(", ")));
        q.regrouped = true;
        return q;
    }
    // The null start day leaves the range open at the beginning: a balance takes in all movements
    // up to the end.
    return query(QueryOptions{ticked, true, false, setup().orderByMeasures,
                              db::Sql::dayRange(m_balance.dateColumn, QDate(), end)});
}

StatsQuery BalanceForm::currentQuery() const {
    return detailQuery(m_endDate);
}

// Writes each kind's subquery twice, once as its own column and once as a term of the total. The
// book must not be empty, otherwise the total has no expression; statsOf() offers the second view
// only in that case.
StatsQuery BalanceForm::bookQuery(const BalanceSetup& setup, const QDate& end) {
    StatsQuery q;
    QStringList columns;
    QString total;
    QVariantList totalParams;
    for (const BalanceBook& b : setup.book) {
        const QString sum =
            QStringLiteral(
                "(SELECT sum(totalWeight) FROM %1 WHERE valid = 1 AND visible = 1 AND madeDate < ?)")
                .arg(b.table);
        columns << db::Sql::as(sum, b.alias);
        // The comparison is "before the next day", so a header made at any hour of the end day
        // still counts.
        q.params << end.addDays(1);
        // A kind without rows counts 0 in the total (its own column stays empty).
        const QString term = QStringLiteral("COALESCE(%1, 0)").arg(sum);
        // A first kind with a negative sign needs a leading minus instead of an operator. Signs +1
        // and -1 give COALESCE(a, 0) - COALESCE(b, 0): with a at 12 and no rows for b, the total
        // is 12.
        if (total.isEmpty())
            total = b.sign < 0 ? QStringLiteral("-") + term : term;
        else
            total += (b.sign < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) + term;
        totalParams << end.addDays(1);
    }
    columns << db::Sql::as(total, setup.bookTotalAlias);
    // The total stands after all the columns, so its values are appended last: two kinds bind four
    // values, one for each placeholder.
    q.params << totalParams;
    q.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    return q;
}

StatsQuery BalanceForm::secondQuery() const {
    return bookQuery(m_balance, m_endDate);
}

void BalanceForm::showViewControls(bool second) {
    panel()->setVisible(!second);
}

// Copies the choices because the controls can change while the grid still shows this run;
// printTitle() must not read them directly.
void BalanceForm::afterRun(bool second) {
    m_runReport = m_report;
    m_runDate = m_endDate;
    m_runYear = combYear->currentText();
    m_runMonth = combMonth->currentText();
    if (!second)
        grid()->setCaption(mainClass::getChineseDate(m_endDate));
}

// Day leaves the switch for the last return. Month and year use the list texts kept by afterRun():
// a month run for 2004 and 2 ends in 2004年2月份.
QString BalanceForm::printTitle() const {
    const QChar cr(13);
    switch (m_runReport) {
        case Report::Day:
            break;
        case Report::Month:
            return m_balance.monthTitle + cr + m_runYear + QStringLiteral("年") + m_runMonth +
                   QStringLiteral("月份");
        case Report::Year:
            return m_balance.yearTitle + cr + m_runYear + QStringLiteral("年度");
    }
    return m_balance.dayTitle + cr + mainClass::getChineseDate(m_runDate);
}

}  // namespace orvo::client
