#pragma once
// The ingot relocation as a stock document: the tables ingotChangePos (header) and
// ingotChangePosDetail (lines), the header fields of the entry and edit windows, the line grid
// whose size picks from current ingot stock (the stock pick list "TDBDropDown1":
// sto_IngotStoreInfo narrowed by the line's source position 货位; a pick fills the line's batch,
// alloy, position and the stock columns "库存支数" and "库存重量(t)") and whose two positions pick
// from one list of the live positions, the checks with the shortage questions, the detail window
// and the printed relocation "铸锭调拨单". A line moves pieces and weight from the stock row it
// was picked from to its target position; a line that is no stock row of its source position is
// saved only when the user confirms it.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& ingotRelocationKind();

}  // namespace orvo::client
