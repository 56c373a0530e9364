#include "client/dies/frmModelCurTotal.h"

#include "client/core/MainClassUi.h"
#include "client/core/filterDataList.h"
#include "client/dies/rptModelTotal.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>

namespace orvo::client {

StatsSetup frmModelCurTotal::statsSetup() {
    using D = StatsDimension;
    auto dim = [](const char* key, const char* caption, bool ticked, const char* filterName,
                  std::function<db::Recordset()> source, const char* listField, const char* expr,
                  const char* alias, D::Kind kind = D::Kind::Text) {
        return D{QString::fromLatin1(key),
                 QString::fromUtf8(caption),
                 ticked,
                 QString::fromLatin1(filterName),
                 std::move(source),
                 QString::fromLatin1(listField),
                 QString::fromLatin1(expr),
                 QString::fromUtf8(alias),
                 QString::fromLatin1(expr),
                 QString::fromLatin1(expr),
                 kind,
                 D::Exact::Equals,
                 D::Trim::Never,
                 false,
                 -1};
    };
    StatsSetup s;
    s.formName = QStringLiteral("frmModelCurTotal");
    s.caption = QStringLiteral("库存模具情况统计");
    s.printTitle = QStringLiteral("库存模具情况统计");
    s.dimensions = {
        dim("inDate", "按进模日期", false, "finDate", {}, "", "modelIn.inDate", "进模日期", D::Kind::Date),
        dim("catlog", "按模具系列", true, "fCatlog", &filterDataList::getModelCatlog, "catlog",
            "modelIn.catLog", "系列"),
        dim("token", "按模具编号", true, "fToken", &filterDataList::getModelToken, "token", "modelIn.token",
            "模具编号"),
        dim("madeCorp", "按生产单位", false, "fmadeCorp", &filterDataList::getModelMadeCorp, "madeCorp",
            "modelIn.madeCorp", "生产单位"),
        dim("metal", "按合金牌", false, "fmetal", &filterDataList::getModelMetal, "metal", "modelIn.metal",
            "合金牌"),
        dim("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        dim("holeNum", "按模孔数", false, "fholeNum", {}, "", "modelIn.holeNum", "模孔数", D::Kind::Number),
        dim("gauge", "按规格", false, "fgauge", &filterDataList::getModelGauge, "gauge", "modelIn.gauge",
            "规格"),
    };
    // A die's throughput once per die: its uses are summed per die before the dies are grouped.
    s.measures = {{QStringLiteral("sum(coalesce(modelIn.pinchWeight, 0) + coalesce(used.weight, 0))"),
                   QStringLiteral("通过量")}};
    s.source = QStringLiteral(
        "FROM modelIn "
        "LEFT JOIN (SELECT modelID, sum(pinchWeight) AS weight FROM modelUse WHERE visible = 1 GROUP BY "
        "modelID) "
        "used ON used.modelID = modelIn.id "
        "LEFT JOIN sto_Pos ON modelIn.posID = sto_Pos.id");
    s.condition = QStringLiteral(
        "modelIn.visible = 1 AND NOT EXISTS (SELECT 1 FROM modelReject WHERE modelReject.modelID = "
        "modelIn.id "
        "AND modelReject.visible = 1)");
    s.orderByMeasures = false;
    s.dateColumn = QStringLiteral("modelIn.inDate");
    s.dateCaption = QStringLiteral("进模日期");
    s.datesStartEmpty = true;
    s.pivotKey = QStringLiteral("frmModelCurAnaly");
    s.extraTools = {bar::button(QStringLiteral("printTotal"), QStringLiteral("打印台帐"))};
    return s;
}

frmModelCurTotal::frmModelCurTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

void frmModelCurTotal::extraTool(const QString& key) {
    if (key == QLatin1String("printTotal"))
        doPrintTotal();
}

void frmModelCurTotal::doPrintTotal() {
    // The ledger lists die numbers under their series: without both columns it has nothing to list.
    const QCheckBox* series = checkBox(QStringLiteral("catlog"));
    const QCheckBox* number = checkBox(QStringLiteral("token"));
    if (!series || !number || !series->isChecked() || !number->isChecked()) {
        ui::Messages::show(QStringLiteral("打印台帐须按模具系列和模具编号分组!"), ui::Buttons::OK,
                           ui::Icon::Information, QString(), 0, this);
        return;
    }
    try {
        rptModelTotal::instance().print(result(), QStringLiteral("库存模具台帐"));
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("doPrintTotal"));
    }
}

}  // namespace orvo::client
