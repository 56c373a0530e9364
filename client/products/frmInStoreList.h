#pragma once
// The receipt list "型材入库单列表": the live, saved product receipts by page, newest number first,
// with quick search and query panel; voids a receipt (and asks for the product stock rebuild),
// opens the entry, edit and detail windows and prints the selected receipt through a detail
// window of its own. Opened by the main window's command "proInStore".
#include "client/forms/DocListForm.h"
#include "client/products/frmInstoreAdd.h"
#include "client/products/frmInstoreDetail.h"
#include "client/products/frmInstoreEdit.h"

namespace orvo::client {

class frmInStoreList : public DocListForm<frmInstoreAdd, frmInstoreEdit, frmInstoreDetail> {
    Q_OBJECT
public:
    explicit frmInStoreList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
