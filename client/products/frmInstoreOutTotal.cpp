#include "client/products/frmInstoreOutTotal.h"

#include "client/core/filterDataList.h"
#include "database/StockSql.h"

namespace orvo::client {

StatsSpec frmInstoreOutTotal::statsSpec() {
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
                 // An exact cut length that is no number adds no test.
                 D::Exact::Equals, D::Trim::Never, false, -1};
    };
    StatsSpec s;
    s.formName = QStringLiteral("frmInstoreOutTotal");
    s.caption = QStringLiteral("型材出库情况统计");
    s.printTitle = QStringLiteral("型材出库情况统计");
    s.dimensions = {
        dim("madeDate", "按出库日期", false, "fMadeDate", {}, "", "sto_Out.madeDate", "出库日期",
            D::Kind::Date),
        dim("useDept", "按货品去向", false, "fuseDept", &filterDataList::getProUseDept, "useDept",
            "sto_Out.useDept", "货品去向"),
        dim("outDept", "按出库单位", true, "foutDept", &filterDataList::getDept, "deptName",
            "department.deptName", "出库单位"),
        dim("outType", "按出库类型", true, "foutType", &filterDataList::getOutType, "outType",
            "sto_OutType.outType", "出库类型"),
        dim("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        dim("catlog", "按系列", true, "fCatlog", &filterDataList::getCatlog, "catlog", "pro_Catlog.catlog",
            "系列"),
        dim("token", "按产品编号", true, "fToken", &filterDataList::getToken, "token", "sto_OutDetail.token",
            "产品编号"),
        dim("fixSize", "按定尺", true, "fFixSize", {}, "", "sto_OutDetail.fixSize", "定尺", D::Kind::Number,
            "COALESCE(sto_OutDetail.fixSize, 0)"),
        dim("oxColor", "按颜色", true, "fOxColor", &filterDataList::getOxColor, "oxColor",
            "sto_OutDetail.oxColor", "颜色"),
        dim("metal", "按合金牌", true, "fmetal", &filterDataList::getMetal, "metal", "sto_OutDetail.metal",
            "合金牌"),
    };
    // The theoretical weight: pieces x cut length (m) x the code's unit weight (kg per m) / 1000, in
    // tonnes, as the stock routines count it.
    s.measures = {
        {QStringLiteral("sum(sto_OutDetail.branchNum)"), QStringLiteral("支数")},
        {QStringLiteral("sum(sto_OutDetail.weight)"), QStringLiteral("重量(t)")},
        {QStringLiteral("sum(sto_OutDetail.branchNum * sto_OutDetail.fixSize * pro_Token.unitWeight) / 1000"),
         QStringLiteral("理论重量(t)")},
    };
    // Only the live product code is joined: a code deleted and entered again counts its lines once.
    s.source = QStringLiteral(
                   "FROM sto_OutDetail "
                   "LEFT JOIN sto_Out ON sto_Out.id = sto_OutDetail.mainID AND sto_OutDetail.visible = 1 "
                   "LEFT JOIN department ON department.id = sto_Out.outDept "
                   "LEFT JOIN sto_OutType ON sto_OutType.id = sto_Out.outType "
                   "LEFT JOIN sto_Pos ON sto_Pos.id = sto_OutDetail.posID "
                   "LEFT JOIN pro_Token ON %1 = %2 AND COALESCE(pro_Token.visible, 0) = 1 "
                   "LEFT JOIN pro_Catlog ON pro_Catlog.id = pro_Token.catlogID")
                   .arg(database::stock::codeKey(QStringLiteral("pro_Token.token")),
                        database::stock::codeKey(QStringLiteral("sto_OutDetail.token")));
    s.condition = QStringLiteral("sto_Out.visible = 1 AND sto_Out.valid = 1 AND sto_OutDetail.visible = 1");
    s.orderByMeasures = true;
    s.dateColumn = QStringLiteral("sto_Out.madeDate");
    s.dateCaption = QStringLiteral("出库日期");
    s.pivotKey = QStringLiteral("frmInstoreOutAnaly");
    return s;
}

frmInstoreOutTotal::frmInstoreOutTotal(QWidget* parent) : StatsForm(statsSpec(), parent) {}

}  // namespace orvo::client
