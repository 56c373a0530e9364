#include "client/dies/frmModelDetail.h"

#include "client/core/DE.h"
#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"
#include "client/dies/DieRecord.h"
#include "client/forms/RecordWindow.h"
#include "client/reports/AutoReport.h"
#include "platform/grid/DataGrid.h"

namespace orvo::client {

namespace {

const QStringList kBothBands{QStringLiteral("myBand"), QStringLiteral("mnuBand")};
const char* const kViews[] = {"modelInfo", "modelTest", "modelUse", "modelFix", "modelReject"};

struct View {
    const char* title;  // the grid's caption before the die number
    const char* sql;    // the die's id is bound
    bool transposed;
};

View viewOf(const QString& key) {
    if (key == QLatin1String("modelTest"))
        return {
            "试模记录-(模具编号:",
            "SELECT modelIn.token AS \"模具编号\", testTime AS \"试模日期\", operator AS \"操作员\", "
            "modelTest.checkPsn AS \"质检员\", result AS \"试模结果\", approach AS \"处理办法\", "
            "fixPsn AS \"修修人\", machine AS \"试模机台\", modelTest.madeBy AS \"记录人\", "
            "lostReason AS \"失败原因\" FROM modelTest INNER JOIN modelIn ON modelIn.id = modelTest.modelID "
            "WHERE modelTest.visible = 1 AND modelIn.id = ? ORDER BY modelTest.id",
            false};
    if (key == QLatin1String("modelUse"))
        return {
            "模具使用记录-(模具编号:",
            "SELECT modelUse.formNo AS \"单据编号\", modelIn.token AS \"模具编号\", "
            "((SELECT name FROM workShop WHERE id = (SELECT workShopID FROM team WHERE id = "
            "modelUse.useTeam)) "
            "|| (SELECT name FROM team WHERE id = modelUse.useTeam)) AS \"使用班组\", useDate AS "
            "\"使用日期\", "
            "modelUse.usePsn AS \"领用人\", modelUse.pinchWeight AS \"通过量\", modelUse.thick AS \"壁厚\", "
            "modelUse.bug AS \"缺陷情况\", fixPsn AS \"修模人\", modelUse.madeBy AS \"记录人\" "
            "FROM modelUse INNER JOIN modelIn ON modelIn.id = modelUse.modelID "
            "WHERE modelUse.visible = 1 AND modelIn.id = ? ORDER BY modelUse.id",
            false};
    if (key == QLatin1String("modelFix"))
        return {
            "修模记录-(模具编号:",
            "SELECT modelFix.madeDate AS \"修模日期\", modelIn.token AS \"模具编号\", modelFix.bug AS "
            "\"缺陷情况\", "
            "modelFix.sendPsn AS \"送修人\", modelFix.fixPsn AS \"修模人\", modelFix.fixWay AS \"处理方法\", "
            "modelFix.madeBy AS \"记录人\" FROM modelFix INNER JOIN modelIn ON modelIn.id = modelFix.modelID "
            "WHERE modelFix.visible = 1 AND modelIn.id = ? ORDER BY modelFix.id",
            false};
    if (key == QLatin1String("modelReject"))
        return {"模具报废记录-(模具编号:",
                "SELECT modelIn.token AS \"模具编号\", rejectDate AS \"报废日期\", rejectPsn AS \"报废人\", "
                "modelReject.madeBy AS \"记录人\" FROM modelReject INNER JOIN modelIn ON modelIn.id = "
                "modelReject.modelID WHERE modelReject.visible = 1 AND modelIn.id = ? "
                "ORDER BY modelReject.rejectDate, modelReject.id",
                true};
    return {"模具基本信息-(模具编号:", nullptr, true};
}

}  // namespace

frmModelDetail::frmModelDetail(QWidget* parent) : ChildForm(QStringLiteral("frmModelDetail"), parent) {
    QList<bar::ToolDef> views;
    const char* const captions[] = {"基本信息", "试模记录", "使用记录", "修模记录", "报废记录"};
    for (int i = 0; i < 5; ++i)
        views << bar::check(QString::fromLatin1(kViews[i]), QString::fromUtf8(captions[i]), i == 0);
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
    ActiveBar21->setEnabled(QStringLiteral("pre"), !none && !mainClass::isFirstID(id, *arrID), kBothBands);
    ActiveBar21->setEnabled(QStringLiteral("next"), !none && !mainClass::isLastID(id, *arrID), kBothBands);
}

void frmModelDetail::setDefaultValue() {
    // Opened without a die (before its opener hands one over): nothing to show yet.
    if (id == 0)
        return;
    try {
        modelToken = mainClass::nullToEmpty(mainClass::getModelTokenByID(id)).toString();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("setDefaultValue"));
        return;
    }
    showView();
}

void frmModelDetail::chooseView(const QString& key) {
    for (const char* v : kViews)
        ActiveBar21->setChecked(QString::fromLatin1(v), key == QLatin1String(v),
                                {QStringLiteral("modelInfo")});
    m_view = key;
    showView();
}

void frmModelDetail::showView() {
    const View v = viewOf(m_view);
    db::Recordset result;
    try {
        result = DE::cn().query(
            v.sql ? QString::fromUtf8(v.sql) : dierecord::derivedSql(QStringLiteral(" AND modelIn.id = ?")),
            {id});
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("showView"));
        return;
    }
    QString title = QString::fromUtf8(v.title) + modelToken + QStringLiteral(")");
    if (v.transposed) {
        const bool found = result.recordCount() > 0;
        if (found)
            result.moveFirst();
        db::Recordset shown =
            mainClass::transposeRecordset(result, QStringLiteral("资料"), QStringLiteral("详情"));
        if (!v.sql && shown.recordCount() > 0) {
            shown.moveFirst();
            shown.deleteCurrent();  // the id, which is no information of the die's
        }
        m_rs = shown;
        TDBGrid1->setDataSource(&m_rs);
        TDBGrid1->setDefColWidth(1500);
        TDBGrid1->setColumnWidth(QStringLiteral("资料"), 1500);
        TDBGrid1->setColumnWidth(QStringLiteral("详情"), 2500);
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
    id = (forward ? mainClass::getNextID(id, *arrID) : mainClass::getPreID(id, *arrID)).value_or(0);
    setPreNext();
    setDefaultValue();
}

void frmModelDetail::print() {
    AutoReport job;
    job.DBGrid = TDBGrid1;
    job.title = TDBGrid1->caption();
    job.formCaption = QStringLiteral("打印预览");
    job.ShowReport();
}

void frmModelDetail::onTool(bar::Tool* tool) {
    const QString key = tool->key();
    for (const char* v : kViews)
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
