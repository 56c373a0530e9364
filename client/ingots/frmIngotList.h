#pragma once
// The ingot receipt list "铸锭入库列表": the saved ingot receipts by page, newest receipt date first,
// with quick search and query panel; voids a receipt (and asks for the ingot stock rebuild), opens
// the entry, edit and detail windows, and prints the selected receipt through a detail window of
// its own. Opened by the main window's command "ingotInStore".
#include "client/forms/DocListForm.h"
#include "client/ingots/frmIngotAdd.h"
#include "client/ingots/frmIngotDetail.h"
#include "client/ingots/frmIngotEdit.h"

namespace orvo::client {

class frmIngotList : public DocListForm<frmIngotAdd, frmIngotEdit, frmIngotDetail> {
    Q_OBJECT
public:
    explicit frmIngotList(QWidget* parent = nullptr) : DocListForm(listSetup(), parent) {}
    static ListSetup listSetup();
};

}  // namespace orvo::client
