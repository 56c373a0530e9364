// The window itself: its bar and grid and what their signals do, the kind tools, the status line
// and the window's size. Choosing and reading a kind is in frmDicMngLoad.cpp, the checks of the
// grid in frmDicMngChecks.cpp, the save and the question on closing in frmDicMngSave.cpp.
#include "client/dictionary/frmDicMng.h"

#include "client/core/MainClassUi.h"
#include "client/core/var.h"
#include "client/dictionary/DicRows.h"
#include "client/reports/AutoReport.h"
#include "platform/bar/ActionBar.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FormRegistry.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace orvo::client {

using bar::Tool;
using db::Recordset;

namespace {

const QString kCategory = QStringLiteral("dicMng");
const QString kKindsBand = QStringLiteral("dicMng");
const QString kStatusBand = QStringLiteral("bottomBand");

}  // namespace

frmDicMng::frmDicMng(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDicMng"));
    setAttribute(Qt::WA_DeleteOnClose);

    using namespace bar;
    QList<ToolDef> kindTools{label(kKindsBand, QStringLiteral("基本信息"))};
    for (const DicKind& k : dicKinds())
        kindTools << check(k.key, k.caption).withCategory(kCategory);
    m_ActiveBar21 = new ActionBar(this, QStringLiteral("ActiveBar21"));
    m_ActiveBar21->build({
        BandDef{QStringLiteral("myBand"),
                BandKind::Toolbar,
                QStringLiteral("工具栏"),
                {button(QStringLiteral("save"), QStringLiteral("保存")), separator(),
                 button(QStringLiteral("print"), QStringLiteral("打印"))}},
        BandDef{kKindsBand, BandKind::Toolbar, QStringLiteral("选项"), kindTools, Dock::Left},
        BandDef{kStatusBand,
                BandKind::StatusBar,
                QStringLiteral("状态栏"),
                {statusText(QStringLiteral("recordCount"), QStringLiteral("记录数:")),
                 statusText(QStringLiteral("bmp"))
                     .withIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation))
                     .hidden(),
                 statusText(QStringLiteral("info"))}},
    });

    m_TDBGrid1 = new grid::DataGrid(this);
    m_TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    m_TDBGrid1->setAllowAddNew(true);
    m_TDBGrid1->setAllowDelete(true);
    m_TDBGrid1->setDataSource(&m_rsDic);
    m_ActiveBar21->setClientWidget(m_TDBGrid1);
    m_workShopDropDown = new grid::DropDown(this);
    m_workShopDropDown->setObjectName(QStringLiteral("workShopDropDown"));
    m_workShopDropDown->setColumnHeaders(false);

    connect(m_ActiveBar21, &ActionBar::toolClick, this, &frmDicMng::toolClick);
    connect(m_TDBGrid1, &grid::DataGrid::rowColChange, this, [this](int lastRow, int) {
        if (lastRow != m_TDBGrid1->row())
            rowChanged();
    });
    connect(m_TDBGrid1, &grid::DataGrid::beforeColEdit, this, [this](int, bool* cancel) {
        if (currentRowStored()) {
            *cancel = true;
            refuseEdit();
        }
    });
    connect(m_TDBGrid1, &grid::DataGrid::onAddNew, this, [this] {
        if (const DicKind* k = shownKind())
            m_rsDic.setValue(k->keyColumn(), 0);
        m_changeFlag = true;
    });
    // Typing is a change already, before the edit is stored: closing or switching then asks.
    connect(m_TDBGrid1, &grid::DataGrid::change, this, [this] { m_changeFlag = true; });
    connect(m_TDBGrid1, &grid::DataGrid::afterColUpdate, this, [this] { m_changeFlag = true; });
    connect(m_TDBGrid1, &grid::DataGrid::beforeDelete, this, [this](bool*) {
        const DicKind* k = shownKind();
        const int position = m_rsDic.absolutePosition();
        if (!k || position < 1)
            return;
        if (const qint32 id = storedId(*k, m_rsDic, position); id > 0)
            m_delIDs << id;
    });
    connect(m_TDBGrid1, &grid::DataGrid::afterDelete, this, [this] {
        m_changeFlag = true;
        rowChanged();
    });
    connect(m_TDBGrid1, &grid::DataGrid::dataError, this,
            [] { mainClass::showAlert(QStringLiteral("数据格式不正确!")); });
    m_TDBGrid1->view()->installEventFilter(this);
    m_TDBGrid1->view()->viewport()->installEventFilter(this);

    ui::FormRegistry::add(this, QStringLiteral("frmDicMng"));
}

frmDicMng::~frmDicMng() {
    // The grid goes with the window's children, after the recordsets it shows (it stops reading
    // them by itself) and this part of the window: nothing it announces on its way reaches it.
    m_TDBGrid1->disconnect(this);
}

bool frmDicMng::load() {
    setWindowTitle(QStringLiteral("基础信息管理"));
    m_rsDic = Recordset();
    m_curKind.clear();
    for (Tool* t : m_ActiveBar21->band(kKindsBand)->tools()) {
        if (t->category() == kCategory) {
            chooseKind(t);
            break;
        }
    }
    return mainClass::checkWarrant(this);
}

QString frmDicMng::delIDList() const {
    QString list;
    for (qint32 id : m_delIDs)
        list += QString::number(id) + QLatin1Char(',');
    return list;
}

const DicKind* frmDicMng::shownKind() const {
    for (Tool* t : m_ActiveBar21->band(kKindsBand)->tools())
        if (t->category() == kCategory && t->isChecked())
            return findDicKind(t->key());
    return nullptr;
}

void frmDicMng::toolClick(Tool* tool) {
    if (!tool)
        return;
    if (tool->category() == kCategory)
        chooseKind(tool);
    else if (tool->key() == QLatin1String("save"))
        doSave();
    else if (tool->key() == QLatin1String("print"))
        doPrint();
}

void frmDicMng::clearDicCheck() {
    for (Tool* t : m_ActiveBar21->band(kKindsBand)->tools())
        if (t->category() == kCategory)
            t->setChecked(false);
}

void frmDicMng::setRecordCount() {
    m_ActiveBar21->tool(kStatusBand, QStringLiteral("recordCount"))
        ->setText(QStringLiteral("记录数:") + QString::number(m_rsDic.isOpen() ? m_rsDic.recordCount() : 0));
    m_ActiveBar21->recalcLayout();
}

void frmDicMng::showInfo(const QString& text) {
    m_ActiveBar21->tool(kStatusBand, QStringLiteral("info"))->setText(text);
    m_ActiveBar21->tool(kStatusBand, QStringLiteral("bmp"))->setVisible(!text.isEmpty());
    m_ActiveBar21->recalcLayout();
}

QSize frmDicMng::sizeHint() const {
    const QSize laidOut = QMainWindow::sizeHint();
    // The kinds list their shown columns only (their key columns are hidden besides).
    int columns = 0;
    for (const DicKind& k : dicKinds())
        columns = std::max(columns, int(k.columns.size()));
    QTableView* view = m_TDBGrid1->view();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A few pixels over the sum: the grid's own margins, so that no column needs scrolling to. A
    // kind shown with columns widened to their content asks for those widths.
    const int columnsWidth = std::max(columns * ui::px(kColumnWidth), view->horizontalHeader()->length());
    const int gridWidth =
        2 * view->frameWidth() + view->verticalHeader()->sizeHint().width() + columnsWidth + scrollBar + 8;
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    const int gridHeight =
        2 * view->frameWidth() + view->horizontalHeader()->sizeHint().height() + 12 * rowHeight;
    int kindsWidth = 0;
    int kindsHeight = 0;
    int barsHeight = 0;
    for (bar::Band* band : m_ActiveBar21->bands()) {
        QWidget* w = band->widget();
        if (!w || w->isHidden())
            continue;
        if (band->name() == kKindsBand) {
            kindsWidth = w->sizeHint().width();
            kindsHeight = w->sizeHint().height();
        } else {
            barsHeight += w->sizeHint().height();
        }
    }
    // The status line: the record count, the notice's icon and the longest notice.
    const QFontMetrics fm(font());
    const int statusWidth = fm.horizontalAdvance(QStringLiteral("记录数:99999")) + 16 +
                            fm.horizontalAdvance(kOnlyAddOrDelete) + 6 * fm.averageCharWidth();
    const int captionHeight = m_TDBGrid1->sizeHint().height() - view->sizeHint().height();
    return QSize(std::max({laidOut.width(), kindsWidth + gridWidth, statusWidth}),
                 std::max({laidOut.height(),
                           barsHeight + std::max(kindsHeight, gridHeight + std::max(0, captionHeight))}));
}

void frmDicMng::doPrint() {
    AutoReport::printGrid(m_TDBGrid1, m_TDBGrid1->caption());
}

}  // namespace orvo::client
