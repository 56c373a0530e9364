#include "client/products/frmInstoreInTotal.h"

#include "client/core/filterDataList.h"
#include "database/StockSql.h"

namespace orvo::client {

StatsSpec frmInstoreInTotal::statsSpec() {
    using D = StatsDimension;
    // One dimension: its check box, caption, tick at opening, filter (a pick list or a text box),
    // the column it selects, groups and filters, and its column title.
    auto dim = [](const char* key, const char* caption, bool ticked, const char* filterName,
                  std::function<db::Recordset()> list, const char* listField, const char* column,
                  const char* alias, D::Kind kind = D::Kind::Text, const char* filter = nullptr) {
        const QString c = QString::fromLatin1(column);
        return D{QString::fromLatin1(key), QString::fromUtf8(caption), ticked,
                 QString::fromLatin1(filterName), std::move(list), QString::fromLatin1(listField), c,
                 QString::fromUtf8(alias), c, filter ? QString::fromLatin1(filter) : c, kind,
                 D::Exact::Equals, D::Trim::Never,
                 // An exact cut length that is no number fails the run.
                 kind == D::Kind::Number, -1};
    };
    StatsSpec s;
    s.formName = QStringLiteral("frmInstoreInTotal");
    s.caption = QStringLiteral("型材入库情况统计");
    s.printTitle = QStringLiteral("型材入库情况统计");
    s.dimensions = {
        dim("madeDate", "按入库日期", false, "fMadeDate", {}, "", "sto_In.madeDate", "入库日期",
            D::Kind::Date),
        dim("submitCop", "按交库单位", false, "fsubmitCop", &filterDataList::getWorkShop, "name",
            "sto_In.submitCop", "交库单位"),
        dim("deptName", "按入库单位", true, "fdeptName", &filterDataList::getDept, "deptName",
            "department.deptName", "入库单位"),
        dim("inType", "按入库类型", true, "fInType", &filterDataList::getInType, "inType",
            "sto_InType.inType", "入库类型"),
        dim("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        dim("catlog", "按系列", true, "fCatlog", &filterDataList::getCatlog, "catlog", "pro_Catlog.catlog",
            "系列"),
        dim("token", "按产品编号", true, "fToken", &filterDataList::getToken, "token", "sto_InDetail.token",
            "产品编号"),
        dim("fixSize", "按定尺", true, "fFixSize", {}, "", "sto_InDetail.fixSize", "定尺", D::Kind::Number,
            "COALESCE(sto_InDetail.fixSize, 0)"),
        dim("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor",
            "sto_InDetail.oxColor", "颜色"),
        dim("metal", "按合金牌", true, "fmetal", &filterDataList::getMetal, "metal", "sto_InDetail.metal",
            "合金牌"),
        dim("agreeNum", "按批号", false, "fAgreeNum", {}, "", "sto_InDetail.agreeNum", "批号"),
    };
    // The theoretical weight: pieces x cut length (m) x the code's unit weight (kg per m) / 1000, in
    // tonnes, as the stock routines count it.
    s.measures = {
        {QStringLiteral("sum(sto_InDetail.branchNum)"), QStringLiteral("支数")},
        {QStringLiteral("sum(sto_InDetail.weight)"), QStringLiteral("重量(t)")},
        {QStringLiteral("sum(sto_InDetail.branchNum * sto_InDetail.fixSize * pro_Token.unitWeight) / 1000"),
         QStringLiteral("理论重量(t)")},
    };
    // Only the live product code is joined: a code deleted and entered again counts its lines once.
    s.source = QStringLiteral(
                   "FROM sto_InDetail "
                   "LEFT JOIN sto_In ON sto_In.id = sto_InDetail.mainID AND sto_InDetail.visible = 1 "
                   "LEFT JOIN department ON department.id = sto_In.stoInCop "
                   "LEFT JOIN sto_InType ON sto_InType.id = sto_In.typeID "
                   "LEFT JOIN sto_Pos ON sto_Pos.id = sto_InDetail.posID "
                   "LEFT JOIN pro_Token ON %1 = %2 AND COALESCE(pro_Token.visible, 0) = 1 "
                   "LEFT JOIN pro_Catlog ON pro_Catlog.id = pro_Token.catlogID")
                   .arg(database::stock::codeKey(QStringLiteral("pro_Token.token")),
                        database::stock::codeKey(QStringLiteral("sto_InDetail.token")));
    s.condition = QStringLiteral("sto_In.visible = 1 AND sto_In.valid = 1 AND sto_InDetail.visible = 1");
    s.orderByMeasures = true;
    s.dateColumn = QStringLiteral("sto_In.madeDate");
    s.dateCaption = QStringLiteral("入库日期");
    s.pivotKey = QStringLiteral("frmInstoreInAnaly");
    return s;
}

frmInstoreInTotal::frmInstoreInTotal(QWidget* parent) : StatsForm(statsSpec(), parent) {}

}  // namespace orvo::client
