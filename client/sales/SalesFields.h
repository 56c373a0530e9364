#pragma once
// The header fields the sales documents (orders and returns) share: the customer, picked from the
// live customers' short names or typed (CustomerStep.h), the persons and departments chosen from
// their pick lists, each keeping a stored key that no item has any more, and the recorder; and the
// name under which a document's customer prints and shows in a detail window.
#include "client/forms/DocumentKind.h"

namespace orvo::client::salesfields {

// "客户名称" of the header table `table` (its column cstID): the customers by short name; with
// `editByActive`, the edit window lists the inactive customers first.
DocField customerField(const QString& table, bool editByActive = false);
// A person chosen by id from the live persons with their pinyin initials.
DocField personField(const QString& table, const QString& caption, const QString& key);
// A department chosen by id from the live department tree.
DocField departmentField(const QString& table, const QString& caption, const QString& key);
// "登 记 人": the user who saves.
DocField recorderField();
// The customer's full name, or its short name when the full one is blank, over `table`.cstID.
QString customerNameOf(const QString& table);

// The two totals of a sales document, "0" at first: the weight (totalWeight) and the amount
// (shouldPay) in the second field list, captioned "总 重(t)" and "总 金 额" in the edit window and
// as given in the entry window; the lines' weights and amounts keep them equal to their sums.
QList<DocField> totalFields(const QString& weightCaption, const QString& payCaption);
// Each a number (an empty text saved as 0), then the document's flags: totalWeight, shouldPay,
// valid, visible; the last of a save's writes.
QList<DocWrite> totalWrites();
// "总重应为数字!", "总金额应为数字!": the last of the header checks.
QList<DocHeaderCheck> totalChecks();
QList<DocTotal> lineTotals();
// The detail window's totals, "0" in the deleted state.
QList<DocDetailField> totalDetails();
// "单价" and "金额" of a line, shown as money.
QList<DocColumn> priceColumns();

}  // namespace orvo::client::salesfields
