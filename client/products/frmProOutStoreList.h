#pragma once
// The issue list "型材出库列表": the live, saved product issues by page, newest number first, with
// quick search and query panel; voids an issue (and asks for the product stock rebuild), opens the
// entry window (FormInit), the edit window (FormInit) and the detail window, and prints the
// selected issue through a detail window of its own. Opened by the main window's command "proOutStore".
#include "client/forms/DocListForm.h"
#include "client/products/frmProOutStoreAdd.h"
#include "client/products/frmProOutStoreDetail.h"
#include "client/products/frmProOutStoreEdit.h"

namespace orvo::client {

class frmProOutStoreList
    : public DocListForm<frmProOutStoreAdd, frmProOutStoreEdit, frmProOutStoreDetail, AddOpens::FormInit> {
    Q_OBJECT
public:
    explicit frmProOutStoreList(QWidget* parent = nullptr);
    static ListSetup listSetup();
};

}  // namespace orvo::client
