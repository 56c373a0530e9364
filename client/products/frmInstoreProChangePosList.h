#pragma once
// The relocation list "型材调拨列表": the live, saved product relocations by page, newest number
// first, with quick search and query panel; voids a relocation (and then asks for the product
// stock rebuild), opens the entry, edit and detail windows, and prints the selected relocation
// through a detail window of its own. Opened by the main window's command "proStoreChange".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmInstoreProChangePosList : public ListForm {
    Q_OBJECT
public:
    explicit frmInstoreProChangePosList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
};

}  // namespace orvo::client
