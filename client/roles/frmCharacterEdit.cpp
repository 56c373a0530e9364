/*
 * Switches the window from one role to another and fills it from the database. m_shownId remembers
 * the role on display, while RecordWindow::id brings in the requested one; the two are reconciled
 * before anything is saved or read.
 */
#include "client/roles/frmCharacterEdit.h"

#include "client/core/DE.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "client/roles/RoleRights.h"
#include "platform/db/Sql.h"

#include <QLineEdit>

namespace orvo::client {

frmCharacterEdit::frmCharacterEdit(QWidget* parent)
    : CharacterForm(QStringLiteral("frmCharacterEdit"), QStringLiteral("修改角色"), Kind::Edit, parent) {}

void frmCharacterEdit::load() {
    mainClass::checkWarrant(this);
}

void frmCharacterEdit::setDefaultValue() {
    const qint32 requested = RecordWindow::id;
    // The role shown already: it only comes to the front, with its changes.
    if (m_shownId != 0 && requested == m_shownId)
        return;
    // Both ids go back to the role on display before the question, so that a save made from it
    // writes that role and not the requested one. If the user cancels, they still name the role he
    // sees.
    RecordWindow::id = m_shownId;
    CharacterForm::id = m_shownId;
    if (!settleChanges())
        return;
    RecordWindow::id = requested;
    formkit::ignoringErrors([this] { setWarrantList(); });
}

void frmCharacterEdit::setWarrantList() {
    const qint32 roleId = RecordWindow::id;
    db::Connection& cn = DE::cn();
    const db::Recordset row = cn.query(
        QStringLiteral("SELECT * FROM character WHERE visible = 1 AND id = ?") + db::Sql::limit(1), {roleId});
    if (row.recordCount() == 0) {
        // Deleted meanwhile: shown so, and nothing of it can be saved (never inserted anew).
        m_shownId = 0;
        showGone(false);
        return;
    }
    auto limit = [&cn](const char* column) {
        const int size = cn.definedSize(QStringLiteral("character"), QLatin1String(column));
        // A defined size of 50 limits the box to 50 characters; 0 or 40000 gives 32767.
        return size > 0 && size < 32768 ? size : 32767;
    };
    characterName->setMaxLength(limit("name"));
    description->setMaxLength(limit("description"));
    // The save works with CharacterForm::id, the next hand-over compares with m_shownId, so both
    // are set together.
    CharacterForm::id = m_shownId = roleId;
    showRole(formkit::cellText(row.value(QStringLiteral("name"))),
             formkit::cellText(row.value(QStringLiteral("description"))),
             rolerights::warrantMeaning(row.value(QStringLiteral("warrant"))), 1);
}

}  // namespace orvo::client
