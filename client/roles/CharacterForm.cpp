/*
 * Edits one role, its name, description and rights tree, and stores it as a new or an existing
 * row. The id decides which: 0 inserts, anything else updates that row. showRole or showGone sets
 * the window's state, user edits raise m_changed, and doSave checks the name and the rights before
 * it writes. Closing goes through settleChanges, which calls doSave again if the user wants to
 * keep the changes.
 */
#include "client/roles/CharacterForm.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/core/SaveWindowKit.h"
#include "client/forms/FormKit.h"
#include "client/forms/ListForm.h"
#include "client/roles/RightsTree.h"
#include "client/roles/RoleRights.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvo::client {

CharacterForm::CharacterForm(const QString& formName, const QString& caption, Kind kind, QWidget* parent)
    : ChildForm(formName, parent), m_kind(kind), m_caption(caption) {
    setWindowTitle(caption);
    buildToolbar(QStringLiteral("myBand"), caption,
                 {bar::button(QStringLiteral("save"), QStringLiteral("保存")),
                  bar::button(QStringLiteral("collapse"), QStringLiteral("全部关闭")),
                  bar::button(QStringLiteral("expend"), QStringLiteral("全部展开"))},
                 [this](const QString& key) {
                     // TreeView1 is created further down; the handler reads the member at the
                     // click, not while the toolbar is being built.
                     if (key.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0)
                         doSave();
                     else if (key.compare(QLatin1String("collapse"), Qt::CaseInsensitive) == 0)
                         TreeView1->collapseToMenus();
                     else if (key.compare(QLatin1String("expend"), Qt::CaseInsensitive) == 0)
                         TreeView1->expandEverything();
                 });
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    characterName = new QLineEdit;
    characterName->setObjectName(QStringLiteral("characterName"));
    characterName->setMaxLength(50);
    description = new QLineEdit;
    description->setObjectName(QStringLiteral("description"));
    description->setMaxLength(50);
    TreeView1 = new RightsTree;
    grid->addWidget(new QLabel(QStringLiteral("角色名称")), 0, 0);
    grid->addWidget(characterName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("角色描述")), 1, 0);
    grid->addWidget(description, 1, 1);
    grid->addWidget(TreeView1, 2, 0, 1, 2);
    ActiveBar21->setClientWidget(panel);
    // textEdited fires for typing but not for setText, so filling the two text fields from code
    // does not count as a change.
    auto changed = [this] { m_changed = true; };
    connect(characterName, &QLineEdit::textEdited, this, changed);
    connect(description, &QLineEdit::textEdited, this, changed);
    connect(TreeView1, &RightsTree::nodeChanged, this, changed);
}

// Does not set id: the caller must have it right before the next save, since doSave chooses
// between insert and update by it. The tree is built before the warrant is applied to its nodes,
// and m_changed is cleared last so that nothing raised while filling counts as an edit.
void CharacterForm::showRole(const QString& name, const QString& text, const QString& warrant,
                             int firstNode) {
    characterName->setText(name);
    description->setText(text);
    TreeView1->build();
    TreeView1->applyWarrant(warrant, firstNode);
    m_gone = false;
    setWindowTitle(m_caption);
    setEditable(true);
    m_changed = false;
}

// With keepTexts the typed texts and the tree stay on screen, as doSave wants when its update
// finds no row; otherwise all of it is emptied. Either way m_gone blocks saving until showRole is
// called, and clearing m_changed lets the window close without a question.
void CharacterForm::showGone(bool keepTexts) {
    if (!keepTexts) {
        characterName->clear();
        description->clear();
        TreeView1->build();
    }
    id = 0;
    m_gone = true;
    setWindowTitle(m_caption + QStringLiteral("-记录已被删除!"));
    setEditable(false);
    m_changed = false;
}

void CharacterForm::setEditable(bool editable) {
    // Read-only rather than disabled, so the texts can still be selected and copied. Of the
    // toolbar only the save button follows the state; collapsing and expanding stay available.
    characterName->setReadOnly(!editable);
    description->setReadOnly(!editable);
    TreeView1->setEnabled(editable);
    ActiveBar21->setEnabled(QStringLiteral("save"), editable, {QStringLiteral("myBand")});
}

// Names are compared trimmed and without regard to case among visible roles, so "Clerk " clashes
// with "clerk". The role's own id is excluded, or saving it under an unchanged name would be
// refused.
bool CharacterForm::checkCharacterExists(const QString& name, qint32 roleId, bool* failed) {
    if (failed)
        *failed = false;
    try {
        return DE::cn()
                   .query(QStringLiteral("SELECT id FROM character WHERE visible = 1 AND lower(trim(name)) = "
                                         "lower(?) AND id <> ?") +
                              db::Sql::limit(1),
                          {name.trimmed(), roleId})
                   .recordCount() > 0;
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("checkCharacterExists"));
        if (failed)
            *failed = true;
        // A failed query counts as a clash, so a caller that does not pass failed refuses the name
        // instead of accepting it unchecked.
        return true;
    }
}

bool CharacterForm::checkData() {
    const QString name = characterName->text().trimmed();
    QString refusal;
    bool failed = false;
    if (name.isEmpty())
        refusal = QStringLiteral("请输入角色名称!");
    else if (checkCharacterExists(name, id, &failed))
        refusal = QStringLiteral("该角色名称已经存在,请修改角色名称!");
    // Must come before refusal is looked at: a failed check also returned true, so refusal already
    // holds the duplicate-name text, which would be wrong to show here.
    if (failed) {
        // The error dialog has said why: nothing is saved on a check that did not run.
        characterName->setFocus();
        return false;
    }
    if (refusal.isEmpty())
        return true;
    ui::Messages::show(refusal, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    characterName->setFocus();
    return false;
}

// Returns true only once the row is written; settleChanges relies on this to keep the window open
// after a refusal or an error.
bool CharacterForm::doSave() {
    // The edit window without a live role (deleted, or never read) has nothing to save.
    if (m_gone || (m_kind == Kind::Edit && id == 0))
        return false;
    if (!checkData())
        return false;
    // The wait cursor is restored before every dialog below, so the user does not answer one under
    // an hourglass.
    formkit::WaitCursor wait;
    const QString warrant = TreeView1->getWarrantString();
    db::Connection& cn = DE::cn();
    try {
        // Nobody but the administrator raises his own rights, in any of these ways.
        if (!administrator::isUser()) {
            QString refusal;
            const QVariant own = rolerights::ownRoleId(cn);
            // The user's own role is refused whatever the warrant says; for other roles and new
            // ones refusalOf judges the warrant itself. If the user's role is 7, saving role 7
            // stops here, while role 8 goes on to that second check. A user without a role has
            // nothing to compare and goes there as well.
            if (id != 0 && !own.isNull() && own.toInt() == id)
                refusal = QStringLiteral("不能修改自己所属角色的权限!");
            else
                refusal = rolerights::refusalOf(warrant, cn);
            if (!refusal.isEmpty()) {
                wait.restore();
                ui::Messages::show(refusal, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
                return false;
            }
        }
        // The name is stored trimmed, the same form in which checkData compared it.
        const QVariantList values{characterName->text().trimmed(), description->text().trimmed(), warrant};
        // The new row's id is kept, so the next save from this window updates that row and does
        // not insert a second one. If the insert throws, id stays 0.
        if (id == 0) {
            id = qint32(cn.insert(
                QStringLiteral("INSERT INTO character (name, description, warrant) VALUES (?, ?, ?)"),
                values));
        } else if (cn.execute(QStringLiteral("UPDATE character SET name = ?, description = ?, warrant = ? "
                                             "WHERE id = ? AND visible = 1"),
                              values + QVariantList{id}) == 0) {
            // Deleted by another user: not brought back. The entry window stores it anew at its
            // next save; the edit window keeps what was typed on screen, with nothing to save.
            wait.restore();
            ui::Messages::show(QStringLiteral("该记录已被其他用户删除，所做修改未保存。"), ui::Buttons::OK,
                               ui::Icon::Information, QString(), 0, this);
            // In the entry window m_changed stays set, so closing it still asks about the unsaved
            // role; showGone clears it for the edit window.
            if (m_kind == Kind::Entry)
                id = 0;
            else
                showGone(true);
            return false;
        }
    } catch (const db::DbError& e) {
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    m_changed = false;
    wait.restore();
    // The row is already stored by now, so an error while refreshing the list must not make the
    // save look failed.
    formkit::ignoringErrors([] { ListForm::refresh(QStringLiteral("characterSet")); });
    mainClass::showConfirmation(QStringLiteral("保存成功！"));
    return true;
}

// True means the window may close: nothing was changed, the save succeeded, or the user gave the
// changes up. False comes from a cancelled question or a save that did not go through.
bool CharacterForm::settleChanges() {
    if (!m_changed)
        return true;
    if (!saveWindow::askSaveBeforeClose(this, QStringLiteral("是否保存当前记录!"),
                                        [this] { return doSave(); }))
        return false;
    m_changed = false;  // No: the changes are given up
    return true;
}

void CharacterForm::closeEvent(QCloseEvent* event) {
    if (!settleChanges()) {
        // An ignored close event keeps the window open with everything typed still in it.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace orvo::client
