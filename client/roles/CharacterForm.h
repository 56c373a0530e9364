#pragma once
// What the role entry and edit windows share: the bar `ActiveBar21` (band `myBand` with `save`
// "保存", `collapse` "全部关闭" and `expend` "全部展开"; the status band `bottomBand`), the name box
// `characterName` ("角色名称"), the description box `description` ("角色描述") and the rights tree
// `TreeView1` on one panel; the checks, the save and the closing question "是否保存当前记录!".
//
// Saving: a blank name is refused ("请输入角色名称!"), so is the name of another live role
// ("该角色名称已经存在,请修改角色名称!"); a user other than the administrator can neither change
// the warrant of his own role nor store one that allows what his own role denies. Then the row is
// inserted (id 0) or updated, the role list refreshed and "保存成功！" shown.
#include "client/forms/ChildForm.h"

class QLineEdit;

namespace orvo::client {

class RightsTree;

class CharacterForm : public ChildForm {
    Q_OBJECT
public:
    qint32 id = 0;

    bool doSave();
    bool isChanged() const { return m_changed; }

    QLineEdit* nameBox() const { return characterName; }
    QLineEdit* descriptionBox() const { return description; }
    RightsTree* rightsTree() const { return TreeView1; }

protected:
    CharacterForm(const QString& formName, const QString& caption, QWidget* parent);

    // The name, description and tree of a role; no unsaved changes afterwards.
    void showRole(const QString& name, const QString& text, const QString& warrant, int firstNode);
    bool checkData();
    bool checkCharacterExists(const QString& name, qint32 roleId);
    // Asks "是否保存当前记录!" when there are unsaved changes: false when the window must stay as
    // it is (Cancel, or Yes and a failed save).
    bool settleChanges();

    void closeEvent(QCloseEvent* event) override;

    QLineEdit* characterName = nullptr;
    QLineEdit* description = nullptr;
    RightsTree* TreeView1 = nullptr;
    bool m_changed = false;
};

}  // namespace orvo::client
