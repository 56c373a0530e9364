#include "client/forms/ListForm.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassServer.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/querySet.h"
#include "client/core/var.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "database/StockChange.h"
#include "platform/db/Values.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

#include <cmath>

namespace orvo::client {

ListColumn dayColumn(const QString& key, int width) {
    return ListColumn(key, {}, width, [key](const db::Recordset& rs) {
        const QVariant v = rs.value(key);
        return v.isNull() ? QStringLiteral("--") : mainClass::formatDate(v);
    });
}

using bar::BandDef;
using bar::BandKind;
using bar::Dock;
using bar::Tool;
using bar::ToolDef;
using formkit::ignoringErrors;
using formkit::px;

namespace {

const QString kFunctionBand = QStringLiteral("functionBand");
const QString kMenuBand = QStringLiteral("mnuBand");
const QString kBottomBand = QStringLiteral("bottomBand");
const QString kQueryBand = QStringLiteral("winElement");
const QStringList kRowTools = {QStringLiteral("modify"), QStringLiteral("del"), QStringLiteral("detail"),
                               QStringLiteral("print")};
const QStringList kNavTools = {QStringLiteral("first"), QStringLiteral("pre"), QStringLiteral("next"),
                               QStringLiteral("last")};

// The list view asks for room for every column and a page of rows (at most twenty), so that a list
// window opens showing its whole width and its page line; the main window caps it at its work area.
class PageListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int rows = qBound(5, var::pageSize, 20);
        const int rowHeight = fontMetrics().height() + 4;
        return {header()->length() + frame + bar,
                header()->sizeHint().height() + rows * rowHeight + frame + bar};
    }
};

bool sameKey(const QString& a, const QLatin1String& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

ListForm::ListForm(ListSetup setup, QWidget* parent)
    : ChildForm(setup.formName, parent), m_setup(std::move(setup)) {
    List = new PageListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setAllColumnsShowFocus(true);
    List->viewport()->installEventFilter(this);
    List->installEventFilter(this);
    QStringList headings;
    for (const ListColumn& c : m_setup.columns)
        headings << (c.caption.isEmpty() ? c.key : c.caption);
    List->setColumnCount(int(headings.size()));
    List->setHeaderLabels(headings);
    for (int i = 0; i < m_setup.columns.size(); ++i)
        List->setColumnWidth(i, px(m_setup.columns.at(i).width));
    List->header()->setSectionsClickable(true);
    List->header()->setStretchLastSection(false);
    connect(List->header(), &QHeaderView::sectionClicked, this, &ListForm::sortByColumn);

    buildBands();
    if (!m_setup.queryCaption.isEmpty())
        if (bar::Band* pane = ActiveBar21->band(kQueryBand))
            pane->setCaption(m_setup.queryCaption);
    ActiveBar21->setClientWidget(List);

    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &ListForm::onTool);
    connect(ActiveBar21, &bar::ActionBar::comboChange, this, [this](Tool* tool) {
        if (sameKey(tool->key(), QLatin1String("page"))) {
            if (tool->text() != QString::number(CurrentPage))
                jumpPage();
        } else if (tool->key().compare(m_setup.statusKey, Qt::CaseInsensitive) == 0) {
            chooseStatus(tool->text());
        }
    });
    connect(ActiveBar21, &bar::ActionBar::bandClose, this, [this](bar::Band* band) {
        if (band->name().compare(kQueryBand, Qt::CaseInsensitive) == 0)
            ActiveBar21->setChecked(QStringLiteral("query"), false, {kFunctionBand, kMenuBand});
    });
    if (Tool* page = ActiveBar21->tool(kBottomBand, QStringLiteral("page")); page && page->comboBox()) {
        page->comboBox()->setInsertPolicy(QComboBox::NoInsert);
        if (QLineEdit* edit = page->comboBox()->lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, &ListForm::jumpPage);
    }
}

ListForm::~ListForm() {
    // The bar outlives this part of the window while the widget tree is taken down, and its tools
    // may still signal then (a combo losing its items): nothing of the list may answer.
    if (ActiveBar21)
        ActiveBar21->disconnect(this);
    if (m_printerWindow)
        m_printerWindow->deleteLater();
}

void ListForm::buildBands() {
    auto caption = [this](const char* key, const char* fallback) {
        return m_setup.toolCaptions.value(QLatin1String(key), QString::fromUtf8(fallback));
    };
    const bool hasQuery = !m_setup.queryCaption.isEmpty();

    QList<ToolDef> function{bar::button(QStringLiteral("add"), caption("add", "新增")),
                            bar::button(QStringLiteral("modify"), caption("modify", "修改")),
                            bar::button(QStringLiteral("del"), caption("del", "删除"))};
    if (m_setup.detailTool)
        function << bar::button(QStringLiteral("detail"), caption("detail", "详情"));
    function << bar::separator();
    if (hasQuery)
        function << bar::check(QStringLiteral("query"), caption("query", "查询"), true);
    function << bar::button(QStringLiteral("list"), caption("list", "列表"), QStringLiteral("列出所有记录"));
    if (m_setup.printTool)
        function << bar::separator() << bar::button(QStringLiteral("print"), caption("print", "打印"));
    function << m_setup.extraTools;
    if (!m_setup.statuses.isEmpty()) {
        QStringList items;
        for (const ListStatus& s : m_setup.statuses)
            items << s.text;
        function << bar::separator() << bar::combo(m_setup.statusKey, m_setup.statusCaption, items, false);
    }

    QList<ToolDef> menu{bar::button(QStringLiteral("add"), QStringLiteral("新增(&N)")), bar::separator(),
                        bar::button(QStringLiteral("modify"), QStringLiteral("修改(&M)")),
                        bar::button(QStringLiteral("del"), QStringLiteral("删除(&D)"))};
    if (m_setup.detailTool)
        menu << bar::button(QStringLiteral("detail"), QStringLiteral("详情(&T)"));
    if (hasQuery)
        menu << bar::check(QStringLiteral("query"), QStringLiteral("查询(&Q)"), false);
    menu << bar::button(QStringLiteral("list"), QStringLiteral("列表")) << bar::separator()
         << bar::button(QStringLiteral("first"), QStringLiteral("首页"))
         << bar::button(QStringLiteral("pre"), QStringLiteral("前页"))
         << bar::button(QStringLiteral("next"), QStringLiteral("后页"))
         << bar::button(QStringLiteral("last"), QStringLiteral("末页"));
    if (m_setup.printTool)
        menu << bar::separator() << bar::button(QStringLiteral("print"), QStringLiteral("打印"));
    menu << m_setup.extraTools;

    QList<BandDef> bands{
        BandDef{kFunctionBand, BandKind::Toolbar, m_setup.toolbarCaption, function, Dock::Top, true},
        BandDef{kMenuBand, BandKind::Popup, QString(), menu, Dock::Top, true},
        BandDef{kBottomBand,
                BandKind::StatusBar,
                QString(),
                {bar::statusText(QStringLiteral("remark")), bar::separator(),
                 bar::button(QStringLiteral("first"), QStringLiteral("首页")),
                 bar::button(QStringLiteral("pre"), QStringLiteral("前页")),
                 bar::button(QStringLiteral("next"), QStringLiteral("后页")),
                 bar::button(QStringLiteral("last"), QStringLiteral("末页")), bar::separator(),
                 bar::numberCombo(QStringLiteral("page"), QStringLiteral("当前页")),
                 bar::button(QStringLiteral("jump"), QStringLiteral("跳转"))},
                Dock::Bottom,
                true}};
    if (hasQuery)
        bands << BandDef{kQueryBand, BandKind::DockedPane,
                         QString(),  {bar::widget(QStringLiteral("winQuery"))},
                         Dock::Left, true};
    buildBar(bands);
}

void ListForm::buildQueryPanel() {
    queryFilter = new QWidget;
    queryFilter->setObjectName(QStringLiteral("queryFilter"));
    queryFilter->resize(px(3585), px(2115));
    queryFilter->setMinimumWidth(px(3585));
    queryFilter->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("关键字 "), queryFilter);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("关键字"));
    Label1->setGeometry(px(105), px(210), px(630), px(180));
    keyWord = new QLineEdit(queryFilter);
    keyWord->setObjectName(QStringLiteral("keyWord"));
    keyWord->setGeometry(px(780), px(210), px(2028), px(264));
    btnQuery = new QPushButton(QStringLiteral("执行查询(&Q)"), queryFilter);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setGeometry(px(105), px(600), px(1350), px(300));
    advCheck = new QCheckBox(QStringLiteral("高级选项(&V)>>>"), queryFilter);
    advCheck->setObjectName(QStringLiteral("advCheck"));
    advCheck->setGeometry(px(105), px(975), px(3375), px(300));
    SuperList1 = new controls::SuperList(queryFilter);
    SuperList1->setObjectName(QStringLiteral("SuperList1"));
    SuperList1->setGeometry(px(420), px(1470), px(2415), px(1455));
    connect(btnQuery, &QPushButton::clicked, this, &ListForm::doQuery);
    connect(advCheck, &QCheckBox::toggled, this, [this](bool on) {
        keyWord->setEnabled(!on);
        SuperList1->setVisible(on);
    });
    connect(keyWord, &QLineEdit::returnPressed, this, &ListForm::doQuery);
    if (Tool* host = ActiveBar21->tool(kQueryBand, QStringLiteral("winQuery")))
        host->setWidget(queryFilter);
}

void ListForm::ensureQueryPanel() {
    if (queryFilter || m_setup.queryCaption.isEmpty())
        return;
    buildQueryPanel();
    ignoringErrors([&] { querySet::setQueryList(SuperList1, m_openingColumns, advCheck); });
    layoutQueryPanel();
}

QLineEdit* ListForm::keyWordBox() const {
    const_cast<ListForm*>(this)->ensureQueryPanel();
    return keyWord;
}

QPushButton* ListForm::queryButton() const {
    const_cast<ListForm*>(this)->ensureQueryPanel();
    return btnQuery;
}

QCheckBox* ListForm::advancedBox() const {
    const_cast<ListForm*>(this)->ensureQueryPanel();
    return advCheck;
}

controls::SuperList* ListForm::queryFields() const {
    const_cast<ListForm*>(this)->ensureQueryPanel();
    return SuperList1;
}

QWidget* ListForm::queryPanel() const {
    const_cast<ListForm*>(this)->ensureQueryPanel();
    return queryFilter;
}

void ListForm::layoutQueryPanel() {
    if (!queryFilter)
        return;
    const int w = queryFilter->width();
    const int h = queryFilter->height();
    ignoringErrors([&] { SuperList1->setGeometry(0, SuperList1->y(), w, qMax(0, h - SuperList1->y())); });
    ignoringErrors([&] {
        Label1->setGeometry(px(SuperList1->Margin()), Label1->y(), px(SuperList1->CaptionWidth()),
                            Label1->height());
        Label1->setAlignment((SuperList1->CaptionAlign() == 1   ? Qt::AlignRight
                              : SuperList1->CaptionAlign() == 2 ? Qt::AlignHCenter
                                                                : Qt::AlignLeft) |
                             Qt::AlignVCenter);
    });
    ignoringErrors([&] {
        const int left = Label1->x() + Label1->width() + px(SuperList1->Margin());
        keyWord->setGeometry(left, keyWord->y(), qMax(0, w - left - px(SuperList1->Margin())),
                             keyWord->height());
        keyWord->update();
    });
}

void ListForm::load() {
    setWindowTitle(m_setup.caption);
    OrderBY = m_setup.orderBy;
    OrderDir = m_setup.orderDir;
    if (!m_setup.statuses.isEmpty()) {
        m_status = m_setup.statuses.first().text;
        ignoringErrors([&] {
            if (Tool* combo = ActiveBar21->tool(kFunctionBand, m_setup.statusKey))
                combo->setText(m_status);
        });
    }
    showList(1, false);
    if (!m_setup.queryCaption.isEmpty()) {
        m_openingColumns = db::Recordset(m_rs.fields());
        if (queryFilter) {  // asked for before the opening read
            ignoringErrors([&] { querySet::setQueryList(SuperList1, m_openingColumns, advCheck); });
            layoutQueryPanel();
        }
        toggleQuery();
    }
    mainClass::checkWarrant(this);
}

QString ListForm::buildSQL() const {
    QString sql = QueryeFlag ? m_queryString : m_setup.baseQuery;
    if (const ListStatus* status = currentStatus())
        sql += status->clause;
    return sql;
}

const ListStatus* ListForm::currentStatus() const {
    for (const ListStatus& s : m_setup.statuses)
        if (s.text == m_status)
            return &s;
    return nullptr;
}

namespace {

// A name as written plainly (a column, maybe with its table, maybe quoted): its last part in
// lower case; any other expression: its text without blanks, in lower case.
QString plainName(const QString& expression) {
    static const QRegularExpression dotted(QStringLiteral("^(?:(?:\\w+|\"[^\"]*\")\\.)*(\\w+|\"[^\"]*\")$"));
    const QString text = expression.trimmed();
    const QRegularExpressionMatch m = dotted.match(text);
    if (!m.hasMatch())
        return text.simplified().remove(QLatin1Char(' ')).toLower();
    QString last = m.captured(1);
    if (last.startsWith(QLatin1Char('"')))
        last = last.mid(1, last.size() - 2);
    return last.toLower();
}

}  // namespace

QString ListForm::fromRows(const QString& rows) const {
    return QStringLiteral(" FROM (") + rows + QStringLiteral(") list");
}

db::Sql::Fragment ListForm::conditions() const {
    db::Sql::Fragment f{m_idColumn + QStringLiteral(" <= ?"), {m_lastId}};
    if (!m_search.isEmpty()) {
        f.sql += QStringLiteral(" AND (") + m_search.sql + QLatin1Char(')');
        f.params << m_search.params;
    }
    return f;
}

QString ListForm::orderClause(bool reversed) const {
    // Made again only when what it is made of changed: every read after a save asks for it, and
    // making it parses the rows' statement.
    const bool sortedDesc = m_sort.endsWith(QLatin1String(" DESC"));
    const QString sortKey = sortedDesc ? m_sort.left(m_sort.size() - 5) : m_sort;
    const int field = m_sort.isEmpty() ? -1 : m_rs.fieldIndex(sortKey);
    const bool textSort = field >= 0 && db::isTextType(m_rs.field(field).type);
    const QChar gap(u'\x1f');
    const QString made = m_rows + gap + OrderBY + gap + OrderDir + gap + m_sort + gap + m_idColumn +
                         (textSort ? QString(gap) + QLatin1Char('t') : QString());
    MadeOrder& kept = m_orders[reversed ? 1 : 0];
    if (!kept.of || *kept.of != made) {
        kept.clause = makeOrderClause(reversed, textSort);
        kept.of = made;
    }
    return kept.clause;
}

QString ListForm::makeOrderClause(bool reversed, bool textSort) const {
    QStringList terms;
    // The header sort: text ignoring case and trailing blanks, Null before every value.
    if (!m_sort.isEmpty()) {
        const bool sortedDesc = m_sort.endsWith(QLatin1String(" DESC"));
        const QString key = sortedDesc ? m_sort.left(m_sort.size() - 5) : m_sort;
        const bool desc = sortedDesc != reversed;
        QString column = db::Sql::alias(key);
        if (textSort)
            column = QStringLiteral("lower(rtrim(%1))").arg(column);
        terms << column + (desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    }
    // OrderBY and OrderDir, each column by its name in the result.
    const QList<db::Sql::SelectItem> items = db::Sql::selectItems(m_rows);
    // A direction may say where Null goes ("DESC NULLS LAST"), the same on both engines.
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)(\\s+NULLS\\s+(?:FIRST|LAST))?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString lastDirection = QStringLiteral(" ASC");
    // Reversed, each term sorts the other way with its Nulls at the other end: both engines put
    // Nulls first in ASC and last in DESC or the reverse, so the flip alone reverses the rows.
    const auto direct = [reversed](const QString& dir) {
        if (!reversed)
            return dir;
        return dir == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    };
    bool hasId = false;
    const QString order = (OrderBY + OrderDir).trimmed();
    for (QString term : order.isEmpty() ? QStringList() : order.split(QLatin1Char(','))) {
        term = term.trimmed();
        const QRegularExpressionMatch m = direction.match(term);
        lastDirection = m.hasMatch() ? QLatin1Char(' ') + m.captured(1).toUpper() : QStringLiteral(" ASC");
        const QString nulls = m.hasMatch() ? m.captured(2).simplified().toUpper() : QString();
        const QString expression = m.hasMatch() ? term.left(m.capturedStart()).trimmed() : term;
        QString column = expression;
        const QString wanted = plainName(expression);
        for (const db::Sql::SelectItem& item : items)
            if (!item.name.isEmpty() &&
                (item.name.toLower() == wanted || plainName(item.expression) == wanted)) {
                column = db::Sql::alias(item.name);
                break;
            }
        hasId = hasId || column.compare(m_idColumn, Qt::CaseInsensitive) == 0;
        // Read from the end, Null goes to the other end too.
        QString where = nulls;
        if (reversed && !where.isEmpty())
            where = where.endsWith(QLatin1String("LAST")) ? QStringLiteral("NULLS FIRST")
                                                          : QStringLiteral("NULLS LAST");
        terms << column + direct(lastDirection) + (where.isEmpty() ? QString() : QLatin1Char(' ') + where);
    }
    if (!hasId)
        terms << m_idColumn + direct(lastDirection);
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

void ListForm::countRows() {
    const db::Sql::Fragment where = conditions();
    recordCount = DE::cn()
                      .querySerial(QStringLiteral("SELECT count(*)") + fromRows(m_rows) +
                                       QStringLiteral(" WHERE ") + where.sql,
                                   where.params)
                      .value(0)
                      .toInt();
    m_countStale = false;
}

void ListForm::showList(qint32 vbPage, bool vbQuery) {
    readList(vbPage, vbQuery, false);
}

void ListForm::readList(qint32 vbPage, bool vbQuery, bool inPlace) {
    if (!inPlace) {
        List->hide();
        List->clear();
    }
    try {
        if (!vbQuery) {
            // A new read: the rows as they are now, without search or sort.
            const QString rows = buildSQL();
            const QList<db::Sql::SelectItem> items = db::Sql::selectItems(rows);
            const QString idColumn = db::Sql::alias(
                items.isEmpty() || items.first().name.isEmpty() ? QStringLiteral("id") : items.first().name);
            const db::Recordset counted = DE::cn().querySerial(
                QStringLiteral("SELECT count(*), max(%1)").arg(idColumn) + fromRows(rows));
            m_rows = rows;
            m_idColumn = idColumn;
            recordCount = counted.value(0).toInt();
            m_lastId = counted.isNull(1) ? 0 : counted.value(1).toLongLong();
            m_search = {};
            m_sort.clear();
            m_countStale = false;
        }
        const int pageSize = var::pageSize > 0 ? var::pageSize : 20;
        // A new search shown from its first page: the rows are counted by the page's own read, so
        // that the search runs over the result once, not once for the count and again for the page.
        if (m_countStale && vbQuery && vbPage == 1) {
            showFirstPageCounted(pageSize);
            return;
        }
        if (m_countStale)
            countRows();
        qint32 page = vbPage;
        if (page < 1)
            page = CurrentPage < 1 ? 1 : CurrentPage;
        PageCount = qMax(1, (recordCount + pageSize - 1) / pageSize);
        if (page > PageCount)
            page = PageCount;
        CurrentPage = page;

        const db::Sql::Fragment where = conditions();
        const QString order = orderClause();
        QVariantList params = where.params;
        const qint64 first = qint64(CurrentPage - 1) * pageSize;
        QString pageSql;
        if (first > recordCount / 2) {
            // A page in the back half is read from the end, in the reversed order, and put back in
            // order: the database then skips the rows after it, not the many before it, and the
            // last page costs what the first does.
            const qint64 rowsOnPage = qMax<qint64>(0, qMin<qint64>(pageSize, recordCount - first));
            params << rowsOnPage << qMax<qint64>(0, recordCount - first - rowsOnPage);
            pageSql = QStringLiteral("SELECT * FROM (SELECT *") + fromRows(m_rows) +
                      QStringLiteral(" WHERE ") + where.sql + orderClause(true) +
                      QStringLiteral(" LIMIT ? OFFSET ?) AS page") + order;
        } else {
            params << pageSize << first;
            pageSql = QStringLiteral("SELECT *") + fromRows(m_rows) + QStringLiteral(" WHERE ") + where.sql +
                      order + QStringLiteral(" LIMIT ? OFFSET ?");
        }
        db::Recordset rs = DE::cn().query(pageSql, params);
        m_rs = std::move(rs);
        // The ids of the whole result in this order, read when someone needs them.
        keepIds(where, order);

        if (inPlace)
            updatePage(pageSize);
        else
            showPage(pageSize);
    } catch (const db::DbError& e) {
        mainClass::showError(e, QString());
    } catch (const std::exception& e) {
        mainClass::showError(e, QString());
    }
}

void ListForm::keepIds(const db::Sql::Fragment& where, const QString& order) {
    arrID.reset([where, order, id = m_idColumn, from = fromRows(m_rows)] {
        return DE::cn().integers(
            QStringLiteral("SELECT ") + id + from + QStringLiteral(" WHERE ") + where.sql + order,
            where.params);
    });
}

namespace {

// The rows of a page read with `extra` columns after the result's own (counts the read made beside
// the page), without them; `extras` takes the values of those columns, which every row carries
// alike, and stays empty when the page has no row.
db::Recordset withoutExtras(const db::Recordset& read, int extra, QVariantList& extras) {
    QList<db::Field> fields = read.fields();
    const qsizetype own = fields.size() - extra;
    fields.resize(own);
    db::Recordset page(fields);
    extras.clear();
    for (QVariantList row : read.visibleRows()) {
        if (extras.isEmpty())
            extras = row.mid(own);
        row.resize(own);
        page.appendRaw(std::move(row));
    }
    return page;
}

}  // namespace

void ListForm::showFirstPageCounted(int pageSize) {
    const db::Sql::Fragment where = conditions();
    const QString order = orderClause();
    QVariantList params = where.params;
    params << pageSize;
    const db::Recordset read =
        DE::cn().query(QStringLiteral("SELECT *, count(*) OVER () AS orvo_rows") + fromRows(m_rows) +
                           QStringLiteral(" WHERE ") + where.sql + order + QStringLiteral(" LIMIT ?"),
                       params);
    QVariantList counted;
    m_rs = withoutExtras(read, 1, counted);
    recordCount = counted.value(0).toInt();
    m_countStale = false;
    PageCount = qMax(1, (recordCount + pageSize - 1) / pageSize);
    CurrentPage = 1;
    keepIds(where, order);
    showPage(pageSize);
}

void ListForm::showRemark() {
    Tool* remark = ActiveBar21->tool(kBottomBand, QStringLiteral("remark"));
    // The page line is read whole: its text asks its whole width of the status bar, which asks it
    // of the window, and lays the window out again only when that width changes.
    remark->setText(
        QStringLiteral("第 %1 页/共 %2 页  共 %3条记录").arg(CurrentPage).arg(PageCount).arg(recordCount));
}

void ListForm::fillPageRow(QTreeWidgetItem* item) {
    fillRow(item);
    // Rows of a struck-out status carry the list's font struck through; the others draw in the
    // list's own font, which no cell needs to carry.
    const ListStatus* status = currentStatus();
    if (status && status->struckOut) {
        QFont font = List->font();
        font.setStrikeOut(true);
        for (int c = 0; c < List->columnCount(); ++c)
            item->setFont(c, font);
    }
}

void ListForm::showPage(int pageSize) {
    showRemark();
    QList<QTreeWidgetItem*> items;
    if (m_rs.recordCount() > 0)
        m_rs.moveFirst();
    for (int n = 0; n < pageSize && !m_rs.eof(); ++n) {
        auto* item = new QTreeWidgetItem;
        fillPageRow(item);
        items.append(item);
        m_rs.moveNext();
    }
    List->addTopLevelItems(items);
    fitColumns();
    if (!items.isEmpty())
        List->setCurrentItem(items.first());
    setListTools();
    setPageList();
    setNavTools();
    List->show();
}

void ListForm::updatePage(int pageSize) {
    const qint32 shownPages = m_shownPages;
    const qint32 shownPage = m_shownPage;
    showRemark();
    // The rows the view holds take the page's texts; only cells whose text changed are drawn
    // again, and the view is neither hidden nor laid out anew.
    QSet<qint32> shown;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        shown.insert(formkit::itemId(List->topLevelItem(i)));
    QList<int> arrived;
    int n = 0;
    if (m_rs.recordCount() > 0)
        m_rs.moveFirst();
    for (; n < pageSize && !m_rs.eof(); ++n, m_rs.moveNext()) {
        QTreeWidgetItem* item = List->topLevelItem(n);
        const bool added = !item;
        if (added)
            item = new QTreeWidgetItem;
        fillPageRow(item);
        if (added)  // filled first: a row joins the view once, whole
            List->addTopLevelItem(item);
        if (!shown.contains(m_rs.value(0).toInt()))
            arrived << n;
    }
    while (List->topLevelItemCount() > n)
        delete List->takeTopLevelItem(n);
    // Widths stay as the user sees them; a row new to the page widens a column its text needs.
    ui::widenColumns(List, List->header(), arrived);
    if (QTreeWidgetItem* first = List->topLevelItem(0)) {
        List->setCurrentItem(first);
        List->scrollToItem(first);
    }
    setListTools();
    if (PageCount != shownPages || CurrentPage != shownPage) {
        setPageList();
        setNavTools();
    }
}

void ListForm::fitColumns() {
    // The widths the list was given are the least; numbers and codes show whole.
    QList<int> minimum;
    for (const ListColumn& c : m_setup.columns)
        minimum << px(c.width);
    ui::fitColumns(List, List->header(), minimum);
}

void ListForm::fillRow(QTreeWidgetItem* item) {
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const qint32 id = m_rs.value(0).toInt();
    for (int c = 0; c < m_setup.columns.size(); ++c) {
        const ListColumn& col = m_setup.columns.at(c);
        QString text;
        if (col.text) {
            text = col.text(m_rs);
        } else if (const int index = m_rs.fieldIndex(col.key); index >= 0) {
            text = formkit::cellText(m_rs.value(index));
        }
        item->setText(c, text);
    }
    // An icon never compares equal to another: set again, it would draw the row again.
    if (item->icon(0).cacheKey() != icon.cacheKey())
        item->setIcon(0, icon);
    mainClass::setListItemKey(item, mainClass::makeKey(id));
}

void ListForm::setListTools() {
    const bool rows = List->topLevelItemCount() > 0;
    for (const QString& key : kRowTools)
        ActiveBar21->setEnabled(key, rows, {kFunctionBand});
}

void ListForm::setPageList() {
    m_shownPages = PageCount;
    m_shownPage = CurrentPage;
    Tool* page = ActiveBar21->tool(kBottomBand, QStringLiteral("page"));
    if (!page)
        return;
    page->setNumbers(qMax(1, PageCount));
    page->setText(QString::number(CurrentPage));
}

void ListForm::setNavTools() {
    for (const QString& key : kNavTools)
        ActiveBar21->setEnabled(key, true, {kMenuBand, kBottomBand});
    if (CurrentPage == 1) {
        ActiveBar21->setEnabled(QStringLiteral("first"), false, {kMenuBand, kBottomBand});
        ActiveBar21->setEnabled(QStringLiteral("pre"), false, {kMenuBand, kBottomBand});
    }
    if (CurrentPage == PageCount) {
        ActiveBar21->setEnabled(QStringLiteral("next"), false, {kMenuBand, kBottomBand});
        ActiveBar21->setEnabled(QStringLiteral("last"), false, {kMenuBand, kBottomBand});
    }
}

QString ListForm::pageRemark() const {
    Tool* remark = ActiveBar21->tool(kBottomBand, QStringLiteral("remark"));
    return remark ? remark->text() : QString();
}

qint32 ListForm::selectedId() const {
    return formkit::itemId(List->currentItem());
}

void ListForm::jumpPage() {
    Tool* page = ActiveBar21->tool(kBottomBand, QStringLiteral("page"));
    if (!page)
        return;
    const QString text = page->text();
    const std::optional<double> n = db::values::parseNumber(text);
    if (!n || std::isnan(*n)) {
        page->setText(QString::number(CurrentPage));
        return;
    }
    // Rounded half to even, as the page number always was; any size above the last page is the last.
    const double whole = std::nearbyint(*n);
    if (whole > double(PageCount))
        showList(PageCount, true);
    else if (whole < 1)
        showList(-1, true);
    else
        showList(qint32(whole), true);
}

void ListForm::sortByColumn(int column) {
    if (column < 0 || column >= m_setup.columns.size())
        return;
    const ListColumn& c = m_setup.columns.at(column);
    const QString key = c.sortKey.isEmpty() ? c.key : c.sortKey;
    if (key.isEmpty() || key == QLatin1String("-"))
        return;
    m_sort = formkit::nextSort(m_sort, key);
    showList(CurrentPage, true);
}

void ListForm::doQuery() {
    ensureQueryPanel();
    if (querySet::refusesSearch(keyWord, SuperList1, m_rs.fields()))
        return;
    setSearch(querySet::searchCondition(keyWord, SuperList1, m_rs.fields()));
}

void ListForm::setSearch(const db::Sql::Fragment& condition) {
    m_search = condition;
    m_countStale = true;
    showList(1, true);
}

void ListForm::toggleQuery() {
    if (m_setup.queryCaption.isEmpty())
        return;
    Tool* query = ActiveBar21->tool(kFunctionBand, QStringLiteral("query"));
    if (!query)
        return;
    const bool on = !query->isChecked();
    if (on)
        ensureQueryPanel();
    ActiveBar21->setChecked(QStringLiteral("query"), on, {kFunctionBand, kMenuBand});
    if (bar::Band* pane = ActiveBar21->band(kQueryBand))
        pane->setVisible(on);
    ActiveBar21->recalcLayout();
}

void ListForm::chooseStatus(const QString& text) {
    if (text == m_status)
        return;
    m_status = text;
    if (Tool* combo = ActiveBar21->tool(kFunctionBand, m_setup.statusKey); combo && combo->text() != text)
        combo->setText(text);
    showList(1, false);
}

bool ListForm::delAllowed() const {
    Tool* del = ActiveBar21->tool(kFunctionBand, QStringLiteral("del"));
    return del && del->isVisible();
}

void ListForm::sendStockRequest() {
    switch (m_setup.stockRequest) {
        case ListSetup::StockRequest::Product:
            mainClass::updateProStoreInfo();
            break;
        case ListSetup::StockRequest::Ingot:
            mainClass::updateIngotStoreInfo();
            break;
        case ListSetup::StockRequest::None:
            break;
    }
}

void ListForm::doDel() {
    if (!delAllowed() || List->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = List->currentItem();
    if (!item)
        return;
    const qint32 id = selectedId();
    const QString question = QStringLiteral("确实要删除记录\"") + item->text(0) + QStringLiteral("\"吗?");
    if (ui::Messages::show(question, ui::Buttons::YesNo, ui::Icon::Question, QString(), 0, this) !=
        ui::AnswerYes)
        return;
    try {
        // A stock document's void takes its lines out of the stock in the same transaction.
        static const QRegularExpression voided(QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QString header = voided.match(m_setup.voidStatement).captured(1);
        db::Connection& cn = DE::cn();
        if (database::stock::shapeOf(header)) {
            cn.rollbackTrans();
            cn.beginTrans();
            try {
                database::stock::DocumentChange stock(cn, header, id);
                cn.execute(m_setup.voidStatement, {id});
                stock.apply(id);
                cn.commitTrans();
            } catch (...) {
                cn.rollbackTrans();
                throw;
            }
        } else {
            cn.execute(m_setup.voidStatement, {id});
        }
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("doDel"));
        return;
    }
    if (m_setup.requestBeforeReread)
        sendStockRequest();
    showList(CurrentPage, false);
    if (!m_setup.requestBeforeReread)
        sendStockRequest();
    List->setFocus();
}

void ListForm::handOver(const std::function<RecordWindow*()>& window, bool showIt) {
    if (List->topLevelItemCount() == 0 || !List->currentItem())
        return;
    const qint32 id = selectedId();
    if (id == 0)
        return;
    RecordWindow* target = nullptr;
    ignoringErrors([&] { target = window(); });
    if (!target)
        return;
    ignoringErrors([&] { target->id = id; });
    ignoringErrors([&] {
        target->arrID.reset();
        target->arrID = arrID.ids();
    });
    ignoringErrors([&] { target->setDefaultValue(); });
    if (showIt)
        ignoringErrors([&] { target->showAndFocus(); });
}

void ListForm::showDetail(bool showIt) {
    handOver([this] { return detailWindow(false); }, showIt);
}

void ListForm::showDetailNew() {
    m_shift = Qt::NoModifier;
    handOver([this] { return detailWindow(true); }, true);
}

void ListForm::showEdit() {
    handOver([this] { return editWindow(); }, true);
}

void ListForm::printRecord() {
    if (List->topLevelItemCount() == 0 || !List->currentItem()) {
        printNothing();
        return;
    }
    printSelected(selectedId());
}

void ListForm::printSelected(qint32 id) {
    // A detail window of the list's own, never shown: the shared one keeps what it shows. It
    // stays for the next print (a page setup of the preview lays its lines out again).
    if (!m_printer || !m_printerWindow) {
        m_printer = nullptr;
        ignoringErrors([&] { m_printer = detailWindow(true); });
        m_printerWindow = m_printer ? m_printer->window() : nullptr;
        if (!m_printerWindow)
            return;
    }
    RecordWindow* target = m_printer;
    ignoringErrors([&] {
        target->id = id;
        target->arrID = std::nullopt;  // never shown, it steps nowhere: the list's ids are not read
        target->setDefaultValue();
    });
    if (m_printerWindow)
        ignoringErrors([&] { target->doPrint(); });
}

void ListForm::printNothing() {
    ui::Messages::show(QStringLiteral("没有要打印的记录!"), ui::Buttons::OK, ui::Icon::Information, QString(),
                       0, this);
}

void ListForm::onTool(Tool* tool) {
    const QString key = tool->key();
    auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("first"))
        showList(1, true);
    else if (is("pre"))
        showList(CurrentPage - 1, true);
    else if (is("next"))
        showList(CurrentPage + 1, true);
    else if (is("last"))
        showList(PageCount, true);
    else if (is("jump"))
        jumpPage();
    else if (is("list")) {
        if (m_setup.listTool == ListSetup::ListTool::ReadAgain) {
            QueryeFlag = false;
            showList(-1, false);
        } else {
            m_search = {};
            m_countStale = true;
            showList(-1, true);
        }
    } else if (is("del"))
        doDel();
    else if (is("detail"))
        showDetail(true);
    else if (is("add"))
        ignoringErrors([&] { openAdd(); });
    else if (is("modify"))
        showEdit();
    else if (is("query"))
        toggleQuery();
    else if (is("print"))
        printRecord();
    else {
        for (const ToolDef& extra : m_setup.extraTools)
            if (extra.key.compare(key, Qt::CaseInsensitive) == 0) {
                extraTool(extra.key);
                break;
            }
    }
}

void ListForm::showPopupMenu(const QPoint& viewportPos, const QPoint& globalPos) {
    const bool hit = mainClass::isListItemHit(List, float(viewportPos.x()), float(viewportPos.y()));
    for (const QString& key : kRowTools)
        ActiveBar21->setEnabled(key, hit, {kMenuBand});
    if (const ListStatus* status = currentStatus(); status && status->menuEditsOff) {
        ActiveBar21->setEnabled(QStringLiteral("modify"), false, {kMenuBand});
        ActiveBar21->setEnabled(QStringLiteral("del"), false, {kMenuBand});
    }
    ActiveBar21->showPopup(kMenuBand, globalPos);
}

bool ListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == queryFilter && event->type() == QEvent::Resize) {
        layoutQueryPanel();
    } else if (watched == List->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                m_shift = Qt::NoModifier;
                break;
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                m_shift = me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
                if (me->button() == Qt::RightButton)
                    showPopupMenu(me->position().toPoint(), me->globalPosition().toPoint());
                break;
            }
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(event);
                if (!List->itemAt(me->position().toPoint()))
                    return true;
                if (QTreeWidgetItem* hit = List->itemAt(me->position().toPoint()))
                    List->setCurrentItem(hit);
                if (m_shift != Qt::NoModifier)
                    showDetailNew();
                else
                    showDetail(true);
                return true;
            }
            default:
                break;
        }
    } else if (watched == List && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Delete) {
            doDel();
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            showDetail(true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

ListForm* ListForm::ofKey(const QString& windowKey) {
    QWidget* window = FormFactory::openWindow(windowKey);
    if (!window)
        window = FormFactory::open(windowKey);
    return qobject_cast<ListForm*>(window);
}

void ListForm::refresh(const QString& windowKey) {
    if (auto* list = qobject_cast<ListForm*>(FormFactory::openWindow(windowKey)))
        list->readAfterSave();
}

void ListForm::readAfterSave() {
    // Searched, sorted, read from another statement or left hidden by a failed read: the whole read,
    // as the tool `list` does.
    if (!m_search.isEmpty() || !m_sort.isEmpty() || m_rows.isEmpty() || m_rows != buildSQL() ||
        List->isHidden()) {
        showList(-1, false);
        return;
    }
    // The whole result as last read: the rows added since are counted by their ids alone, so the
    // save does not wait for a count of every row; the page shown is read again at once. A page in
    // the front half is read from the front whatever was added, so its statement counts them too.
    const int pageSize = var::pageSize > 0 ? var::pageSize : 20;
    const qint32 page = CurrentPage < 1 ? 1 : CurrentPage;
    if (!m_countStale && qint64(page - 1) * pageSize <= recordCount / 2) {
        try {
            if (readPageCountingAdded(page, pageSize))
                return;
        } catch (const db::DbError& e) {
            mainClass::showError(e, QString());
            return;
        } catch (const std::exception& e) {
            mainClass::showError(e, QString());
            return;
        }
    }
    try {
        const db::Recordset added =
            DE::cn().query(QStringLiteral("SELECT count(*), max(%1)").arg(m_idColumn) + fromRows(m_rows) +
                               QStringLiteral(" WHERE ") +
                               db::Sql::rare(m_idColumn + QStringLiteral(" > ?"), DE::cn().engine()),
                           {m_lastId});
        recordCount += added.value(0).toInt();
        if (!added.isNull(1))
            m_lastId = added.value(1).toLongLong();
    } catch (const db::DbError& e) {
        mainClass::showError(e, QString());
        return;
    }
    // The count is not taken again: a count of every row would cost the save more than the save
    // itself. A record a save takes out of the result (another status) leaves the count at the
    // next read, as another user's changes do. The page shown is read again into the rows the
    // view holds: what changed is drawn, the rest of the window stays as it is.
    readList(-1, true, true);
}

bool ListForm::readPageCountingAdded(qint32 page, int pageSize) {
    // The rows added since the last read are the rows of a larger id: counted, and the largest id
    // taken, by subqueries the database runs once beside the page. Read in one statement, every
    // row of the result is one the new count includes, so the page needs no bound on the ids.
    const QString added = fromRows(m_rows) + QStringLiteral(" WHERE ") +
                          db::Sql::rare(m_idColumn + QStringLiteral(" > ?"), DE::cn().engine());
    const QString order = orderClause();
    const db::Recordset read = DE::cn().query(
        QStringLiteral("SELECT *, (SELECT count(*)%1) AS orvo_added, (SELECT max(%2)%1) AS orvo_last")
                .arg(added, m_idColumn) +
            fromRows(m_rows) + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        {m_lastId, m_lastId, pageSize, qint64(page - 1) * pageSize});
    QVariantList counts;
    db::Recordset rows = withoutExtras(read, 2, counts);
    // No row on the page: the counts came with none (another user took rows out of the result).
    if (counts.isEmpty())
        return false;
    recordCount += counts.at(0).toInt();
    if (!counts.at(1).isNull())
        m_lastId = counts.at(1).toLongLong();
    m_rs = std::move(rows);
    PageCount = qMax(1, (recordCount + pageSize - 1) / pageSize);
    CurrentPage = page;
    keepIds(conditions(), order);
    updatePage(pageSize);
    return true;
}

const mainClass::IdArray& ListIds::ids() const {
    if (!m_ids) {
        QList<qint32> ids;
        if (m_read) {
            const QList<qint64> read = m_read();
            ids.reserve(read.size());
            for (qint64 id : read)
                ids.append(qint32(id));
        }
        m_ids = mainClass::makeIdArray(ids);
    }
    return *m_ids;
}

void ListIds::reset(std::function<QList<qint64>()> read) {
    m_read = std::move(read);
    m_ids.reset();
}

}  // namespace orvo::client
