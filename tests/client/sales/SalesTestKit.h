#pragma once
// Fixture code the sales order tests share: the issue fixture (a real connection server whose stock
// rebuild runs on the test's database, stock made by receipts: IssueTestKit.h), the order windows'
// keys, customers, orders made directly in the tables, the order entry window opened as the list's
// `add` opens it, and a header that passes every check.
#include "client/customers/frmCstDetail.h"
#include "client/sales/frmOrderFormAnaly.h"
#include "client/sales/frmOrderFormTotal.h"
#include "client/sales/frmSaleOrderFormAdd.h"
#include "client/sales/frmSaleOrderFormDetail.h"
#include "client/sales/frmSaleOrderFormEdit.h"
#include "client/sales/frmSaleOrderFormList.h"
#include "client/sales/rptOrderForm.h"
#include "tests/client/products/IssueTestKit.h"

namespace salestest {

using namespace issuetest;

// The order tables and the customers empty, the order windows' keys, and the order detail
// reachable by its form name (as the window table makes it).
inline void resetOrders() {
    for (const char* table : {"orderDetail", "orderForm", "customer"})
        cn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    rptOrderForm::end();
    FormFactory::registerForm("saleOrderForm", "frmSaleOrderFormList",
                              &FormFactory::loaded<frmSaleOrderFormList>);
    FormFactory::registerForm("orderFormTotal", "frmOrderFormTotal", &FormFactory::loaded<frmOrderFormTotal>);
    FormFactory::registerForm("frmOrderFormAnaly", "frmOrderFormAnaly",
                              &FormFactory::loaded<frmOrderFormAnaly>);
    RecordWindows::registerShared<frmSaleOrderFormDetail>(QStringLiteral("frmSaleOrderFormDetail"));
}

inline qint32 customer(const QString& simpleName, const QVariant& name = QVariant(), int visible = 1) {
    return qint32(
        cn().insert("INSERT INTO customer (simpleName, name, area, active, visible) VALUES (?, ?, 0, 1, ?)",
                    {simpleName, name, visible}));
}

// A saved order made directly in the tables.
inline qint32 order(const QString& token, qint32 cstId, int visible = 1,
                    const QVariant& date = QDate(2024, 1, 5)) {
    return qint32(
        cn().insert("INSERT INTO orderForm (token, cstID, madeDate, transeDate, pickUpPsn, transeWay, "
                    "transeAddress, madeBy, "
                    "totalWeight, shouldPay, valid, visible) VALUES (?, ?, ?, ?, '赵六', '汽运', '上海', "
                    "'王五', 0.5, 900, 1, ?)",
                    {token, cstId ? QVariant(cstId) : QVariant(), date, date, visible}));
}

inline qint32 orderLine(qint32 orderId, const Line& l, const QVariant& unitPrice = 1800.0,
                        const QVariant& price = 900.0) {
    const QVariant pos = l.pos.isValid() ? l.pos : cn().scalar("SELECT id FROM sto_Pos WHERE pos = 'A区'");
    return qint32(
        cn().insert("INSERT INTO orderDetail (mainID, token, fixSize, oxColor, metal, agreeNum, branchNum, "
                    "posID, weight, "
                    "unitPrice, price, remark, visible) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)",
                    {orderId, l.token, l.fixSize, l.color, l.metal, l.batch, l.pieces, pos, l.weight,
                     unitPrice, price, l.visible}));
}

// Opens the entry window as the list's `add` does; nullptr when it did not stay open.
inline frmSaleOrderFormAdd* openOrderAdd() {
    if (frmSaleOrderFormAdd* add = SharedForm<frmSaleOrderFormAdd>::instance())
        add->FormInit();
    return SharedForm<frmSaleOrderFormAdd>::current();
}

// The customer text; every other header field that a save needs has its value at opening.
inline void setCustomer(RecordForm* w, const QString& text) {
    w->fieldList1()->setValueByKey("cstID", text);
}

// Picks the stock row of `code` (the first the narrowed list shows) on line `row`.
inline bool pickCode(DataGrid* g, int row, const QString& code) {
    typeInto(g, row, g->columnIndex("产品编号"), code);
    return pickStock(g, row, 0);
}

}  // namespace salestest
