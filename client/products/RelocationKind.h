#pragma once
// The product relocation as a stock document: the tables sto_ProStoreChangePos (header) and
// sto_ProStoreChangeDetail (lines), the header fields of the entry and edit windows, the line grid
// whose product code picks from current product stock (the stock pick list "TDBDropDown1":
// sto_proStoreInfo narrowed by the line's source position 货位; a pick fills the line's keys,
// batch, position and "库存支数") and whose two positions (货位, 调至货位) pick from one list of
// the live positions, the checks with the shortage question, the detail window and the printed
// relocation "型材调拨单". A line moves pieces only, from the stock row it was picked from to its
// target position; a line that is no row of the stock at its source position is refused.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& relocationKind();

}  // namespace orvo::client
