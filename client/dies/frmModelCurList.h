#pragma once
// The die register list "模具列表": the live dies by page, newest number first, with quick search
// and query panel; deletes a die, opens the registration, batch registration, edit and detail
// windows and prints the selected die's record sheet. Opened by the main window's command "modelIn".
#include "client/dies/frmModelCurAdd.h"
#include "client/dies/frmModelCurDetail.h"
#include "client/dies/frmModelCurEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmModelCurList : public DocListForm<frmModelCurAdd, frmModelCurEdit, frmModelCurDetail> {
    Q_OBJECT
public:
    explicit frmModelCurList(QWidget* parent = nullptr);
    static ListSetup listSetup();
    // Whether the batch registration tool is offered: it follows the `add` right.
    bool batchAllowed() const;
    // What `load()` does, then batchAdd follows add (hidden and disabled where add is denied).
    void load();

protected:
    void extraTool(const QString& key) override;
};

}  // namespace orvo::client
