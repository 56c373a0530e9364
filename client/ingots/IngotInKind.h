#pragma once
// The ingot receipt as a stock document: the tables ingotIn (header) and ingotInDetail (lines); the
// one header field list of the entry and edit windows (the date, the receipt type, the source of
// the goods, the inspector and the receiver named by their names, the receiving department); the
// checks; the line grid of alloy, batch, size, pieces, tonnes and position, typed or
// picked from the ingot pick lists and the positions, never from stock; the detail window; and the
// printout "铸锭入库单". Every save asks for the ingot stock rebuild; nothing of it waits for stock.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& ingotInKind();

}  // namespace orvo::client
