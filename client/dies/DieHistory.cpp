/*
 * Maps a tool key to the caption, the query and the layout for one die's view. The four record
 * queries share a shape: live rows of one event table, joined to modelIn and limited by a single
 * bound die id. The texts are string literals, so the pointers in the returned DieView stay valid.
 */
#include "client/dies/DieHistory.h"

namespace orvo::client {

DieView dieView(const QString& key) {
    // checkPsn and madeBy need the table name in front because modelIn has columns of the same
    // names.
    if (key == QLatin1String("modelTest"))
        return {
            "试模记录-(模具编号:",
            "SELECT modelIn.token AS \"模具编号\", testTime AS \"试模日期\", operator AS \"操作员\", "
            "modelTest.checkPsn AS \"质检员\", result AS \"试模结果\", approach AS \"处理办法\", "
            "fixPsn AS \"修修人\", machine AS \"试模机台\", modelTest.madeBy AS \"记录人\", "
            "lostReason AS \"失败原因\" FROM modelTest INNER JOIN modelIn ON modelIn.id = modelTest.modelID "
            "WHERE modelTest.visible = 1 AND modelIn.id = ? ORDER BY modelTest.id",
            false};
    // The team shows as workshop name followed directly by team name. Neither lookup tests
    // visible, so retired teams keep their names here.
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
            "SELECT modelFix.madeDate AS \"修模日期\", modelIn.token AS \"模具编号\", "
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
    // modelInfo has no branch of its own and ends up here; sql is null, so test it before running
    // a query.
    return {"模具基本信息-(模具编号:", nullptr, true};
}

}  // namespace orvo::client
