#pragma once
// The product issue as a stock document: the tables sto_Out (header) and sto_OutDetail (lines),
// the two header field lists of the entry and edit windows, the checks with the shortage questions,
// the line grid whose position column picks from current product stock (the stock pick list
// "posDropDown": sto_proStoreInfo narrowed by the line's product code, cut length, colour and
// alloy; a pick fills the line's keys, batch and the stock columns "库存支数" and "库存重量(t)"),
// the detail window and the printed issue "型材出库单". The entry and edit windows wait for the
// server's product stock rebuild before they read stock; every save and void asks for a rebuild.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& issueKind();

}  // namespace orvo::client
