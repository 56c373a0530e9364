#pragma once
// The order list "销售单列表": the saved sales orders by page, live (有效单据) or voided (作废单据,
// struck through), newest number first, with quick search and query panel; voids an order (and
// asks for the product stock rebuild), opens the entry window (FormInit), the edit window
// (FormInit) and the detail window, and prints the selected order as rptOrderForm, whatever its
// state. Opened by the main window's command "saleOrderForm".
#include "client/forms/DocListForm.h"
#include "client/sales/frmSaleOrderFormAdd.h"
#include "client/sales/frmSaleOrderFormDetail.h"
#include "client/sales/frmSaleOrderFormEdit.h"

namespace orvo::client {

class frmSaleOrderFormList : public DocListForm<frmSaleOrderFormAdd, frmSaleOrderFormEdit,
                                                frmSaleOrderFormDetail, AddOpens::FormInit> {
    Q_OBJECT
public:
    explicit frmSaleOrderFormList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void printSelected(qint32 id) override;
};

}  // namespace orvo::client
