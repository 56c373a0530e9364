/*
 * Feeds the pivot from a fixed statement on the stock table instead of a statistics setup, once
 * the stock has been rebuilt.
 */
#include "client/ingots/frmIngotStoreAnaly.h"

#include "client/core/MainClassServer.h"

namespace orvo::client {

PivotSetup frmIngotStoreAnaly::pivotSetup() {
    // The stock rows go over unsummed. ORDER BY uses the quoted aliases, so they must change
    // together.
    return {
        .formName = QStringLiteral("frmIngotStoreAnaly"),
        .caption = QStringLiteral("铸锭库存情况分析"),
        .statement = QStringLiteral(
            "SELECT posName AS \"货位\", token AS \"铸锭规格\", agreeNum AS \"批号\", metal AS \"合金牌\", "
            "branchNum AS \"支数\", weight AS \"重量(t)\" FROM sto_IngotStoreInfo "
            "ORDER BY \"货位\", \"铸锭规格\", \"批号\", \"合金牌\", \"支数\", \"重量(t)\""),
        .askBeforeClose = true};
}

frmIngotStoreAnaly::frmIngotStoreAnaly(QWidget* parent) : PivotForm(pivotSetup(), parent) {}

// Runs before the window opens, so that the statement reads rebuilt stock; false stops the
// opening.
bool frmIngotStoreAnaly::beforeOpen() {
    return mainClass::updateIngotStoreInfoAtOnce();
}

}  // namespace orvo::client
