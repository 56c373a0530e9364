#pragma once
// The sales order as a stock document: the tables orderForm (header) and orderDetail (lines); the
// two header field lists of the entry and edit windows (the customer picked or typed, the issuing
// department and persons, the delivery, the two totals); the checks with the customer step and the
// pieces question; the line grid whose position column picks from current product stock (a changed
// product key forgets the picked row); the detail window, which shows voided orders too; and the
// printed order rptOrderForm. The entry and edit windows wait for the server's product stock
// rebuild before they read stock; every save and void asks for a rebuild.
#include "client/forms/DocumentKind.h"

namespace orvo::client {

const DocumentKind& orderKind();

}  // namespace orvo::client
