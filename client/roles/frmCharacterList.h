#pragma once
// The role list "角色权限设置": the live roles by page; adds a role in the entry window, opens one
// in the edit window (tool modify, Enter, a double-click), and deletes a role for real. No query
// panel, no detail window, no print. Opened by the main window's command "characterSet".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmCharacterList : public ListForm {
    Q_OBJECT
public:
    explicit frmCharacterList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
};

}  // namespace orvo::client
