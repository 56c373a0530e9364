/*
 * Makes the fields, writes, checks and columns that the sales order and the sales return have in
 * common, so that both treat customers, persons and totals alike. The functions keep no state
 * between calls and return fresh values which the caller may still adjust before putting them into
 * its DocumentKind. The pieces belong together: totalFields(), totalWrites(), totalChecks(),
 * lineTotals() and totalDetails() meet in the keys totalWeight and shouldPay.
 */
#include "client/sales/SalesFields.h"

#include "client/forms/CustomerStep.h"
#include "client/forms/DocFields.h"
#include "controls/SuperList.h"

namespace orvo::client::salesfields {

using controls::SuperList;
using docfields::ItemQuery;

// The field accepts free text but loads by key, so a stored customer is recognised by id even
// where two share a short name. The caller's table name goes into the SQL of storedName.
DocField customerField(const QString& table, bool editByActive) {
    DocField f =
        docfields::field(1, QStringLiteral("客户名称"), QStringLiteral("cstID"), SuperList::kelcombotext);
    // A new customer is stored under the text typed: no longer than a short name holds.
    f.maxLength = customerTextSize();
    // The stored customer stays the document's while the field shows it: short names need not be
    // unique.
    f.load = DocLoad::ComboKey;
    f.storedName = customerOf(table);
    f.storedNamePinyin = false;
    // The placeholder takes nothing or "active, ". Ascending order puts 0 before 1, hence the
    // inactive ones first. The closing id gives customers with equal short names a fixed order.
    const QString sql =
        QStringLiteral("SELECT id, simpleName FROM customer WHERE visible = 1 ORDER BY %1simpleName, id");
    f.items = docfields::queryItems(ItemQuery{sql.arg(QString()), true, false});
    if (editByActive)
        f.items = docfields::byRole(
            f.items, docfields::queryItems(ItemQuery{sql.arg(QStringLiteral("active, ")), true, false}));
    return f;
}

// Only items of the list can be chosen, unlike the customer. storedName supplies the name for a
// key whose person is no longer live and so has no item.
DocField personField(const QString& table, const QString& caption, const QString& key) {
    DocField f = docfields::field(1, caption, key, SuperList::kelcombo);
    f.comboImage = true;
    f.load = DocLoad::ComboKey;
    f.items = docfields::queryItems(ItemQuery{docfields::personSql(true), true, true});
    f.storedName = docfields::personOf(table, key);
    return f;
}

DocField departmentField(const QString& table, const QString& caption, const QString& key) {
    DocField f = docfields::field(1, caption, key, SuperList::kelcombo);
    f.comboImage = true;
    f.load = DocLoad::ComboKey;
    f.items = docfields::departmentItems(SuperList::Folder_Close);
    f.storedName = docfields::departmentOf(table, key);
    return f;
}

// Locked, and filled with the user's name in a new, a following and a missing document alike. The
// documents write madeBy from the user, not from this text.
DocField recorderField() {
    DocField f =
        docfields::field(1, QStringLiteral("登 记 人"), QStringLiteral("madeBy"), SuperList::kelText);
    f.sized = f.locked = true;
    f.initial = f.next = f.missing = DocValue::UserName;
    return f;
}

// A subquery tied to the outer row, so `table` must be in the FROM of the query that uses it.
// COALESCE turns a NULL name into '', and trim does the same for blanks: name '  ' with simpleName
// 'ABC' gives 'ABC'. It does not test visible, so a removed customer keeps his name on old
// documents.
QString customerNameOf(const QString& table) {
    return QStringLiteral(
               "(SELECT CASE WHEN trim(COALESCE(name, '')) = '' THEN simpleName ELSE name END "
               "FROM customer WHERE customer.id = %1.cstID)")
        .arg(table);
}

namespace {

// Set up during static initialisation, so no other static object's constructor may call the
// functions that read them.
const QString kWeightCaption = QStringLiteral("总 重(t)");
const QString kPayCaption = QStringLiteral("总 金 额");

}  // namespace

// The caller's captions serve the entry window; the edit window gets the fixed ones, so a return
// shows 退货重量(t) in one and 总 重(t) in the other.
QList<DocField> totalFields(const QString& weightCaption, const QString& payCaption) {
    QList<DocField> out{docfields::field(2, weightCaption, QStringLiteral("totalWeight"), SuperList::kelText),
                        docfields::field(2, payCaption, QStringLiteral("shouldPay"), SuperList::kelText)};
    out[0].editCaption = kWeightCaption;
    out[1].editCaption = kPayCaption;
    for (DocField& f : out)
        f.initial = f.next = f.missing = DocValue::Zero;
    return out;
}

// Writing both flags as 1 makes a saved document meet the liveCondition of its kind.
QList<DocWrite> totalWrites() {
    return {
        {QStringLiteral("totalWeight"), DocWrite::Number, QStringLiteral("totalWeight")},
        {QStringLiteral("shouldPay"), DocWrite::Number, QStringLiteral("shouldPay")},
        {QStringLiteral("valid"), DocWrite::One, {}},
        {QStringLiteral("visible"), DocWrite::One, {}},
    };
}

QList<DocHeaderCheck> totalChecks() {
    return {{DocHeaderCheck::Number, QStringLiteral("totalWeight"), QStringLiteral("总重应为数字!")},
            {DocHeaderCheck::Number, QStringLiteral("shouldPay"), QStringLiteral("总金额应为数字!")}};
}

// The captions must equal those of the line columns, 金额 being the one from priceColumns(); a
// different spelling would leave the total without a source.
QList<DocTotal> lineTotals() {
    return {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")},
            {QStringLiteral("金额"), QStringLiteral("shouldPay")}};
}

QList<DocDetailField> totalDetails() {
    QList<DocDetailField> out{docfields::detailText(2, kWeightCaption, QStringLiteral("totalWeight")),
                              docfields::detailText(2, kPayCaption, QStringLiteral("shouldPay"))};
    for (DocDetailField& f : out)
        f.missing = DocValue::Zero;
    return out;
}

// The format only affects display: AsIs stores the number unrounded.
QList<DocColumn> priceColumns() {
    QList<DocColumn> out{
        docfields::lineColumn(QStringLiteral("单价"), db::adDouble, 0, QStringLiteral("unitPrice"),
                              QStringLiteral("unitPrice"), DocLineValue::AsIs),
        docfields::lineColumn(QStringLiteral("金额"), db::adDouble, 0, QStringLiteral("price"),
                              QStringLiteral("price"), DocLineValue::AsIs)};
    for (DocColumn& c : out)
        c.format = QStringLiteral("￥##########.##");
    return out;
}

}  // namespace orvo::client::salesfields
