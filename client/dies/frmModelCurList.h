#pragma once
// The die register list "模具列表": the live dies by page, newest number first, with quick search
// and query panel; deletes a die, opens the registration, batch registration, edit and detail
// windows and prints the selected die's record sheet. Opened by the main window's command "modelIn".
#include "client/forms/ListForm.h"

namespace orvo::client {

class frmModelCurList : public ListForm {
    Q_OBJECT
public:
    explicit frmModelCurList(QWidget* parent = nullptr);
    static ListSetup listSetup();
    // Whether the batch registration tool is offered: it follows the `add` right.
    bool batchAllowed() const;
    // What `load()` does, then batchAdd follows add (hidden and disabled where add is denied).
    void load();

protected:
    void openAdd() override;
    RecordWindow* editWindow() override;
    RecordWindow* detailWindow(bool another) override;
    void extraTool(const QString& key) override;
};

}  // namespace orvo::client
