/*
 * Shows one die's history in a single grid, one view at a time. The die comes in through showDie
 * or a step through the ids; both set the id, refresh the step tools and then run setDefaultValue,
 * which reads the die number and calls showView. Choosing a view goes straight to showView for the
 * same id. The id, the list of ids and the chosen view are the state these paths share, so the
 * view stays the same while stepping from die to die.
 */
#include "client/dies/frmModelDetail.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/dies/DieHistory.h"
#include "client/dies/DieRecord.h"
#include "client/forms/RecordWindow.h"
#include "client/reports/AutoReport.h"
#include "platform/grid/DataGrid.h"

namespace orvo::client {

namespace {

const QStringList kBothBands{QStringLiteral("myBand"), QStringLiteral("mnuBand")};

}  // namespace

frmModelDetail::frmModelDetail(QWidget* parent) : ChildForm(QStringLiteral("frmModelDetail"), parent) {
    QList<bar::ToolDef> views;
    const char* const captions[] = {"基本信息", "试模记录", "使用记录", "修模记录", "报废记录"};
    // Captions and kDieViews are paired by index, so both must keep the same order and length. The
    // first view starts pressed, in step with the initial value of m_view.
    for (int i = 0; i < 5; ++i)
        views << bar::check(QString::fromLatin1(kDieViews[i]), QString::fromUtf8(captions[i]), i == 0);
    buildBar({bar::BandDef{QStringLiteral("myBand"),
                           bar::BandKind::Toolbar,
                           QString(),
                           {bar::button(QStringLiteral("print"), QStringLiteral("打印")), bar::separator(),
                            bar::button(QStringLiteral("pre"), QStringLiteral("上一条")),
                            bar::button(QStringLiteral("next"), QStringLiteral("下一条"))},
                           bar::Dock::Top,
                           true},
              bar::BandDef{QStringLiteral("modelInfo"), bar::BandKind::Toolbar, QString(), views,
                           bar::Dock::Top, true},
              bar::BandDef{QStringLiteral("mnuBand"),
                           bar::BandKind::Popup,
                           QString(),
                           {bar::button(QStringLiteral("pre"), QStringLiteral("上一条")),
                            bar::button(QStringLiteral("next"), QStringLiteral("下一条"))},
                           bar::Dock::Top,
                           true}});
    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &frmModelDetail::onTool);
    TDBGrid1 = new grid::DataGrid;
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowDelete(false);
    TDBGrid1->setAllowUpdate(false);
    ActiveBar21->setClientWidget(TDBGrid1);
    TDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TDBGrid1, &QWidget::customContextMenuRequested, this,
            [this] { ActiveBar21->showPopup(QStringLiteral("mnuBand")); });
}

void frmModelDetail::load() {
    setWindowTitle(QStringLiteral("模具资源详情"));
    setPreNext();
    setDefaultValue();
    mainClass::checkWarrant(this);
}

// Fills the shared window before showing it. The number passed in is only a start value:
// setDefaultValue replaces it with the one read by id, unless the id is 0 or the read fails.
// Returns null when there is no window to use.
frmModelDetail* frmModelDetail::showDie(const QString& token, qint32 dieId, const mainClass::IdArray& ids) {
    frmModelDetail* w = SharedForm<frmModelDetail>::instance();
    if (!w)
        return nullptr;
    w->modelToken = token;
    w->id = dieId;
    w->arrID = ids;
    w->setPreNext();
    w->setDefaultValue();
    FormFactory::showChild(w);
    w->activateWindow();
    w->setFocus();
    return w;
}

void frmModelDetail::setPreNext() {
    // Id 0 (no die, or a step from one the browser's ids no longer hold) has no place to step from.
    const bool none = !arrID || id == 0;
    // `none` has to be tested first, since it guards the access to an empty arrID. With the ids 4,
    // 9, 12 and die 12 shown, `pre` is enabled and `next` is not. Both tools exist in the toolbar
    // and in the popup, hence the two bands.
    ActiveBar21->setEnabled(QStringLiteral("pre"), !none && !mainClass::isFirstID(id, *arrID), kBothBands);
    ActiveBar21->setEnabled(QStringLiteral("next"), !none && !mainClass::isLastID(id, *arrID), kBothBands);
}

void frmModelDetail::setDefaultValue() {
    // Opened without a die (before its opener hands one over): nothing to show yet.
    if (id == 0)
        return;
    try {
        // The number is read again for each die because a step changes only the id; the title
        // would otherwise keep the number of the previous die.
        modelToken = mainClass::nullToEmpty(mainClass::getModelTokenByID(id)).toString();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
        return;
    }
    showView();
}

void frmModelDetail::chooseView(const QString& key) {
    // Makes the view tools act as a group: the one whose key matches is checked and the others are
    // cleared.
    for (const char* v : kDieViews)
        ActiveBar21->setChecked(QString::fromLatin1(v), key == QLatin1String(v),
                                {QStringLiteral("modelInfo")});
    m_view = key;
    showView();
}

void frmModelDetail::showView() {
    // A view without SQL of its own is the register view, whose statement comes from derivedSql;
    // `v.sql` being null marks that view further down too. Both kinds of statement take the die id
    // as their one parameter.
    const DieView v = dieView(m_view);
    db::Recordset result;
    try {
        result = DE::cn().query(
            v.sql ? QString::fromUtf8(v.sql) : dierecord::derivedSql(QStringLiteral(" AND modelIn.id = ?")),
            {id});
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showView"));
        return;
    }
    // Only the closing bracket is added here, so a view's title has to bring the opening one.
    QString title = QString::fromUtf8(v.title) + modelToken + QStringLiteral(")");
    if (v.transposed) {
        const bool found = result.recordCount() > 0;
        if (found)
            result.moveFirst();
        db::Recordset shown =
            mainClass::transposeRecordset(result, QStringLiteral("资料"), QStringLiteral("详情"));
        // Transposing turns each field into a row, so the id, as the first field, is now the first
        // row. The count is tested because an empty result may leave no row to delete.
        if (!v.sql && shown.recordCount() > 0) {
            shown.moveFirst();
            shown.deleteCurrent();  // the id, which is no information of the die's
        }
        // The grid is given the address of the recordset, so it must be the member; a local one
        // would be gone when this method returns.
        m_rs = shown;
        TDBGrid1->setDataSource(&m_rs);
        TDBGrid1->setDefColWidth(1500);
        TDBGrid1->setColumnWidth(QStringLiteral("资料"), 1500);
        TDBGrid1->setColumnWidth(QStringLiteral("详情"), 2500);
        // No register row means the die is no longer there: the caption then goes without a number
        // and the method ends. An empty scrap view instead keeps the die's title and says that the
        // die is not scrapped. List views simply show an empty grid.
        if (!found && !v.sql) {
            TDBGrid1->setCaption(QStringLiteral("模具基本信息"));
            mainClass::showAlert(QStringLiteral("该模具信息已被其它用户删除!"));
            return;
        }
        TDBGrid1->setCaption(title);
        if (!found)
            mainClass::showAlert(QStringLiteral("没有报废记录,该模具尚未报废!"));
        return;
    }
    m_rs = result;
    TDBGrid1->setDataSource(&m_rs);
    TDBGrid1->setCaption(title);
}

void frmModelDetail::step(bool forward) {
    if (!arrID)
        return;
    // Where there is no neighbour the id becomes 0: setPreNext then disables both tools and
    // setDefaultValue returns without reading anything.
    id = (forward ? mainClass::getNextID(id, *arrID) : mainClass::getPreID(id, *arrID)).value_or(0);
    setPreNext();
    setDefaultValue();
}

void frmModelDetail::print() {
    // The printed title is the grid's caption, which showView set for the view and die shown.
    AutoReport::printGrid(TDBGrid1, TDBGrid1->caption());
}

void frmModelDetail::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    // The view keys are tried first; a key that is neither a view nor one of the three commands
    // does nothing.
    for (const char* v : kDieViews)
        if (key == QLatin1String(v)) {
            chooseView(key);
            return;
        }
    if (key == QLatin1String("pre"))
        step(false);
    else if (key == QLatin1String("next"))
        step(true);
    else if (key == QLatin1String("print"))
        print();
}

}  // namespace orvo::client
