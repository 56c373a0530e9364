#pragma once
// The role edit window "修改角色": one live role with its name, description and rights tree. The
// role list hands it a role (id, then setDefaultValue, which is setWarrantList): the role shown
// again only comes to the front; another role asks first about unsaved changes.
#include "client/forms/RecordWindow.h"
#include "client/roles/CharacterForm.h"

namespace orvo::client {

class frmCharacterEdit : public CharacterForm, public RecordWindow {
    Q_OBJECT
public:
    explicit frmCharacterEdit(QWidget* parent = nullptr);
    void load();
    // Reads the live role `id` and builds its tree, marked from node 1 (a NULL warrant as the
    // login reads it: the default deny-list); a role that is not live shows the deleted state.
    // Database errors go to the caller.
    void setWarrantList();

    void setDefaultValue() override;
    QWidget* window() override { return this; }

    // The id lives in both bases; the hand-over sets the record window's.
    using RecordWindow::id;

private:
    qint32 m_shownId = 0;
};

}  // namespace orvo::client
