/*
 * Describes the receipt statistics as data: the dimensions to group and filter by, the sums, and
 * the tables they come from. The constructor passes this setup to StatsForm, and frmIngotInAnaly
 * takes the same setup for its pivot, so an edit here reaches both windows. The list of sources is
 * the one query run by this code itself.
 */
#include "client/ingots/frmIngotInTotal.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"
#include "platform/db/DbError.h"

namespace orvo::client {

namespace {

// Every source a receipt ever named, voided receipts' too.
db::Recordset sources() {
    try {
        // trim only screens out blank names; the name comes back as stored, so "A" and " A" are
        // two entries.
        return DE::cn().query(
            QStringLiteral("SELECT DISTINCT inCstName FROM ingotIn WHERE inCstName IS NOT NULL AND "
                           "trim(inCstName) <> '' ORDER BY inCstName"));
    } catch (const db::DbError& e) {
        // The error is shown and not passed on; the empty recordset below then leaves the source
        // filter without choices.
        mainClass::showError(e, QStringLiteral("Form_Load"));
    }
    return db::Recordset();
}

}  // namespace

StatsSetup frmIngotInTotal::statsSetup() {
    using D = StatsDimension;
    using productline::dimension;
    using productline::keyDimension;
    StatsSetup s;
    s.formName = QStringLiteral("frmIngotInTotal");
    s.caption = QStringLiteral("铸锭入库情况统计");
    // The date and the batch get no list of choices. sources is handed over as a function, not
    // called here. The columns of department, sto_InType and sto_Pos rely on the joins given to
    // documentLines below.
    s.dimensions = {
        dimension("inDate", "按入库日期", false, "finDate", {}, "", "ingotIn.inDate", "入库日期",
                  D::Kind::Date),
        dimension("inCstName", "按货品来源", false, "fInCstName", &sources, "inCstName", "ingotIn.inCstName",
                  "货品来源"),
        dimension("inDept", "按入库单位", true, "finDept", &filterDataList::getDept, "deptName",
                  "department.deptName", "入库单位"),
        dimension("inType", "按入库类型", true, "fInType", &filterDataList::getInType, "inType",
                  "sto_InType.inType", "入库类型"),
        dimension("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", "sto_Pos.pos", "货位"),
        // The ingot keys grouped as the stock compares them (trimmed, ignoring letter case).
        keyDimension("token", "按铸锭规格", true, "fToken", &filterDataList::getIngotToken, "token",
                     QStringLiteral("ingotInDetail.token"), "铸锭规格"),
        keyDimension("metal", "按合金牌", true, "fmetal", &filterDataList::getIngotMetal, "metal",
                     QStringLiteral("ingotInDetail.metal"), "合金牌"),
        keyDimension("agreeNum", "按批号", false, "fAgreeNum", {}, "",
                     QStringLiteral("ingotInDetail.agreeNum"), "批号"),
    };
    // sum skips nulls: lines of 10 pieces and null give 10, and a group of nulls alone gives null.
    s.measures = {{QStringLiteral("sum(ingotInDetail.branchNum)"), QStringLiteral("支数")},
                  {QStringLiteral("sum(ingotInDetail.weight)"), QStringLiteral("重量(t)")}};
    // The left joins keep a line whose department, type or position row is missing, under an empty
    // name. Each join must match at most one row, or a line would be summed twice.
    productline::documentLines(s, QStringLiteral("ingotIn"), QStringLiteral("ingotInDetail"),
                               QStringLiteral("LEFT JOIN department ON department.id = ingotIn.inDept "
                                              "LEFT JOIN sto_InType ON sto_InType.id = ingotIn.typeID "
                                              "LEFT JOIN sto_Pos ON sto_Pos.id = ingotInDetail.posID"),
                               QStringLiteral("inDate"), QStringLiteral("入库日期"));
    // The same text as the formName in frmIngotInAnaly::pivotSetup; keep the two equal.
    s.pivotKey = QStringLiteral("frmIngotInAnaly");
    return s;
}

frmIngotInTotal::frmIngotInTotal(QWidget* parent) : StatsForm(statsSetup(), parent) {}

}  // namespace orvo::client
