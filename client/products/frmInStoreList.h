#pragma once
// The receipt list "型材入库单列表": the live, saved product receipts by page, newest number first,
// with quick search and query panel; voids a receipt (and asks for the product stock rebuild),
// opens the entry, edit and detail windows and prints the selected receipt through a detail
// window of its own. Opened by the main window's command "proInStore".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmInStoreList : public ListForm {
    Q_OBJECT
public:
    explicit frmInStoreList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
};

}  // namespace orvo::client
