#pragma once
// The role entry window "新增角色": a new role that starts denying every node of the rights tree;
// the administrator ticks what it may use. After a save it goes on showing the role, and a further
// save updates it. Opened by the role list's tool `add`.
#include "client/roles/CharacterForm.h"

namespace orvo::client {

class frmCharacterAdd : public CharacterForm {
    Q_OBJECT
public:
    explicit frmCharacterAdd(QWidget* parent = nullptr);
    void load();
    // The tree from the default deny-list, marked from node 2.
    void setWarrantList();
};

}  // namespace orvo::client
