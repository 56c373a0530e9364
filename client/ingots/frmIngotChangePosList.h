#pragma once
// The ingot relocation list "铸锭调拨列表": the live, saved ingot relocations by page, newest number
// first, with quick search and query panel; voids a relocation (and then asks for the ingot stock
// rebuild), opens the entry, edit and detail windows, and prints the selected relocation through
// a detail window of its own. Opened by the main window's command "ingotInStoreChange".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmIngotChangePosList : public ListForm {
    Q_OBJECT
public:
    explicit frmIngotChangePosList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
};

}  // namespace orvo::client
