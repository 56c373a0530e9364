#pragma once
// The customer of a sales document (orders and returns). The header's customer field holds a text,
// picked from the live customers' short names or typed; it takes at most as many characters as a
// customer's short name holds, since a new customer is stored under that text.
//
// Before a save (customerCheck, a header check): an empty text refuses "请选择或输入客户名称!";
// the stored customer an edit window keeps passes (deleted since or not: the document stays its
// customer's); a text that no live customer has as its short or full name (trimmed, ignoring letter
// case) may only be added by a user whose deny-list leaves him the customer list's `add`: he is asked
// "客户表中没有您输入的客户,是否继续!" (No stops the save), anyone else is told "客户表中没有您输入
// 的客户!" and the save stops. A lookup that fails stops the save with its error dialog alone.
//
// The save keeps the customer the user chose from the list, or the one the edit window loaded, while
// the field still shows its text: short names need not be unique. A typed text is resolved inside
// the save's transaction (DocWrite::Customer, getCstID): the first live customer whose short name is
// the trimmed text (ignoring case), otherwise the first whose full name is, otherwise a new customer
// with the trimmed text as both names (area 0, active, live). A customer found takes no lock, so that
// saves for known customers run side by side; a new one is looked for again and added under the
// customer table's write lock, held until the save ends, so that two workstations saving the same new
// name add one customer. A failure fails the save (the error dialog names "getCstID"), so no document
// is stored without its customer.
#include "client/forms/DocumentKind.h"
#include "platform/db/Connection.h"

#include <QString>

namespace orvo::client {

// Whether a live customer has the text as its short or full name, both trimmed and ignoring letter
// case. A failing query shows the error dialog ("checkCstExists"), sets `failed` and counts as no
// customer.
bool checkCstExists(const QString& text, bool* failed = nullptr);
// The customer's key the field `key` stands for without a lookup: the item chosen while the field
// shows its text, or the stored customer an edit window keeps (formkit::showStoredKey); else invalid.
QVariant keptCustomer(controls::SuperList& list, const QString& key);
// Whether the user's deny-list leaves him the customer list's `add`.
bool mayAddCustomers();
// The customer's id, found or added (see above); throws SaveStepFailed("getCstID") on a failure.
qint32 getCstID(db::Connection& cn, const QString& text);
// The most characters the customer field takes.
int customerTextSize();
// The name of the customer whose id the header column `table`.cstID holds, as an expression over the
// header table: its short name, or its full name when the short one is blank.
QString customerOf(const QString& table);
// The check of the customer field `key` before a save (see above).
DocHeaderCheck customerCheck(const QString& key);

}  // namespace orvo::client
