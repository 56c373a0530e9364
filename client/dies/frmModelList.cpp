#include "client/dies/frmModelList.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/querySet.h"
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

namespace orvo::client {

namespace {

const QString kRoot = QStringLiteral("所有系列");
const QString kQueryTab = QStringLiteral("模具查询");
const QString kScrapped = QStringLiteral("是否报废");

struct BrowseColumn {
    const char* key;
    const char* caption;
    int width;
};
const BrowseColumn kColumns[] = {
    {"模具编号", "模具编号", 1800}, {"通过量", "通过量(t)", 1000},  {"进模日期", "进模日期", 1000},
    {"模孔数", "模孔数", 900},      {"制造单位", "制造单位", 1000}, {"材料", "材料", 1000},
    {"规格", "规格", 1500},         {"货位", "货位", 1000},         {"系列", "系列", 1500},
    {"是否报废", "是否报废", 1500}, {"报废日期", "报废日期", 1500},
};

// Text as the row filters compare it: ignoring letter case and trailing blanks.
QString comparable(const QVariant& v) {
    QString s = v.isNull() ? QString() : v.toString();
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s.toLower();
}

// The order of two values of a column: Null first, numbers as numbers, dates as dates.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId();
    if (ta == QMetaType::QDateTime || ta == QMetaType::QDate) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB && ta != QMetaType::QString)
        return x < y ? -1 : (y < x ? 1 : 0);
    return a.toString().compare(b.toString());
}

}  // namespace

// The list's rows: the browser's rows shown, in their order.
class DieRowsModel : public QAbstractTableModel {
public:
    DieRowsModel(const QList<QVariantList>& rows, const QList<int>& shown, QObject* parent)
        : QAbstractTableModel(parent), m_rows(rows), m_shown(shown) {}

    void setFields(const db::Recordset& rs) {
        m_fields.clear();
        for (const BrowseColumn& c : kColumns)
            m_fields << rs.fieldIndex(QString::fromUtf8(c.key));
        m_scrapped = rs.fieldIndex(kScrapped);
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_shown.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(std::size(kColumns));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_shown.size())
            return {};
        const QVariantList& row = m_rows.at(m_shown.at(index.row()));
        const bool scrapped =
            index.column() == 0 && m_scrapped >= 0 && row.at(m_scrapped).toString() == QStringLiteral("是");
        switch (role) {
            case Qt::DisplayRole: {
                const int field = m_fields.value(index.column(), -1);
                return field < 0 ? QString() : formkit::cellText(row.at(field));
            }
            case Qt::ForegroundRole:
                return scrapped ? QVariant(QColor(250, 0, 0)) : QVariant();
            case Qt::FontRole:
                if (scrapped) {
                    QFont font;
                    font.setBold(true);
                    return font;
                }
                return {};
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(std::size(kColumns)))
            return QString::fromUtf8(kColumns[section].caption);
        return {};
    }

private:
    const QList<QVariantList>& m_rows;
    const QList<int>& m_shown;
    QList<int> m_fields;
    int m_scrapped = -1;
};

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
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmModelList::onTab);

    List = new QTreeView;
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* model = new DieRowsModel(m_rows, m_shown, this);
    m_model = model;
    List->setModel(model);
    List->header()->setSectionsClickable(true);
    List->header()->setSectionsMovable(true);
    connect(List->header(), &QHeaderView::sectionClicked, this, &frmModelList::sortByColumn);
    List->installEventFilter(this);
    List->viewport()->installEventFilter(this);

    SSSplitter1 = new QSplitter(Qt::Horizontal);
    SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
    SSSplitter1->addWidget(SSTab1);
    SSSplitter1->addWidget(List);
    SSSplitter1->setStretchFactor(1, 3);
    ActiveBar21->setClientWidget(SSSplitter1);
}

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
    const QSignalBlocker quiet(TreeView1);
    showTree();
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    try {
        readDies();
        chooseView(QStringLiteral("curUseModel"));
        querySet::setQueryList(SuperList1, m_rs, advCheck);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("Form_Load"));
    }
    mainClass::checkWarrant(this);
}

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
    m_rs = DE::cn().query(dierecord::derivedSql());
    m_rows = m_rs.visibleRows();
    static_cast<DieRowsModel*>(m_model)->setFields(m_rs);
    m_queryRows.clear();
    m_queryActive = false;
    applyOrder();
}

void frmModelList::applyOrder() {
    m_order.clear();
    m_order.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_order << i;
    if (m_sort.isEmpty())
        return;
    const bool desc = m_sort.endsWith(QLatin1String(" DESC"));
    const int field = m_rs.fieldIndex(desc ? m_sort.chopped(5) : m_sort);
    if (field < 0)
        return;
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = compareValues(m_rows.at(a).at(field), m_rows.at(b).at(field));
        return desc ? c > 0 : c < 0;
    });
}

std::function<bool(int)> frmModelList::treeFilter() const {
    QString series;
    if (const QTreeWidgetItem* node = TreeView1->currentItem(); node && node->text(0) != kRoot)
        series = comparable(node->text(0));
    const bool bySeries =
        !series.isNull() && TreeView1->currentItem() && TreeView1->currentItem()->text(0) != kRoot;
    const QString state = m_view == QLatin1String("curUseModel")   ? QStringLiteral("否")
                          : m_view == QLatin1String("rejectModel") ? QStringLiteral("是")
                                                                   : QString();
    const int seriesField = m_rs.fieldIndex(QStringLiteral("系列"));
    const int stateField = m_rs.fieldIndex(kScrapped);
    return [this, bySeries, series, state, seriesField, stateField](int row) {
        const QVariantList& r = m_rows.at(row);
        if (bySeries && comparable(r.at(seriesField)) != series)
            return false;
        return state.isEmpty() || r.at(stateField).toString() == state;
    };
}

void frmModelList::fitColumns() {
    // The widths the browser was given are the least; numbers, dates and names show whole, as in
    // every other list.
    QList<int> minimum;
    for (const BrowseColumn& c : kColumns)
        minimum << formkit::px(c.width);
    ui::fitColumns(List, List->header(), minimum);
}

void frmModelList::showList(bool changeCatLog, bool vbQuery) {
    List->setVisible(false);
    try {
        formkit::WaitCursor wait;
        if (changeCatLog)
            readDies();
        const bool queryTab = SSTab1->currentIndex() == 1;
        if (!vbQuery)
            m_queryActive = false;
        m_shown.clear();
        if (queryTab) {
            // The query tab lists what the query lets through (every die before a query).
            if (m_queryActive) {
                QList<bool> pass(m_rows.size(), false);
                for (int row : std::as_const(m_queryRows))
                    pass[row] = true;
                for (int row : std::as_const(m_order))
                    if (pass.at(row))
                        m_shown << row;
            } else if (vbQuery) {
                m_shown = m_order;
            }
        } else {
            const std::function<bool(int)> pass = treeFilter();
            for (int row : std::as_const(m_order))
                if (pass(row))
                    m_shown << row;
        }
        arrID.clear();
        arrID.reserve(m_shown.size() + 1);
        for (int row : std::as_const(m_shown))
            arrID << m_rows.at(row).at(0).toInt();
        arrID << std::nullopt;
        static_cast<DieRowsModel*>(m_model)->reset();
        fitColumns();
        if (!m_shown.isEmpty())
            List->setCurrentIndex(m_model->index(0, 0));
        if (bar::Tool* status = ActiveBar21->tool(QStringLiteral("StatusBar1"), QStringLiteral("status")))
            status->setText(QStringLiteral("模具数量:%1").arg(m_shown.size()));
        ActiveBar21->setEnabled(QStringLiteral("detail"), !m_shown.isEmpty(), {QStringLiteral("myBand")});
        wait.restore();
        List->setVisible(true);
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showList"));
    }
}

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
    applyOrder();
    showList(false, true);
}

void frmModelList::doQuery() {
    querySet::doFilter(keyWord, SuperList1, m_rs);
    // The rows the search lets through, by their place in the read.
    QHash<qint32, int> place;
    place.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        place.insert(m_rows.at(i).at(0).toInt(), i);
    m_queryRows.clear();
    for (const QVariantList& r : m_rs.visibleRows())
        m_queryRows << place.value(r.at(0).toInt(), -1);
    m_queryRows.removeAll(-1);
    m_queryActive = true;
    formkit::ignoringErrors([&] { m_rs.setFilter(QString()); });
    showList(false, true);
}

void frmModelList::onTab(int index) {
    m_queryActive = false;
    const bool queryTab = SSTab1->tabText(index).trimmed() == kQueryTab;
    if (bar::Band* band = ActiveBar21->band(QStringLiteral("myBand")))
        band->setVisible(!queryTab);
    if (queryTab) {
        m_shown.clear();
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

QVariant frmModelList::value(int row, const QString& column) const {
    const int field = m_rs.fieldIndex(column);
    if (row < 0 || row >= m_shown.size() || field < 0)
        return {};
    return m_rows.at(m_shown.at(row)).at(field);
}

void frmModelList::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    if (key == QLatin1String("curUseModel") || key == QLatin1String("rejectModel") ||
        key == QLatin1String("allModel"))
        chooseView(key);
    else if (key == QLatin1String("detail"))
        openHistory();
}

void frmModelList::openHistory() {
    if (m_shown.isEmpty())
        return;
    const QModelIndex current = List->currentIndex();
    if (!current.isValid() || current.row() >= m_shown.size())
        return;
    const QVariantList& row = m_rows.at(m_shown.at(current.row()));
    frmModelDetail::showDie(formkit::cellText(row.at(1)), row.at(0).toInt(), arrID);
}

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
        if (List->indexAt(mouse->position().toPoint()).isValid()) {
            List->setCurrentIndex(List->indexAt(mouse->position().toPoint()));
            openHistory();
        }
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

}  // namespace orvo::client
