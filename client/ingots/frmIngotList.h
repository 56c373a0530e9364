#pragma once
// The ingot receipt list "铸锭入库列表": the saved ingot receipts by page, newest receipt date first,
// with quick search and query panel; voids a receipt (and asks for the ingot stock rebuild), opens
// the entry, edit and detail windows, and prints the selected receipt through a detail window of
// its own. Opened by the main window's command "ingotInStore".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmIngotList : public ListForm {
    Q_OBJECT
public:
    explicit frmIngotList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
};

}  // namespace orvo::client
