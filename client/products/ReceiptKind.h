#pragma once
// The product receipt as a stock document: the tables sto_In (header) and sto_InDetail (lines),
// the header fields of the entry and edit windows, the checks, the line grid of finished products
// with its five pick lists and its total weight, the detail window and the printed receipt
// "型材入库单". Every save and every void asks the server to rebuild the product stock.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& receiptKind();

}  // namespace orvo::client
