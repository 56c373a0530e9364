#pragma once
// The sales return as a stock document: the tables orderBack (header) and orderBackDetail (lines);
// the two header field lists of the entry and edit windows (the customer picked or typed, the
// salesperson, the receiving department and receiver, the reason, the person returning the goods,
// the two totals); the checks with the customer step; the line grid whose cells pick from the
// product dictionaries and the positions, with the amount that follows weight x unit price; the
// detail window, which shows voided returns too; and the printed return rptSaleOrderBack. Every
// save and void asks for the product stock rebuild; nothing of it waits for stock.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& orderBackKind();

}  // namespace orvo::client
