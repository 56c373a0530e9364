#include "client/roles/frmCharacterList.h"

#include "client/core/FormFactory.h"
#include "client/roles/frmCharacterAdd.h"
#include "client/roles/frmCharacterEdit.h"

namespace orvo::client {

ListSetup frmCharacterList::listSetup() {
    ListSetup s;
    s.formName = QStringLiteral("frmCharacterList");
    s.windowKey = QStringLiteral("characterSet");
    s.caption = QStringLiteral("角色权限设置");
    s.baseQuery = QStringLiteral(
        "SELECT id, name AS \"角色名称\", description AS \"描述\" FROM character WHERE visible = 1 AND id > "
        "0");
    s.columns = {{QStringLiteral("角色名称"), {}, 2400}, {QStringLiteral("描述"), {}, 4400}};
    s.orderBy = QStringLiteral("name");
    s.orderDir = QStringLiteral(" ASC");
    s.detailTool = false;
    s.printTool = false;
    s.listTool = ListSetup::ListTool::ReadAgain;
    // Roles are removed for real; their holders fall back to the default deny-list.
    s.voidStatement = QStringLiteral("DELETE FROM character WHERE id = ?");
    return s;
}

frmCharacterList::frmCharacterList(QWidget* parent) : ListForm(listSetup(), parent) {}

void frmCharacterList::openAdd() {
    if (frmCharacterAdd* add = SharedForm<frmCharacterAdd>::instance()) {
        FormFactory::showChild(add);
        add->setFocus();
    }
}

RecordWindow* frmCharacterList::editWindow() {
    return SharedForm<frmCharacterEdit>::instance();
}

// Enter and a double-click open the role in the edit window, whatever keys are held.
RecordWindow* frmCharacterList::detailWindow(bool) {
    return editWindow();
}

}  // namespace orvo::client
