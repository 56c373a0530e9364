#pragma once
// What the role entry and edit windows share: the bar `ActiveBar21` (band `myBand` with `save`
// "保存", `collapse` "全部关闭" and `expend` "全部展开"; the status band `bottomBand`), the name box
// `characterName` ("角色名称"), the description box `description` ("角色描述") and the rights tree
// `TreeView1` on one panel; the checks, the save and the closing question "是否保存当前记录!".
//
// Saving: a blank name is refused ("请输入角色名称!"), so is the name of another live role, compared
// trimmed and ignoring letter case ("该角色名称已经存在,请修改角色名称!"); a name check the database
// cannot answer shows its error and refuses too. A user other than the administrator can neither
// change the warrant of his own role nor store one that allows what his own role denies. Then the
// row is inserted (the entry window's id 0) or updated, the role list refreshed and "保存成功！"
// shown. The warrant written is never NULL: a role allowing everything stores the empty text.
//
// A role another user deleted is never brought back or invented: a save that finds it gone says
// "该记录已被其他用户删除，所做修改未保存。"; the entry window then forgets it (id 0), so that its
// next save stores the role anew, and the edit window shows the deleted state ("修改角色-记录已被
// 删除!", nothing to edit or save), as it does when it is handed a role that is gone. The edit
// window never inserts.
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
    enum class Kind { Entry, Edit };
    CharacterForm(const QString& formName, const QString& caption, Kind kind, QWidget* parent);

    // The name, description and tree of a role; no unsaved changes afterwards.
    void showRole(const QString& name, const QString& text, const QString& warrant, int firstNode);
    // The edit window's deleted state: the caption says so, the texts (emptied unless kept), the
    // tree and `save` take nothing, no unsaved changes, id 0.
    void showGone(bool keepTexts);
    bool checkData();
    // Whether another live role has the name (trimmed, ignoring letter case). A lookup that fails
    // shows the error dialog and sets *failed.
    bool checkCharacterExists(const QString& name, qint32 roleId, bool* failed = nullptr);
    // Asks "是否保存当前记录!" when there are unsaved changes: false when the window must stay as
    // it is (Cancel, or Yes and a failed save).
    bool settleChanges();

    void closeEvent(QCloseEvent* event) override;

    QLineEdit* characterName = nullptr;
    QLineEdit* description = nullptr;
    RightsTree* TreeView1 = nullptr;
    bool m_changed = false;

private:
    void setEditable(bool editable);

    Kind m_kind;
    QString m_caption;
    bool m_gone = false;
};

}  // namespace orvo::client
