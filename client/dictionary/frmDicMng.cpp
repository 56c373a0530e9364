#include "client/dictionary/frmDicMng.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/core/var.h"
#include "client/dictionary/DicRows.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "platform/bar/ActionBar.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DropDown.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PendingEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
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
const QString kOnlyAddOrDelete = QStringLiteral("对基本信息只能进行删除和新增操作，不允许修改！");
// Every visible column of a kind starts this wide (twips).
constexpr int kColumnWidth = 2000;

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

void frmDicMng::chooseKind(Tool* tool) {
    if (tool->key() == m_curKind)
        return;
    const bool leave =
        !m_changeFlag || saveWindow::askSaveBeforeClose(this, QStringLiteral("是否保存当前所做修改!"),
                                                        [this] { return doSave(); });
    if (leave) {
        clearDicCheck();
        tool->setChecked(true);
        m_curKind = tool->key();
        m_changeFlag = false;
        showDic();
        m_TDBGrid1->setCaption(tool->caption());
    }
    setRecordCount();
    // What the user types next goes into the list of the kind just chosen.
    m_TDBGrid1->focusGrid();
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

void frmDicMng::showDic() {
    m_rsDic = Recordset();
    m_TDBGrid1->setDataSource(&m_rsDic);
    if (const DicKind* kind = shownKind())
        loadKind(*kind);
    m_delIDs.clear();
}

void frmDicMng::loadKind(const DicKind& kind) {
    m_TDBGrid1->hide();
    formkit::WaitCursor busy;
    m_workShopDropDown->setDataSource(nullptr);
    try {
        m_rsDic = loadDicRows(kind, var::connectionString, DE::cn());
        m_TDBGrid1->setDataSource(&m_rsDic);
        if (kind.reference) {
            m_rsPickList = DE::cn().query(kind.reference->pickSql);
            m_workShopDropDown->setDataSource(&m_rsPickList);
            m_workShopDropDown->setDataField(kind.reference->pickField);
            m_TDBGrid1->setColumnDropDown(kind.reference->column, m_workShopDropDown);
        }
        m_TDBGrid1->setDefColWidth(kColumnWidth);
        for (const QString& key : kind.hiddenColumns()) {
            m_TDBGrid1->setColumnVisible(key, false);
            m_TDBGrid1->setColumnAllowSizing(key, false);
        }
    } catch (const std::exception& e) {
        // What was read is dropped: the grid shows no rows and takes none.
        m_rsDic = Recordset();
        m_TDBGrid1->setDataSource(&m_rsDic);
        m_TDBGrid1->show();
        busy.restore();
        mainClass::showError(e, kind.loadRoutine);
    }
    m_TDBGrid1->show();
    rowChanged();
}

bool frmDicMng::currentRowStored() const {
    const DicKind* kind = shownKind();
    const int row = m_TDBGrid1->row();
    if (!kind || !m_rsDic.isOpen() || row < 0 || row >= m_rsDic.recordCount())
        return false;
    return isStoredRow(*kind, m_rsDic, row + 1);
}

void frmDicMng::rowChanged() {
    const bool stored = currentRowStored();
    showInfo(stored ? kOnlyAddOrDelete : QString());
    m_TDBGrid1->setAllColumnsLocked(stored);
}

void frmDicMng::refuseEdit() {
    mainClass::showAlert(kOnlyAddOrDelete);
}

bool frmDicMng::eventFilter(QObject* watched, QEvent* event) {
    // A stored row's cells are locked; an attempt to type into one (or to open it for editing)
    // says why nothing happens.
    const bool onGrid = watched == m_TDBGrid1->view() || watched == m_TDBGrid1->view()->viewport();
    if (onGrid && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonDblClick) &&
        !m_TDBGrid1->isEditing() && currentRowStored()) {
        bool attempt = event->type() == QEvent::MouseButtonDblClick;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            attempt =
                key->key() == Qt::Key_F2 || (!text.isEmpty() && text.at(0).isPrint() &&
                                             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        }
        if (attempt) {
            refuseEdit();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmDicMng::standOn(int position, const QString& column) {
    const int col = m_TDBGrid1->columnIndex(column);
    m_TDBGrid1->setCurrentCell(position - 1, col < 0 ? 0 : col);
    m_rsDic.setAbsolutePosition(position);
    m_TDBGrid1->focusGrid();
}

bool frmDicMng::checkGridData(const QString& nameColumn, const QString& kind) {
    const DicKind* shown = shownKind();
    if (!shown || !m_rsDic.isOpen() || m_rsDic.recordCount() == 0)
        return true;
    const DicKind* referring = findDicKindByCheck(kind);
    const DicReference* reference = referring ? &*referring->reference : nullptr;
    // The grid would follow every move of the check; it is shown again before anything is said.
    m_TDBGrid1->hide();
    const std::optional<DicFault> fault = checkDicRows(*shown, m_rsDic, nameColumn, reference, m_rsPickList);
    m_TDBGrid1->show();
    if (!fault)
        return true;
    standOn(fault->position, fault->column);
    switch (fault->what) {
        case DicFault::Empty:
            mainClass::showAlert(fault->column + QStringLiteral("不能为空!"));
            break;
        case DicFault::NotInList:
            ui::Messages::show(reference->missingMessage, ui::Buttons::OK, ui::Icon::Information, QString(),
                               0, this);
            m_TDBGrid1->focusGrid();
            break;
        case DicFault::Duplicate:
            sayDuplicate(nameColumn);
            break;
    }
    return false;
}

void frmDicMng::sayDuplicate(const QString& nameColumn) {
    ui::Messages::show(nameColumn + QStringLiteral("不能有重名!"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("提示"), 0, this);
}

bool frmDicMng::doSave() {
    // What is typed into a cell not yet left is saved too (a save may come from the close).
    ui::finishPendingEdit(this);
    const DicKind* kind = shownKind();
    return kind ? saveKind(*kind) : false;
}

bool frmDicMng::saveKind(const DicKind& kind) {
    DicNewRows fresh;
    try {
        if (!checkGridData(kind.nameColumn, kind.reference ? kind.reference->checkKind : QString()))
            return false;
        fresh = newDicRows(kind, m_rsDic);
    } catch (const std::exception& e) {
        m_TDBGrid1->show();
        mainClass::showError(e, kind.saveRoutine);
        return false;
    }
    if (fresh.unknownReference > 0) {
        standOn(fresh.unknownReference, kind.reference->column);
        ui::Messages::show(kind.reference->missingMessage, ui::Buttons::OK, ui::Icon::Information, QString(),
                           0, this);
        return false;
    }

    formkit::WaitCursor busy;
    DicWriteResult written;
    try {
        db::Connection cn;
        cn.open(var::connectionString);
        written = writeDicChanges(cn, kind, m_delIDs, fresh.rows);
    } catch (const std::exception& e) {
        // Rolled back and released already: the grid keeps what it held before the attempt.
        busy.restore();
        mainClass::showError(e, kind.saveRoutine);
        return false;
    }
    busy.restore();
    if (!written.saved()) {
        standOn(fresh.positions.at(written.duplicate), kind.nameColumn);
        sayDuplicate(kind.nameColumn);
        return false;
    }

    markDicRowsStored(kind, m_rsDic, fresh.positions, written.ids);
    m_TDBGrid1->refresh();
    rowChanged();
    m_changeFlag = false;
    m_delIDs.clear();
    mainClass::showConfirmation(QStringLiteral("保存成功!"));
    return true;
}

void frmDicMng::doPrint() {
    AutoReport::printGrid(m_TDBGrid1, m_TDBGrid1->caption());
}

void frmDicMng::closeEvent(QCloseEvent* event) {
    // An edit still open is a change to ask about. The close may come from the main window: the
    // question stands over this window.
    ui::finishPendingEdit(this);
    if (m_changeFlag)
        FormFactory::showChild(this);
    saveWindow::answerClose(event, this, m_changeFlag, QStringLiteral("是否保存当前记录!"),
                            [this] { return doSave(); });
}

}  // namespace orvo::client
