#pragma once
// The return list "退货单列表": the saved sales returns by page, live (有效单据) or voided (作废单据,
// struck through), newest number first, with quick search and query panel; voids a return (and asks
// for the product stock rebuild), opens the entry, edit and detail windows, and prints the selected
// return as rptSaleOrderBack, whatever its state. Opened by the main window's command
// "saleOrderBack".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmSaleOrderBackList : public ListForm {
    Q_OBJECT
public:
    explicit frmSaleOrderBackList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
    void printSelected(qint32 id) override;
};

}  // namespace orvo::client
