/*
 * Runs a statistics window described by a StatsSetup: the ticked dimensions and their filters
 * become a grouped SELECT whose rows fill a read-only grid. The constructor builds the bars, grid
 * and filter panel without touching the database; load() then sets the dates, prepares the pick
 * lists and makes the first run. run() takes its statement from currentQuery() or secondQuery()
 * and shows it whole, or through showBlocks() when the leading dimension is indexed. The grid
 * reads m_result, while m_blocks holds the groups still unread, so code that needs the complete
 * result goes through readAll() or result(). The setup's dimensions, m_checks and m_filters share
 * one index.
 */
#include "client/forms/StatsForm.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/filterDataList.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "controls/Editors.h"
#include "platform/core/Text.h"
#include "platform/db/Sql.h"
#include "platform/db/Values.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo::client {

using bar::BandDef;
using bar::BandKind;
using bar::Dock;
using bar::Tool;
using db::Engine;
using formkit::ignoringErrors;
using formkit::px;

namespace {

// --- The filter tests -------------------------------------------------------------------------
// The test of one ticked dimension, or nothing. exact: var::queryFlag.
std::optional<db::Sql::Fragment> filterTest(const StatsDimension& d, QString value, bool exact,
                                            Engine engine) {
    using db::Sql::Fragment;
    // With SubstringOnly, a typed " A1 " becomes "A1" for a substring search but keeps its blanks
    // for an exact one; with Always both modes trim.
    if (d.trim == StatsDimension::Trim::Always || (d.trim == StatsDimension::Trim::SubstringOnly && !exact))
        value = value.trimmed();
    const QString& e = d.filterExpr;
    // A null number counts as 0, so a filter for 0 also finds the rows that hold no number.
    const QString numberExpr = QStringLiteral("coalesce(%1, 0)").arg(e);
    if (exact) {
        // An empty box adds no test in exact mode, though the ticked dimension still groups the
        // result. In substring mode the empty value goes on to the switch below.
        if (value.isEmpty())
            return std::nullopt;
        switch (d.kind) {
            case StatsDimension::Kind::Number:
            case StatsDimension::Kind::Date:
                try {
                    return d.kind == StatsDimension::Kind::Number ? db::Sql::numberEquals(numberExpr, value)
                                                                  : db::Sql::dateEquals(e, value);
                } catch (const db::DbError&) {
                    // A value that is no date fails the run: counting every row under a filter the
                    // user typed would look like its answer. One that is no number adds no test,
                    // unless the window requires a number.
                    if (d.exactNeedsNumber || d.kind == StatsDimension::Kind::Date)
                        throw;
                    // Returning nothing leaves the dimension in the grouping but does not narrow
                    // the rows.
                    return std::nullopt;
                }
            case StatsDimension::Kind::Text:
                break;
        }
        // Reached by text dimensions alone: the number and date cases above have returned or
        // thrown by now.
        switch (d.exact) {
            case StatsDimension::Exact::Pattern:
                return Fragment{db::Sql::ciLike(QStringLiteral("coalesce(%1, '')").arg(e)),
                                {db::Sql::likePattern(value, engine)}};
            // The column loses its leading blanks before the comparison, so a stored "  A1" is
            // found by typing "A1".
            case StatsDimension::Exact::TrimmedEquals:
                return Fragment{db::Sql::ciEquals(QStringLiteral("ltrim(coalesce(%1, ''))").arg(e)), {value}};
            case StatsDimension::Exact::Equals:
                return db::Sql::textEquals(e, value);
        }
    }
    switch (d.kind) {
        case StatsDimension::Kind::Number:
            // Text such as "abc" then drops the test instead of searching the number's digits for
            // letters.
            if (d.containsNeedsNumber && !db::values::parseNumber(value.trimmed()))
                return std::nullopt;
            return db::Sql::numberContains(numberExpr, value, engine);
        case StatsDimension::Kind::Date:
            return db::Sql::dateContains(e, value, engine);
        case StatsDimension::Kind::Text:
            break;
    }
    return db::Sql::textContains(e, value, engine);
}

// The panel rows' order: panelRow where given, the dimension's place otherwise.
QList<int> panelOrder(const QList<StatsDimension>& dims) {
    QList<int> order;
    for (int i = 0; i < dims.size(); ++i)
        order << i;
    // The sort must be stable, because a given panelRow can tie with another dimension's own
    // place. For three dimensions with panelRow -1, -1 and 0 the sort keys are 0, 1 and 0, which
    // gives the order 0, 2, 1.
    std::stable_sort(order.begin(), order.end(), [&dims](int a, int b) {
        const int ra = dims.at(a).panelRow < 0 ? a : dims.at(a).panelRow;
        const int rb = dims.at(b).panelRow < 0 ? b : dims.at(b).panelRow;
        return ra < rb;
    });
    return order;
}

// A filter's drop-down whose list is read when it is first dropped down, not while the window
// opens: a pick list over a large table costs more than the rest of the opening.
class PickCombo : public QComboBox {
public:
    explicit PickCombo(QWidget* parent) : QComboBox(parent) {
        // Every item is one line of text: the list lays out 100,000 names without measuring each.
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setUniformItemSizes(true);
    }
    std::function<void()> fill;  // run once, before the list first shows
    void showPopup() override {
        // The exchange empties fill before the call, so the list is read once: later drop-downs
        // reuse it, and a read that failed is not tried again.
        if (fill)
            std::exchange(fill, nullptr)();
        QComboBox::showPopup();
    }
};

// Falls back to this computer's date when the server's text does not parse, so load() has a valid
// date to work with.
QDate parseServerDate(const QString& text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? d : QDate::currentDate();
}

}  // namespace

// The base class is initialised first, so setup.formName is read before setup is moved away; from
// then on the body has to use m_setup. Nothing is queried here: the bars get named widget slots,
// which buildPanel() and load() fill afterwards.
StatsForm::StatsForm(StatsSetup setup, QWidget* parent)
    : ChildForm(setup.formName, parent), m_setup(std::move(setup)) {
    QList<bar::ToolDef> tools{bar::button(QStringLiteral("print"), QStringLiteral("打印"))};
    tools << m_setup.extraTools;
    if (m_setup.advanceTool)
        tools << bar::separator() << bar::button(QStringLiteral("advance"), QStringLiteral("自定义分析"));
    // A setup without a date column gets neither the date tools nor the editors. Later code
    // therefore tests DateBegin and DateEnd for null.
    const bool dated = !m_setup.dateColumn.isEmpty();
    if (dated)
        tools << bar::separator() << bar::label(QStringLiteral("cap"), m_setup.dateCaption)
              << bar::widget(QStringLiteral("dateBegin"))
              << bar::label(QStringLiteral("cap"), QStringLiteral("到"))
              << bar::widget(QStringLiteral("dateEnd"));
    buildBar({BandDef{QStringLiteral("myBand"), BandKind::Toolbar, QString(), tools, Dock::Top, true},
              BandDef{m_setup.panelBand,
                      BandKind::DockedPane,
                      m_setup.panelCaption,
                      {bar::widget(m_setup.panelTool)},
                      Dock::Left,
                      true},
              BandDef{QStringLiteral("Band2"), BandKind::StatusBar, QString(), {}, Dock::Bottom, true}});
    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &StatsForm::onTool);

    auto* client = new QWidget(this);
    m_clientLayout = new QVBoxLayout(client);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    // Without a second view the two buttons are not created, and inSecondView() and
    // showSecondView() take a null stoFact to mean the detail view.
    if (m_setup.secondView) {
        auto* buttons = new QHBoxLayout;
        auto* group = new QButtonGroup(client);
        stoDetail = new QPushButton(m_setup.secondView->detailCaption, client);
        stoDetail->setObjectName(QStringLiteral("stoDetail"));
        stoFact = new QPushButton(m_setup.secondView->caption, client);
        stoFact->setObjectName(QStringLiteral("stoFact"));
        for (QPushButton* b : {stoDetail, stoFact}) {
            b->setCheckable(true);
            b->setAutoDefault(false);
            // The group is exclusive by default, so checking one button unchecks the other and
            // stoFact alone tells which view is shown.
            group->addButton(b);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        // Checked in code, which emits no clicked signal, so no query runs while the window is
        // still being built.
        stoDetail->setChecked(true);
        connect(stoDetail, &QPushButton::clicked, this, [this] { showSecondView(false); });
        connect(stoFact, &QPushButton::clicked, this, [this] { showSecondView(true); });
        m_clientLayout->addLayout(buttons);
    }
    TDBGrid1 = new grid::DataGrid(client);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setDefColWidth(1200);
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowDelete(false);
    TDBGrid1->setAllowUpdate(false);
    // Product codes, die numbers and names show whole: each column as wide as its longest value.
    TDBGrid1->setFitColumnsToContent(true);
    m_clientLayout->addWidget(TDBGrid1, 1);
    ActiveBar21->setClientWidget(client);
    connect(TDBGrid1, &grid::DataGrid::headClick, this, &StatsForm::sortByColumn);

    if (dated) {
        // Created without a parent; load() hands the editors to their tools on the bar.
        DateBegin = new controls::DateEditor;
        DateBegin->setObjectName(QStringLiteral("DateBegin"));
        DateBegin->setCheckBoxShown(true);
        DateBegin->setMinimumWidth(px(1700));
        DateEnd = new controls::DateEditor;
        DateEnd->setObjectName(QStringLiteral("DateEnd"));
        DateEnd->setCheckBoxShown(true);
        DateEnd->setMinimumWidth(px(1700));
    }
    buildPanel();
}

StatsForm::~StatsForm() = default;

// Builds a check box and a filter box per dimension in the setup's order, then places them by
// panelOrder(). The two orders differ on purpose: the lists follow the dimension index, the
// positions follow the panel row.
void StatsForm::buildPanel() {
    box = new QWidget;
    box->setObjectName(QStringLiteral("box"));
    auto* label1 = new QLabel(QStringLiteral("分组方式"), box);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(px(105), px(105));
    auto* label2 = new QLabel(QStringLiteral("过滤条件"), box);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->move(px(1575), px(105));
    for (int i = 0; i < m_setup.dimensions.size(); ++i) {
        const StatsDimension& d = m_setup.dimensions.at(i);
        auto* check = new QCheckBox(d.caption, box);
        check->setObjectName(d.key);
        check->setChecked(d.ticked);
        // The clicked signal fires on user clicks alone, not on setChecked(), so code that ticks a
        // box has to call setFilterVisible() itself, as load() does for the initial state.
        connect(check, &QCheckBox::clicked, this, &StatsForm::setFilterVisible);
        QWidget* filter = nullptr;
        if (d.listSource) {
            auto* combo = new PickCombo(box);
            // Editable, so that a value can be typed without opening the list, which is still
            // unread at that point; NoInsert keeps Enter from adding the typed text to the list.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            connect(combo->lineEdit(), &QLineEdit::returnPressed, this, &StatsForm::btnExe_Click);
            filter = combo;
        } else {
            auto* edit = new QLineEdit(box);
            edit->setStyleSheet(QStringLiteral("color: blue"));
            connect(edit, &QLineEdit::returnPressed, this, &StatsForm::btnExe_Click);
            filter = edit;
        }
        filter->setObjectName(d.filterName);
        filter->resize(px(1485), filter->sizeHint().height());
        // Both lists grow together, so index i means the same dimension in m_checks, m_filters and
        // m_setup.dimensions. Filters, queries and lookups by key rely on it.
        m_checks << check;
        m_filters << filter;
    }
    const QList<int> order = panelOrder(m_setup.dimensions);
    for (int row = 0; row < order.size(); ++row) {
        // Rows are 420 units apart from 525 down: row 0 sits at px(525) and row 2 at px(1365). The
        // run button below uses the same formula with the row count.
        const int top = px(525 + row * 420);
        m_checks.at(order.at(row))->move(px(105), top);
        m_filters.at(order.at(row))->move(px(1575), top - 2);
    }
    btnExe = new QPushButton(QStringLiteral("执 行"), box);
    btnExe->setObjectName(QStringLiteral("btnExe"));
    btnExe->setDefault(true);
    btnExe->move(px(1575), px(525 + int(order.size()) * 420 + 100));
    connect(btnExe, &QPushButton::clicked, this, &StatsForm::btnExe_Click);
    box->setMinimumSize(px(3200), btnExe->y() + btnExe->sizeHint().height() + px(200));
    if (Tool* group = ActiveBar21->tool(m_setup.panelBand, m_setup.panelTool))
        group->setWidget(box);
}

// The steps build on each other: the dates and the visible filters must be in place before
// btnExe_Click() at the end composes the first statement from them.
void StatsForm::load() {
    // beforeOpen() can refuse the window; it is then unloaded before any list or result is read.
    if (!beforeOpen()) {
        mainClass::unloadForm(this);
        return;
    }
    setWindowTitle(m_setup.caption);
    if (DateBegin && DateEnd) {
        const QDate end = parseServerDate(mainClass::getServerDate());
        DateEnd->setDate(end);
        // The range starts as the current month so far: a server date on the 17th gives the 1st to
        // the 17th.
        DateBegin->setDate(QDate(end.year(), end.month(), 1));
        for (Tool* t : ActiveBar21->band(QStringLiteral("myBand"))->tools()) {
            if (t->key().compare(QLatin1String("dateBegin"), Qt::CaseInsensitive) == 0)
                t->setWidget(DateBegin);
            else if (t->key().compare(QLatin1String("dateEnd"), Qt::CaseInsensitive) == 0)
                t->setWidget(DateEnd);
        }
        // Empty editors make dateBegin() and dateEnd() return invalid dates, so the first run gets
        // no bounds from them.
        if (m_setup.datesStartEmpty) {
            DateBegin->setEmptyDate(true);
            DateEnd->setEmptyDate(true);
        }
    }
    setFilterVisible();
    setFilterList();
    btnExe_Click();
}

// Hiding a filter keeps its text, which applies again once the dimension is ticked. While hidden
// it has no effect on the detail run, which looks at ticked dimensions alone.
void StatsForm::setFilterVisible() {
    for (int i = 0; i < m_checks.size(); ++i)
        m_filters.at(i)->setVisible(m_checks.at(i)->isChecked());
}

// Reads nothing yet: it only gives each pick-list combo the function that showPopup() runs on the
// first drop-down.
void StatsForm::setFilterList() {
    for (int i = 0; i < m_setup.dimensions.size(); ++i) {
        const StatsDimension& d = m_setup.dimensions.at(i);
        // PickCombo has no Q_OBJECT macro, so qobject_cast cannot be used for it. A plain line
        // edit gives null here and is skipped.
        auto* combo = dynamic_cast<PickCombo*>(m_filters.at(i));
        if (!combo || !d.listSource)
            continue;
        // The dimension is captured by value, so the function owns its getter and field name and
        // does not refer to the loop's variables when it runs later.
        combo->fill = [combo, d] {
            // The getters report their own failures and give an empty list.
            ignoringErrors([&] {
                QAbstractItemModel* model = nullptr;
                // A getter of the pick-list module: the list shows its values from the buffer
                // they were read into, without a row or string per name.
                const auto* getter = d.listSource.target<db::Recordset (*)()>();
                // target() finds the getter only if listSource holds a plain function pointer of
                // exactly this type. A lambda gives null and takes the slower path through the
                // recordset below.
                const filterDataList::Source* source = getter ? filterDataList::sourceOf(*getter) : nullptr;
                // The shortcut holds one column, so it serves only a dimension that names that
                // column or names none.
                if (source && (d.listField.isEmpty() ||
                               d.listField.compare(source->column, Qt::CaseInsensitive) == 0)) {
                    model = new filterDataList::PickTextsModel(filterDataList::pickTexts(*source), combo);
                } else {
                    const db::Recordset rows = d.listSource();
                    const int field = d.listField.isEmpty() ? 0 : rows.fieldIndex(d.listField);
                    QStringList items;
                    // A field name the recordset does not have gives an empty list.
                    if (field >= 0)
                        for (const QVariantList& row : rows.visibleRows())
                            items << formkit::cellText(row.value(field));
                    model = new QStringListModel(items, combo);
                }
                // Replacing the model and clearing the index change the edit text, so what the
                // user typed is saved first and put back last. Signals stay blocked meanwhile, so
                // listeners on the combo do not see the text come and go.
                const QString typed = combo->currentText();
                const QSignalBlocker block(combo);
                // One list model of the texts: no item object per name (the old model, the
                // combo's own, goes with it).
                combo->setModel(model);
                combo->setCurrentIndex(-1);
                combo->setEditText(typed);
            });
        };
    }
}

QString StatsForm::valueOf(int index) const {
    // value() gives null for an index out of range; both casts then fail and the result is an
    // empty text.
    QWidget* w = m_filters.value(index);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return {};
}

QCheckBox* StatsForm::checkBox(const QString& key) const {
    for (QCheckBox* c : m_checks)
        if (c->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QWidget* StatsForm::filter(const QString& key) const {
    for (int i = 0; i < m_setup.dimensions.size(); ++i)
        if (m_setup.dimensions.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return m_filters.at(i);
    return nullptr;
}

// An unknown key gives a null widget, which both casts turn into no action. The text is set even
// if the dimension is not ticked, and then waits for the tick.
void StatsForm::setFilterText(const QString& key, const QString& text) {
    QWidget* w = filter(key);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
}

QString StatsForm::filterText(const QString& key) const {
    for (int i = 0; i < m_setup.dimensions.size(); ++i)
        if (m_setup.dimensions.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return valueOf(i);
    return {};
}

// The indexes come out ascending, in the setup's order and not the panel's. That order decides the
// column order and which dimension leads the grouping.
QList<int> StatsForm::tickedDimensions() const {
    QList<int> ticked;
    for (int i = 0; i < m_checks.size(); ++i)
        if (m_checks.at(i)->isChecked())
            ticked << i;
    return ticked;
}

// An invalid date stands for no bound: the setup has no dates, or the editor is set to empty.
QDate StatsForm::dateBegin() const {
    return DateBegin && !DateBegin->isEmptyDate() ? DateBegin->date() : QDate();
}

QDate StatsForm::dateEnd() const {
    return DateEnd && !DateEnd->isEmptyDate() ? DateEnd->date() : QDate();
}

namespace {

// The statement of a statistics setup: the dimensions given (in the setup's order), the measures, the
// source, the condition, the filter test of each dimension that has one, the range; grouped and
// ordered by the dimensions when there are any.
StatsQuery compose(const StatsSetup& setup, QList<int> dims,
                   const std::function<std::optional<db::Sql::Fragment>(int)>& test,
                   const db::Sql::Fragment& range, bool orderByMeasures, const db::Sql::Fragment& extra = {},
                   bool grouped = true, const QVariantList& sourceValues = {}, bool keyed = false) {
    // Duplicates are dropped and the setup's order restored: {2, 0, 2} becomes {0, 2}.
    std::sort(dims.begin(), dims.end());
    dims.erase(std::unique(dims.begin(), dims.end()), dims.end());
    QStringList select, groups;
    // The setup's condition is joined with AND as it stands, so it must be a complete expression,
    // and it brings no bound values of its own.
    QStringList conditions{setup.condition};
    StatsQuery q;
    // The source stands before every condition.
    q.params = sourceValues;
    for (int i : dims) {
        const StatsDimension& d = setup.dimensions.at(i);
        select << db::Sql::as(d.select, d.alias);
        // The select expression may be display text, so a keyed statement also returns the
        // grouping expression itself, under a name the caller can work out from the dimension's
        // index.
        if (keyed)
            select << db::Sql::as(d.group, StatsForm::groupKeyAlias(i));
        groups << d.group;
        if (test)
            if (std::optional<db::Sql::Fragment> t = test(i)) {
                // The parentheses keep an OR inside one test from escaping the surrounding ANDs.
                conditions << QLatin1Char('(') + t->sql + QLatin1Char(')');
                q.params << t->params;
            }
    }
    QStringList measureAliases;
    for (const StatsMeasure& m : setup.measures) {
        select << db::Sql::as(m.expr, m.alias);
        measureAliases << db::Sql::alias(m.alias);
    }
    for (const db::Sql::Fragment* f : {&range, &extra}) {
        if (f->isEmpty())
            continue;
        conditions << f->sql;
        q.params << f->params;
    }
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QLatin1Char(' ') + setup.source +
            QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QString tail;
    // With no dimensions neither branch applies, and the statement ends after its conditions,
    // without GROUP BY or ORDER BY.
    if (keyed && grouped && !groups.isEmpty()) {
        // A keyed statement's groups are wrapped and ordered by the caller.
        tail = QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        q.sql += tail;
    } else if (!groups.isEmpty()) {
        QStringList order = groups;
        // Grouped, no two rows share their dimensions, so measures would never decide the order;
        // written all the same, they cost a second sort of every group on SQLite.
        if (orderByMeasures && !grouped)
            order << measureAliases;
        if (grouped)
            tail += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        tail += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        q.sql += tail;
    }
    // The parts a block of the groups is read by; every value bound stands in the source and the
    // conditions, which a block's statement repeats.
    const QString columns = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QLatin1Char(' ');
    // Reading in blocks needs a grouped statement whose first dimension is indexed. A placeholder
    // among the columns rules it out, because narrowed() repeats q.params once per copy of q.from
    // and has no place for values bound ahead of it. Where this fails, lead stays empty and run()
    // reads the whole result at once.
    if (grouped && !keyed && !dims.isEmpty() && setup.dimensions.at(dims.first()).indexed &&
        !columns.contains(QLatin1Char('?'))) {
        // The lead is also the first ORDER BY term, so blocks taken in ascending key order, joined
        // end to end, give the same order as the full statement.
        q.lead = groups.first();
        q.select = columns;
        // The conditions are closed in parentheses so that keys() and narrowed() can append
        // further ANDs that apply to the whole of them.
        q.from = setup.source + QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(" AND ")) +
                 QLatin1Char(')');
        q.tail = tail;
    }
    return q;
}

// The distinct first keys first..first+count-1 of a grouped statement's groups, nulls left out,
// as the column k (its placeholders are those of q.from).
QString keys(const StatsQuery& q, qint64 first, qint64 count) {
    // With first = 200 and count = 100 this ends in LIMIT 100 OFFSET 200, the 201st to the 300th
    // distinct key.
    return QStringLiteral("SELECT DISTINCT ") + q.lead + QStringLiteral(" AS k ") + q.from +
           QStringLiteral(" AND ") + q.lead + QStringLiteral(" IS NOT NULL ORDER BY 1 LIMIT ") +
           QString::number(count) + QStringLiteral(" OFFSET ") + QString::number(first);
}

// A block's statement: the grouped statement narrowed by a condition of its own.
StatsQuery narrowed(const StatsQuery& q, const QString& condition, int copies) {
    // copies is how often q.from occurs in the finished statement, the outer one included. Each
    // occurrence has its own placeholders, so two bound values and three copies give six
    // parameters.
    StatsQuery out;
    out.sql = q.select + q.from + QStringLiteral(" AND ") + condition + q.tail;
    for (int i = 0; i < copies; ++i)
        out.params << q.params;
    return out;
}

QList<int> everyDimension(const StatsSetup& setup) {
    QList<int> all;
    for (int i = 0; i < setup.dimensions.size(); ++i)
        all << i;
    return all;
}

}  // namespace

// Turns the options into the parts compose() joins. The filter test reads the panel's widgets when
// it is called, so the statement reflects what the boxes hold at this moment.
StatsQuery StatsForm::query(const QueryOptions& options) const {
    const Engine engine = DE::cn().engine();
    std::function<std::optional<db::Sql::Fragment>(int)> test;
    // Left empty when filters are off, and compose() then adds no filter condition. The lambda
    // refers to locals of this method, which is fine because compose() calls it before returning
    // and does not keep it.
    if (options.filters)
        test = [&](int i) {
            return filterTest(m_setup.dimensions.at(i), valueOf(i), var::queryFlag, engine);
        };
    db::Sql::Fragment range;
    if (options.dateRange && !m_setup.dateColumn.isEmpty())
        range = db::Sql::dayRange(m_setup.dateColumn, dateBegin(), dateEnd());
    return compose(m_setup, options.dimensions, test, range, options.orderByMeasures, options.condition, true,
                   options.sourceValues, options.keyed);
}

// Returns bare text with no parameter list, so the range is written as literals instead of
// placeholders.
QString StatsForm::pivotStatement(const StatsSetup& stats, const QDate& first, const QDate& last,
                                  bool orderByMeasures, bool grouped) {
    db::Sql::Fragment range;
    if (!stats.dateColumn.isEmpty())
        range.sql = db::Sql::dayRangeLiteral(stats.dateColumn, first, last);
    if (grouped)
        return compose(stats, everyDimension(stats), {}, range, orderByMeasures).sql;
    // Ungrouped, the statement lists single rows ordered by their dimensions. The measures are
    // cleared on a copy, since they are meant for groups.
    StatsSetup rows = stats;
    rows.measures.clear();
    return compose(rows, everyDimension(rows), {}, range, false, {}, false).sql;
}

// Built from the dimension's index in the setup, not its place among the selected ones: with
// dimensions 1 and 3 selected the names are groupKey1 and groupKey3.
QString StatsForm::groupKeyAlias(int dimension) {
    return QStringLiteral("groupKey%1").arg(dimension);
}

StatsQuery StatsForm::currentQuery() const {
    return query(QueryOptions{tickedDimensions(), true, true, m_setup.orderByMeasures});
}

StatsQuery StatsForm::pivotQuery() const {
    return query(QueryOptions{everyDimension(m_setup), false, true, false});
}

// The blocks of a grouped run's groups (see the header) and which one comes next.
struct StatsForm::GroupBlocks {
    // SQLite goes NullsFirst, Keys, Done; other engines go Keys, NullsLast, Done. Either way the
    // groups arrive in the order the full statement would sort them.
    enum class Step { NullsFirst, Keys, NullsLast, Done };

    GroupBlocks(StatsQuery query, Engine engine)
        : q(std::move(query)),
          nullsFirst(engine == Engine::SQLite),
          step(nullsFirst ? Step::NullsFirst : Step::Keys) {}

    bool done() const { return step == Step::Done; }

    // The next block's groups; a block of no groups ends the keys.
    db::Recordset next() {
        // The step or block number moves on before the read, so a read that throws is not repeated
        // by the next call. An empty recordset does not mean the end, as a null block may hold no
        // groups; callers have to check done().
        switch (step) {
            case Step::NullsFirst:
                step = Step::Keys;
                return read(nulls());
            case Step::Keys: {
                db::Recordset rs = read(keyed(keyBlock++));
                if (rs.recordCount() == 0)
                    step = nullsFirst ? Step::Done : Step::NullsLast;
                return rs;
            }
            case Step::NullsLast:
                step = Step::Done;
                return read(nulls());
            case Step::Done:
                break;
        }
        return {};
    }

    // Every group not read yet, at once and in order (what reading them a block at a time would
    // give): one statement, where the blocks left would each find their keys anew.
    db::Recordset rest() {
        // Marked done before reading, so the groups left are asked for once even if the statement
        // fails.
        const Step was = std::exchange(step, Step::Done);
        switch (was) {
            case Step::NullsFirst:
                return read(q);
            case Step::Keys: {
                // No keys are read yet. On SQLite the null groups are already out, so they are
                // excluded here; elsewhere nothing has been read and the full statement serves.
                if (keyBlock == 0)
                    return read(nullsFirst ? narrowed(q, q.lead + QStringLiteral(" IS NOT NULL"), 1) : q);
                // Finds the last key already read as the largest of the first keyBlock *
                // kBlockKeys distinct keys, then takes everything above it. After three blocks the
                // inner query therefore covers three blocks' worth of keys.
                QString after = q.lead + QStringLiteral(" > (SELECT max(k) FROM (") +
                                keys(q, 0, keyBlock * kBlockKeys) + QStringLiteral(") block_keys)");
                // A comparison with null is never true, so engines that sort nulls last need them
                // added explicitly. The brackets keep the OR inside the AND that narrowed() puts
                // in front.
                if (!nullsFirst)
                    after = QLatin1Char('(') + after + QStringLiteral(" OR ") + q.lead +
                            QStringLiteral(" IS NULL)");
                // Two copies: the outer statement and the key query inside the condition.
                return read(narrowed(q, after, 2));
            }
            case Step::NullsLast:
                return read(blockQuery(q, -1));
            case Step::Done:
                break;
        }
        return {};
    }

private:
    static db::Recordset read(const StatsQuery& block) { return DE::cn().query(block.sql, block.params); }
    StatsQuery nulls() const { return blockQuery(q, -1); }
    StatsQuery keyed(qint64 block) const { return blockQuery(q, block); }

    StatsQuery q;
    bool nullsFirst;  // where the engine sorts nulls: SQLite first, PostgreSQL last
    // Must stay declared after nullsFirst: members are initialised in declaration order, and the
    // constructor derives step from nullsFirst.
    Step step;
    // The number of the next block of keys, which is also how many blocks were asked for so far;
    // rest() relies on that second meaning.
    qint64 keyBlock = 0;
};

// A negative block stands for the groups with a null first key. Block 2 covers the kBlockKeys
// distinct keys after the first 2 * kBlockKeys.
StatsQuery StatsForm::blockQuery(const StatsQuery& q, qint64 block) {
    if (block < 0)
        return narrowed(q, q.lead + QStringLiteral(" IS NULL"), 1);
    // The groups whose first key lies between the first and the last of the block's distinct
    // keys: a range the index on the key serves, the keys themselves never leaving the database
    // (a date or a number read back and bound again might not compare equal).
    const QString inBlock = keys(q, block * kBlockKeys, kBlockKeys);
    // Past the last key the inner queries are empty, min and max are null, and BETWEEN matches
    // nothing; that empty block is how next() learns the keys are used up. The three copies are
    // the outer statement, the min query and the max query.
    return narrowed(q,
                    q.lead + QStringLiteral(" BETWEEN (SELECT min(k) FROM (") + inBlock +
                        QStringLiteral(") block_keys) AND (SELECT max(k) FROM (") + inBlock +
                        QStringLiteral(") block_keys)"),
                    3);
}

void StatsForm::showBlocks(const StatsQuery& q) {
    auto blocks = std::make_shared<GroupBlocks>(q, DE::cn().engine());
    // At least a block's worth of groups, unless there are fewer: SQLite's block of null keys
    // comes first and may hold few or none. The first block that holds groups gives the columns.
    db::Recordset rs = blocks->next();
    // The count is of groups, not keys: with several dimensions one key can bring many groups, so
    // a single block of keys may already be enough.
    while (!blocks->done() && rs.recordCount() < kBlockKeys) {
        db::Recordset more = blocks->next();
        if (rs.recordCount() == 0)
            rs = std::move(more);
        else
            for (QVariantList& row : more.visibleRows())
                rs.appendRaw(std::move(row));
    }
    if (rs.recordCount() > 0)
        rs.moveFirst();
    // Has to come before m_blocks is set, because showRecordset() resets m_blocks to drop what an
    // earlier run left unread.
    showRecordset(std::move(rs));
    if (blocks->done())
        return;
    m_blocks = std::move(blocks);
    // The model calls this for further rows. It skips blocks without groups, since an empty list
    // is the answer for no more rows.
    TDBGrid1->model()->setMoreRows([this]() -> QList<QVariantList> {
        while (hasMoreGroups()) {
            try {
                db::Recordset rs = m_blocks->next();
                if (rs.recordCount() > 0)
                    return rs.visibleRows();
            } catch (const std::exception& e) {
                // Dropping the blocks ends the loop and stops further reads, while the rows
                // already shown stay. The error is reported here because the call comes from the
                // grid's model, outside the try block in run().
                m_blocks.reset();
                mainClass::showError(e, QStringLiteral("btnExe_Click"));
            }
        }
        m_blocks.reset();
        return {};
    });
}

// True means that steps remain, not that groups do: the block of keys that turns out empty is
// found only by reading it.
bool StatsForm::hasMoreGroups() const {
    return m_blocks && !m_blocks->done();
}

// Appends the groups still unread to the grid's model with a single statement, and does nothing
// when there are none. A failure is shown here and not thrown, so the caller carries on with the
// rows read so far.
void StatsForm::readAll() {
    if (!hasMoreGroups())
        return;
    formkit::WaitCursor wait;
    // The blocks are taken out and the callback removed before the append, so the model cannot ask
    // for the same groups while they are being added.
    const std::shared_ptr<GroupBlocks> blocks = std::exchange(m_blocks, nullptr);
    TDBGrid1->model()->setMoreRows(nullptr);
    try {
        TDBGrid1->model()->appendRows(blocks->rest().visibleRows());
    } catch (const std::exception& e) {
        wait.restore();
        mainClass::showError(e, QStringLiteral("btnExe_Click"));
    }
}

// Completes the result first, so a caller sees every group and not just those scrolled into view.
// The reference is to the form's own recordset, whose contents the next run replaces.
db::Recordset& StatsForm::result() {
    readAll();
    return m_result;
}

void StatsForm::btnExe_Click() {
    run(inSecondView());
}

// Runs the detail or the second statement and shows it. A failure before the new rows are shown
// leaves the previous result in the grid.
void StatsForm::run(bool second) {
    // A ticked filter holding a control character is refused before anything runs: no stored text
    // holds one, and PostgreSQL takes no NUL in a statement.
    if (!second)
        for (int i : tickedDimensions())
            if (orvo::core::hasControlCharacters(valueOf(i))) {
                orvo::ui::Messages::show(m_checks.at(i)->text() + QStringLiteral("不能含有控制字符!"),
                                         orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(), 0,
                                         this);
                return;
            }
    formkit::WaitCursor wait;
    try {
        const StatsQuery q = second ? secondQuery() : currentQuery();
        // A lead marks a statement that can be read in blocks; secondQuery() sets none, so the
        // second view is read whole.
        if (!q.lead.isEmpty()) {
            showBlocks(q);
        } else {
            db::Recordset rs =
                q.regrouped ? DE::cn().queryHashed(q.sql, q.params) : DE::cn().query(q.sql, q.params);
            if (rs.recordCount() > 0)
                rs.moveFirst();
            showRecordset(std::move(rs));
        }
        // Reached only when the query succeeded, and inside the try, so an error it throws is
        // reported like one from the query.
        afterRun(second);
    } catch (const std::exception& e) {
        // The normal cursor comes back before the message box opens.
        wait.restore();
        mainClass::showError(e, second ? QStringLiteral("stoFactClick") : QStringLiteral("btnExe_Click"));
    }
}

// The grid holds a pointer to m_result, so it is detached while the contents are replaced and
// attached again afterwards. Unread blocks of the previous run are dropped first, or they would be
// added to the new result.
void StatsForm::showRecordset(db::Recordset rs) {
    m_blocks.reset();
    TDBGrid1->setDataSource(nullptr);
    m_result = std::move(rs);
    TDBGrid1->setDataSource(&m_result);
}

bool StatsForm::inSecondView() const {
    return stoFact && stoFact->isChecked();
}

// Can also be called from code: setChecked() emits no clicked signal, so it does not lead back
// here. The view's controls are switched before the run.
void StatsForm::showSecondView(bool second) {
    if (!stoFact)
        return;
    (second ? stoFact : stoDetail)->setChecked(true);
    showViewControls(second);
    run(second);
}

// The second view's statement takes no filters, so the panel is hidden and its run button
// disabled.
void StatsForm::showViewControls(bool second) {
    if (bar::Band* band = ActiveBar21->band(m_setup.panelBand))
        band->setVisible(!second);
    btnExe->setEnabled(!second);
}

// The statement is fixed text with no parameters; without a second view the query stays empty.
StatsQuery StatsForm::secondQuery() const {
    StatsQuery q;
    if (m_setup.secondView)
        q.sql = m_setup.secondView->statement;
    return q;
}

void StatsForm::sortByColumn(int column) {
    // There is nothing to sort for an unknown column or before a first result has been opened.
    const grid::Column* c = TDBGrid1->column(column);
    if (!c || !m_result.isOpen())
        return;
    try {
        // The sort orders every group, not only those read.
        readAll();
        // The next sort is worked out from the current one and the clicked field, so repeated
        // clicks on a heading can step through its sort states.
        m_result.setSort(formkit::nextSort(m_result.sort(), c->dataField));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QString());
        return;
    }
    TDBGrid1->refresh();
}

// The printout is made from the grid, so the groups not yet read have to be in it first.
void StatsForm::doPrint() {
    readAll();
    AutoReport::printGrid(TDBGrid1, printTitle());
}

QString StatsForm::printTitle() const {
    return m_setup.printTitle.isEmpty() ? m_setup.caption : m_setup.printTitle;
}

// Does nothing when the setup names no pivot window or that window is not registered.
void StatsForm::showAnaly() {
    if (m_setup.pivotKey.isEmpty() || !FormFactory::isRegistered(m_setup.pivotKey))
        return;
    if (QWidget* w = FormFactory::open(m_setup.pivotKey))
        w->setFocus();
}

// Keys are compared without case, and the two built-in ones come first, so an extra tool called
// "print" would not reach extraTool(). Extra tools are passed on in the setup's spelling, which an
// override can compare exactly.
void StatsForm::onTool(Tool* tool) {
    const QString key = tool->key();
    if (key.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        doPrint();
    else if (key.compare(QLatin1String("advance"), Qt::CaseInsensitive) == 0)
        showAnaly();
    else
        for (const bar::ToolDef& extra : m_setup.extraTools)
            if (extra.key.compare(key, Qt::CaseInsensitive) == 0)
                extraTool(extra.key);
}

// Enter reruns whichever view is shown, including the second one, where btnExe itself is disabled.
void StatsForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnExe_Click();
        return;
    }
    ChildForm::keyPressEvent(event);
}

}  // namespace orvo::client
