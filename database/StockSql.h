#pragma once
// The SQL of current stock: the movements every live document line makes, the views built on them
// and the statements that rebuild the two stock tables. One text serves both engines.
//
// Counting rules:
//  - a document counts when its header has valid = 1 and visible = 1, a line when visible = 1;
//  - a line whose quantities are all NULL moves nothing (and makes no movement row); a NULL
//    quantity beside a non-NULL one counts as 0;
//  - products: receipts (sto_In) and sales returns (orderBack) add at posID; issues (sto_Out) and
//    sales orders (orderForm) take away at posID; a relocation line takes its pieces away at posID
//    and adds them at toPosID (a relocation records no weight);
//  - ingots: receipts (ingotIn, dated by inDate) add, issues (ingotOut) take away, relocations move
//    pieces and weight from posID to toPosID;
//  - stock keys are normalised: every text key trimmed with an empty text read as NULL, a NULL cut
//    length read as 0, because the document kinds store "empty" differently;
//  - calWeight (theoretical tonnes) = pieces x cut length x the code's unitWeight (kg) / 1000, 0 when
//    the code is unknown; catLog is the series of the code. A code that was deleted and entered again
//    takes its live row (the newest one when there are several), else its newest deleted row;
//  - no date limit in the stock tables; the views carry each movement's document date.
#include "platform/db/Connection.h"

#include <QString>

namespace orvo::database::stock {

// How a movement row carries its key columns: normalised, or as the line stores them (the rebuild
// first adds up per stored key, which is cheap, and normalises only the much fewer sums).
enum class Keys { Normalised, Raw };

// One row per product movement: madeDate, posID, token, fixSize, oxColor, metal, agreeNum,
// branchNum, weight (signed). A SELECT without a trailing semicolon.
QString productMovements(Keys keys = Keys::Normalised);
// One row per ingot movement: madeDate, posID, token, agreeNum, metal, branchNum, weight (signed).
QString ingotMovements(Keys keys = Keys::Normalised);
// One row per product code: token (normalised), catLog, unitWeight.
QString productCodeInfo();
// The index that finds a code's rows by its normalised text (used by the lookup on SQLite).
QString productCodeIndex();

// The bodies of the three views (SELECT statements).
QString productMovementsView(db::Engine engine);  // view_stoInfo
QString totalWeightView();                        // view_getProTotalWeight
QString ingotMovementsView();                     // view_IngotInfo

// The INSERT ... SELECT statements that fill the emptied stock tables.
QString fillProductStock(db::Engine engine);
QString fillIngotStock();

}  // namespace orvo::database::stock
