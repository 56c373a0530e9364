#pragma once
// The ingot issue as a stock document: the tables ingotOut (header) and ingotOutDetail (lines), the
// two header field lists of the entry and edit windows with the totals of pieces and weight, the
// checks with the shortage questions, the line grid whose position column picks from current ingot
// stock (the stock pick list "TDBDropDown1": sto_IngotStoreInfo narrowed by the line's alloy and
// size; a pick fills the line's size, alloy, batch, position and the stock
// columns "库存支数" and "库存重量(t)"), the detail window and the printed issue "铸锭出库单". The
// entry window waits for the server's ingot stock rebuild after its reservation and before each
// next issue, the edit window before every load; every save and void asks for a rebuild.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& ingotIssueKind();

}  // namespace orvo::client
