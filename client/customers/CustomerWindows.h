#pragma once
// Registers the customer area's windows with the main window's dispatch: "cstList" (frmCstList),
// "cstArea" (frmAreaSet) and "cstTotal" (frmCstTotal). Runs once from a static initialiser of the
// area's library; safe to call again (the tests do).
namespace orvo::client {

bool registerCustomerWindows();

}  // namespace orvo::client
