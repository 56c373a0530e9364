/*
 * Turns the series tree, the state view, the query tab and the header sort into one SQL statement
 * and shows its rows through a paged model. load comes first: it fills the tree, has readDies set
 * the rows' statement, the id limit and the column fields, then picks the opening view. After
 * that, user actions change m_view, m_sort, m_search or m_queryActive, and showList joins these
 * into conditions and an order, counts the rows and resets the pages and the model. The history
 * window's id list is built from the same conditions and order, so stepping there follows the rows
 * on the screen.
 */
#include "client/dies/frmModelList.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/querySet.h"
#include "client/dies/DieBrowserRows.h"
#include "client/dies/DieRecord.h"
#include "client/dies/frmModelDetail.h"
#include "client/forms/FormKit.h"
#include "controls/SuperList.h"
#include "platform/ui/ColumnFit.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo::client {

namespace {

const QString kRoot = QStringLiteral("所有系列");
const QString kQueryTab = QStringLiteral("模具查询");

}  // namespace

using diebrowser::BrowseColumn;
using diebrowser::comparable;
using diebrowser::DiePages;
using diebrowser::DieRowsModel;
using diebrowser::kBlock;
using diebrowser::kColumns;

// Builds and wires the widgets without running a statement; m_rowsSql and the column fields stay
// empty until load.
frmModelList::frmModelList(QWidget* parent) : ChildForm(QStringLiteral("frmModelList"), parent) {
    buildBar({bar::BandDef{QStringLiteral("myBand"),
                           bar::BandKind::Toolbar,
                           QString(),
                           {bar::check(QStringLiteral("curUseModel"), QStringLiteral("未报废模具"), true),
                            bar::check(QStringLiteral("rejectModel"), QStringLiteral("已报废模具")),
                            bar::check(QStringLiteral("allModel"), QStringLiteral("该系列所有模具")),
                            bar::separator(), bar::button(QStringLiteral("detail"), QStringLiteral("详情"))},
                           bar::Dock::Top,
                           true},
              bar::BandDef{QStringLiteral("StatusBar1"),
                           bar::BandKind::StatusBar,
                           QString(),
                           {bar::statusText(QStringLiteral("status"))},
                           bar::Dock::Bottom,
                           true}});
    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &frmModelList::onTool);

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // itemClicked answers a click on the node that is already current, for which
    // currentItemChanged stays silent. That signal in turn covers moves by keyboard, and passes a
    // null item when the tree is cleared.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { showList(false, false); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now)
            showList(false, false);
    });
    // The tree cannot be folded.
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { item->setExpanded(true); });

    queryFilter = new QWidget;
    queryFilter->setObjectName(QStringLiteral("queryFilter"));
    auto* panel = new QVBoxLayout(queryFilter);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("关键字 "));
    label->setObjectName(QStringLiteral("Label1"));
    keyWord = new QLineEdit;
    keyWord->setObjectName(QStringLiteral("keyWord"));
    row->addWidget(label);
    row->addWidget(keyWord);
    panel->addLayout(row);
    auto* buttons = new QHBoxLayout;
    advCheck = new QCheckBox(QStringLiteral("高级选项(&V)>>>"));
    advCheck->setObjectName(QStringLiteral("advCheck"));
    btnQuery = new QPushButton(QStringLiteral("执行查询(&Q)"));
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    buttons->addWidget(advCheck);
    buttons->addWidget(btnQuery);
    panel->addLayout(buttons);
    SuperList1 = new controls::SuperList;
    SuperList1->setObjectName(QStringLiteral("SuperList1"));
    panel->addWidget(SuperList1, 1);
    // The two ways to search exclude each other: ticked, the keyword box is off and the field list
    // shows; unticked, the reverse.
    connect(advCheck, &QCheckBox::toggled, this, [this](bool on) {
        keyWord->setEnabled(!on);
        SuperList1->setVisible(on);
    });
    connect(btnQuery, &QPushButton::clicked, this, &frmModelList::doQuery);
    connect(keyWord, &QLineEdit::returnPressed, this, &frmModelList::doQuery);

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(TreeView1, QStringLiteral("模具系列列表"));
    SSTab1->addTab(queryFilter, kQueryTab);
    // Connect after both tabs are in: adding the first tab to an empty QTabWidget emits
    // currentChanged, and onTab would then call showList before List and m_pages exist.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmModelList::onTab);

    List = new QTreeView;
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    // The pages come before the model, which is constructed on a reference to them.
    m_pages = std::make_unique<DiePages>();
    auto* model = new DieRowsModel(*m_pages, this);
    m_model = model;
    List->setModel(model);
    // Columns fit the rows on the screen, not rows further down the read, which would be read for it.
    List->header()->setResizeContentsPrecision(0);
    // A header emits sectionClicked only when its sections are clickable. The view's own sorting
    // stays off, because the order comes from the statement.
    List->header()->setSectionsClickable(true);
    List->header()->setSectionsMovable(true);
    connect(List->header(), &QHeaderView::sectionClicked, this, &frmModelList::sortByColumn);
    // Key presses reach the view itself but mouse events reach its viewport, so eventFilter has to
    // watch both.
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);

    SSSplitter1 = new QSplitter(Qt::Horizontal);
    SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
    SSSplitter1->addWidget(SSTab1);
    SSSplitter1->addWidget(List);
    SSSplitter1->setStretchFactor(1, 3);
    ActiveBar21->setClientWidget(SSSplitter1);
}

// The model is a child object, deleted by the base class after the members, m_pages among them,
// are gone. Detaching the view first keeps it from asking the model for rows during that time.
frmModelList::~frmModelList() {
    List->setModel(nullptr);
}

QSize frmModelList::sizeHint() const {
    return QSize(formkit::px(12000), formkit::px(6600));
}

QStringList frmModelList::columnKeys() {
    QStringList keys;
    for (const BrowseColumn& c : kColumns)
        keys << QString::fromUtf8(c.key);
    return keys;
}

void frmModelList::load() {
    setWindowTitle(QStringLiteral("模具资源浏览"));
    OrderBY = QStringLiteral("token");
    OrderDir = QStringLiteral(" ASC");
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        List->setColumnWidth(i, formkit::px(kColumns[i].width));
    Api::setHeaderDragDrop(List, true);
    // Without the blocker, making the first node current would emit currentItemChanged and list
    // the rows here, then once more in chooseView below. It holds to the end of load.
    const QSignalBlocker quiet(TreeView1);
    showTree();
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    try {
        // The order matters: chooseView lists rows through the statement readDies prepares, and
        // setQueryList needs the fields it puts in m_rs.
        readDies();
        chooseView(QStringLiteral("curUseModel"));
        querySet::setQueryList(SuperList1, m_rs, advCheck);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("Form_Load"));
    }
    // Outside the try, so it runs even after a failed read.
    mainClass::checkWarrant(this);
}

// The root is added before the query, so a failed read still leaves a node that stands for every
// series. The keys carry the series ids, but treeCondition matches dies by the node's caption.
void frmModelList::showTree() {
    TreeView1->clear();
    auto* root = new QTreeWidgetItem(TreeView1, {kRoot});
    mainClass::setListItemKey(root, QStringLiteral("key0"));
    root->setExpanded(true);
    try {
        const db::Recordset rows = DE::cn().query(
            QStringLiteral("SELECT id, catlog FROM modelCatlog WHERE visible = 1 ORDER BY catlog, id"));
        for (const QVariantList& r : rows.visibleRows()) {
            auto* node = new QTreeWidgetItem(root, {formkit::cellText(r.at(1))});
            mainClass::setListItemKey(node, mainClass::makeKey(r.at(0).toInt()));
            node->setExpanded(true);
        }
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showTree"));
    }
    root->setExpanded(true);
}

void frmModelList::readDies() {
    m_rowsSql = dierecord::derivedRows();
    // The alias list is also named in treeCondition's subquery, so the two must stay alike.
    const QString from = QStringLiteral(" FROM (") + m_rowsSql + QStringLiteral(") list");
    // The largest id read from the newest end, which both engines stop at once.
    const QVariant last = DE::cn().scalar(QStringLiteral("SELECT \"id\"") + from +
                                          QStringLiteral(" ORDER BY \"id\" DESC") + db::Sql::limit(1));
    // With no dies the limit is 0, which lets no die with a positive id through until readDies
    // runs again.
    m_lastId = last.isNull() ? 0 : last.toLongLong();
    // The columns, as a block of rows gives them (their types from the values where the
    // statement declares none).
    const db::Recordset first =
        DE::cn().query(QStringLiteral("SELECT *") + from + orderClause() + db::Sql::limit(kBlock));
    // Only the fields are kept; the block read for them is dropped, and the pages read their own
    // rows.
    m_rs = db::Recordset(first.fields());
    static_cast<DieRowsModel*>(m_model)->setFields(m_rs);
    m_search = {};
    m_queryActive = false;
}

// Gives the order in both directions. For m_sort "系列 DESC" the first term ends in DESC NULLS LAST,
// and reversed in ASC NULLS FIRST. Each term must flip, the place of Null included, so that a
// block read from the end holds the same rows as one read from the start.
QString frmModelList::orderClause(bool reversed) const {
    QStringList terms;
    // The header sort: text ignoring case and trailing blanks, Null before every value.
    if (!m_sort.isEmpty()) {
        const bool sortedDesc = m_sort.endsWith(QLatin1String(" DESC"));
        // Five characters is the length of " DESC" with its blank: "系列 DESC" gives the key "系列".
        const QString key = sortedDesc ? m_sort.chopped(5) : m_sort;
        const int field = m_rs.fieldIndex(key);
        QString column = db::Sql::alias(key);
        // Other types sort as they are, and so does a key that m_rs does not know, whose index is
        // below 0.
        if (field >= 0 && db::isTextType(m_rs.field(field).type))
            column = QStringLiteral("lower(rtrim(%1))").arg(column);
        terms << column + (sortedDesc != reversed ? QStringLiteral(" DESC NULLS LAST")
                                                  : QStringLiteral(" ASC NULLS FIRST"));
    }
    // OrderBY names a column of the register: the browse column it is read as.
    QString order = db::Sql::alias(OrderBY);
    // With OrderBY "token", the select item whose expression is modelIn.token supplies the column
    // name to sort by. Without a match, OrderBY itself is used as the name.
    for (const db::Sql::SelectItem& item : db::Sql::selectItems(m_rowsSql))
        if (!item.name.isEmpty() &&
            item.expression.compare(QStringLiteral("modelIn.") + OrderBY, Qt::CaseInsensitive) == 0)
            order = db::Sql::alias(item.name);
    const bool desc = OrderDir.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    const QString direction = desc != reversed ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (!OrderBY.trimmed().isEmpty())
        terms << order + direction;
    // The id breaks ties. Without it, rows equal in the other terms could change places between
    // two reads, and a die could show in two blocks or in none.
    terms << QStringLiteral("\"id\"") + direction;
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// Each part begins with " AND", so the result can only follow another condition. The root node
// adds no series condition, and the view allModel adds no state condition.
db::Sql::Fragment frmModelList::treeCondition() const {
    db::Sql::Fragment f;
    if (const QTreeWidgetItem* node = TreeView1->currentItem(); node && node->text(0) != kRoot) {
        f.sql += QStringLiteral(" AND lower(rtrim(%1)) = ?").arg(db::Sql::alias(QStringLiteral("系列")));
        // The caption has to be folded the same way as the column in the SQL, or the comparison
        // would miss on letter case or trailing blanks.
        f.params << comparable(node->text(0));
    }
    // The state as the die's live scrap records decide it (what 是否报废 shows), written on the
    // records themselves so that the database may join them rather than look them up die by die.
    if (m_view == QLatin1String("curUseModel") || m_view == QLatin1String("rejectModel"))
        f.sql += (m_view == QLatin1String("curUseModel") ? QStringLiteral(" AND NOT EXISTS")
                                                         : QStringLiteral(" AND EXISTS")) +
                 QStringLiteral(
                     " (SELECT 1 FROM modelReject WHERE modelReject.modelID = list.\"id\" "
                     "AND modelReject.visible = 1)");
    return f;
}

void frmModelList::fitColumns() {
    // The widths the browser was given are the least; numbers, dates and names show whole, as in
    // every other list.
    QList<int> minimum;
    // One minimum per column, in the order of kColumns, which load also uses to number the view's
    // columns.
    for (const BrowseColumn& c : kColumns)
        minimum << formkit::px(c.width);
    ui::fitColumns(List, List->header(), minimum);
}

void frmModelList::showList(bool changeCatLog, bool vbQuery) {
    // Taken and cleared at once, so the mark serves one call even if that call fails, and the next
    // change of tree, view or query counts afresh.
    const bool orderOnly = std::exchange(m_orderOnly, false);
    List->setVisible(false);
    try {
        formkit::WaitCursor wait;
        // A reread also drops the search, so on the query tab changeCatLog with vbQuery true lists
        // every die.
        if (changeCatLog || m_rowsSql.isEmpty())
            readDies();
        // Index 1 is the query tab, from the order in which the constructor adds the tabs.
        const bool queryTab = SSTab1->currentIndex() == 1;
        if (!vbQuery)
            m_queryActive = false;
        // The query tab lists what the query lets through (every die before a query, nothing
        // before a query or a sort); the tree tab the series node's dies in the view.
        bool none = false;
        // The id limit opens the condition, so the parts added below may start with " AND". It
        // also keeps dies registered meanwhile from shifting the rows between two block reads.
        db::Sql::Fragment where{QStringLiteral("\"id\" <= ?"), {m_lastId}};
        if (queryTab) {
            if (m_queryActive && !m_search.isEmpty()) {
                where.sql += QStringLiteral(" AND (") + m_search.sql + QLatin1Char(')');
                where.params << m_search.params;
            }
            // On a fresh query tab a header sort passes vbQuery true, so none is false and every
            // die up to the limit is listed.
            none = !m_queryActive && !vbQuery;
        } else {
            const db::Sql::Fragment tree = treeCondition();
            where.sql += tree.sql;
            where.params << tree.params;
        }
        const QString from =
            QStringLiteral(" FROM (") + m_rowsSql + QStringLiteral(") list WHERE ") + where.sql;
        qint64 count = 0;
        // The order is not part of from, so a sort of the same rows matches the last count. A sort
        // on a fresh query tab after browsing the tree does not match, as the tree's conditions
        // are missing, and is counted.
        if (!none && orderOnly && from == m_countedFrom && where.params == m_countedParams) {
            count = m_counted;
        } else if (!none) {
            count = DE::cn()
                        .querySerial(QStringLiteral("SELECT count(*)") + from, where.params)
                        .value(0)
                        .toLongLong();
            m_countedFrom = from;
            m_countedParams = where.params;
            m_counted = count;
        }
        const QString order = orderClause();
        // The pages get the reversed order too, for the blocks they read from the end.
        m_pages->reset(m_rowsSql, where, order, orderClause(true), count);
        // The function runs later, when the ids are asked for, so it holds copies of the statement
        // and values; references to these locals would dangle by then.
        arrID.reset([none, from, order, params = where.params]() -> QList<qint64> {
            if (none)
                return {};
            return DE::cn().integers(QStringLiteral("SELECT \"id\"") + from + order, params);
        });
        // The model reads through m_pages, so it is reset after the pages, and the columns are
        // fitted once the new rows are there.
        static_cast<DieRowsModel*>(m_model)->reset();
        fitColumns();
        // The first row becomes current so that Enter and the detail button have a die to open.
        if (count > 0)
            List->setCurrentIndex(m_model->index(0, 0));
        if (bar::Tool* status = ActiveBar21->tool(QStringLiteral("StatusBar1"), QStringLiteral("status")))
            status->setText(QStringLiteral("模具数量:%1").arg(count));
        ActiveBar21->setEnabled(QStringLiteral("detail"), count > 0, {QStringLiteral("myBand")});
        wait.restore();
        List->setVisible(true);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showList"));
    }
}

// Reads the id from the key of the current node's parent. Gives 0 when no node is current, for the
// root, and when reading the key throws.
qint32 frmModelList::getParentID() const {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !node->parent())
        return 0;
    try {
        return mainClass::getIDByKey(mainClass::getListItemKey(node->parent()).toString());
    } catch (...) {
        return 0;
    }
}

// Keeps the three checks exclusive by setting each one. m_view must be set before showList, since
// treeCondition reads it there.
void frmModelList::chooseView(const QString& key) {
    for (const char* view : {"curUseModel", "rejectModel", "allModel"})
        ActiveBar21->setChecked(QString::fromLatin1(view), key == QLatin1String(view),
                                {QStringLiteral("myBand")});
    m_view = key;
    showList(false, false);
}

void frmModelList::sortByColumn(int column) {
    if (column < 0 || column >= int(std::size(kColumns)))
        return;
    m_sort = formkit::nextSort(m_sort, QString::fromUtf8(kColumns[column].key));
    // Marks the next showList as a change of order; vbQuery true then keeps an active query in
    // force.
    m_orderOnly = true;
    showList(false, true);
}

// A refused search returns before m_search changes, so the rows shown and the former query stay.
void frmModelList::doQuery() {
    if (querySet::refusesSearch(keyWord, SuperList1, m_rs.fields()))
        return;
    m_search = querySet::searchCondition(keyWord, SuperList1, m_rs.fields());
    m_queryActive = true;
    // Both arguments matter: a reread would clear the search just built, and vbQuery false would
    // end the query.
    showList(false, true);
}

// Changing the tab ends the query. The view buttons are hidden on the query tab, because its rows
// are not narrowed by m_view.
void frmModelList::onTab(int index) {
    m_queryActive = false;
    const bool queryTab = SSTab1->tabText(index).trimmed() == kQueryTab;
    if (bar::Band* band = ActiveBar21->band(QStringLiteral("myBand")))
        band->setVisible(!queryTab);
    if (queryTab) {
        // Empties the list until a query or a sort; the pages go first, as the model reads from
        // them.
        m_pages->clear();
        static_cast<DieRowsModel*>(m_model)->reset();
    } else {
        showList(false, false);
    }
    ActiveBar21->recalcLayout();
}

QString frmModelList::statusText() const {
    const bar::Tool* t = ActiveBar21->tool(QStringLiteral("StatusBar1"), QStringLiteral("status"));
    return t ? t->text() : QString();
}

int frmModelList::rowCount() const {
    return int(m_pages->count());
}

// An unknown column, or a row the pages cannot give, yields an invalid QVariant. The field's index
// in m_rs is also its place in the row, since both come from the same statement.
QVariant frmModelList::value(int row, const QString& column) const {
    const int field = m_rs.fieldIndex(column);
    const QVariantList* r = field < 0 ? nullptr : m_pages->row(row);
    return r && field < r->size() ? r->at(field) : QVariant();
}

// The check tools' keys are passed on as the view, so they must equal the names treeCondition
// compares with m_view.
void frmModelList::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key == QLatin1String("curUseModel") || key == QLatin1String("rejectModel") ||
        key == QLatin1String("allModel"))
        chooseView(key);
    else if (key == QLatin1String("detail"))
        openHistory();
}

void frmModelList::openHistory() {
    if (m_pages->count() == 0)
        return;
    const QModelIndex current = List->currentIndex();
    if (!current.isValid())
        return;
    const QVariantList* row = m_pages->row(current.row());
    if (!row)
        return;
    try {
        // Positions 0 and 1 are the id and the text handed to showDie, so derivedRows must keep
        // these two columns in front.
        frmModelDetail::showDie(formkit::cellText(row->at(1)), row->at(0).toInt(), arrID);
    } catch (const std::exception&) {
        // A step that fails while the history opens is passed over.
    }
}

// Returning true keeps the view from handling the event as well. Key_Return is the main key and
// Key_Enter the one on the keypad.
bool frmModelList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openHistory();
            return true;
        }
    }
    if (watched == List->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event comes from the viewport, so its position is already in the coordinates indexAt
        // expects. A double-click below the last row is swallowed and opens nothing.
        if (List->indexAt(mouse->position().toPoint()).isValid()) {
            // openHistory opens the current row, so the row under the mouse must be made current
            // first.
            List->setCurrentIndex(List->indexAt(mouse->position().toPoint()));
            openHistory();
        }
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

}  // namespace orvo::client
