/*
 * Supplies the pivot form with a query over the current product stock and its window settings.
 */
#include "client/products/frmInstoreAnly.h"

namespace orvo::client {

PivotSetup frmInstoreAnly::pivotSetup() {
    // Designated initializers must keep the order in which PivotSetup declares its members. The
    // ORDER BY uses the quoted aliases, so renaming one means changing it in both places.
    return {.formName = QStringLiteral("frmInstoreAnly"),
            .caption = QStringLiteral("型材库存情况分析"),
            // Every stock row, ungrouped, pieces before the batch in the ordering.
            .statement = QStringLiteral(
                "SELECT posName AS \"货位\", catLog AS \"系列\", token AS \"产品编号\", fixSize AS \"定尺\", "
                "oxColor AS \"颜色\", metal AS \"合金牌\", agreeNum AS \"批号\", branchNum AS \"支数\" "
                "FROM sto_proStoreInfo ORDER BY \"货位\", \"系列\", \"产品编号\", \"定尺\", \"颜色\", "
                "\"合金牌\", "
                "\"支数\", \"批号\""),
            .askBeforeClose = true};
}

frmInstoreAnly::frmInstoreAnly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

}  // namespace orvo::client
