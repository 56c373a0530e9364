#pragma once
// What the lists of the sales documents (orders and returns) share: newest number first, the
// statuses 有效单据 and 作废单据 (struck through, no `modify` or `del` in the pop-up), the query
// panel, the void of the header table with its product stock request, and the customer column
// (the full name, or the short name when the full one is blank).
#include "client/forms/ListForm.h"

namespace orvo::client::saleslists {

ListSetup documentList(const QString& headerTable);
ListColumn customerColumn();

}  // namespace orvo::client::saleslists
