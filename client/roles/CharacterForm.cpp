#include "client/roles/CharacterForm.h"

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

CharacterForm::CharacterForm(const QString& formName, const QString& caption, QWidget* parent)
    : ChildForm(formName, parent) {
    setWindowTitle(caption);
    buildToolbar(QStringLiteral("myBand"), caption,
                 {bar::button(QStringLiteral("save"), QStringLiteral("保存")),
                  bar::button(QStringLiteral("collapse"), QStringLiteral("全部关闭")),
                  bar::button(QStringLiteral("expend"), QStringLiteral("全部展开"))},
                 [this](const QString& key) {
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
    auto changed = [this] { m_changed = true; };
    connect(characterName, &QLineEdit::textEdited, this, changed);
    connect(description, &QLineEdit::textEdited, this, changed);
    connect(TreeView1, &RightsTree::nodeChanged, this, changed);
}

void CharacterForm::showRole(const QString& name, const QString& text, const QString& warrant,
                             int firstNode) {
    characterName->setText(name);
    description->setText(text);
    TreeView1->build();
    TreeView1->applyWarrant(warrant, firstNode);
    m_changed = false;
}

bool CharacterForm::checkCharacterExists(const QString& name, qint32 roleId) {
    try {
        return DE::cn()
                   .query(
                       QStringLiteral("SELECT id FROM character WHERE visible = 1 AND name = ? AND id <> ?") +
                           db::Sql::limit(1),
                       {name.trimmed(), roleId})
                   .recordCount() > 0;
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("checkCharacterExists"));
        return false;
    }
}

bool CharacterForm::checkData() {
    const QString name = characterName->text().trimmed();
    QString refusal;
    if (name.isEmpty())
        refusal = QStringLiteral("请输入角色名称!");
    else if (checkCharacterExists(name, id))
        refusal = QStringLiteral("该角色名称已经存在,请修改角色名称!");
    if (refusal.isEmpty())
        return true;
    ui::Messages::show(refusal, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    characterName->setFocus();
    return false;
}

bool CharacterForm::doSave() {
    if (!checkData())
        return false;
    formkit::WaitCursor wait;
    const QString warrant = TreeView1->getWarrantString();
    db::Connection& cn = DE::cn();
    try {
        // Nobody but the administrator raises his own rights, in any of these ways.
        if (!rolerights::isAdministrator()) {
            QString refusal;
            const QVariant own = rolerights::ownRoleId(cn);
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
        const QVariantList values{characterName->text().trimmed(), description->text().trimmed(), warrant};
        if (id == 0) {
            id = qint32(cn.insert(
                QStringLiteral("INSERT INTO character (name, description, warrant) VALUES (?, ?, ?)"),
                values));
        } else if (cn.execute(QStringLiteral(
                                  "UPDATE character SET name = ?, description = ?, warrant = ? WHERE id = ?"),
                              values + QVariantList{id}) == 0) {
            throw db::DbError(db::DbError::Failed, QStringLiteral("ORVO"), QStringLiteral("记录已被删除"));
        }
    } catch (const db::DbError& e) {
        wait.restore();
        mainClass::showError(e, QStringLiteral("doSave"));
        return false;
    }
    m_changed = false;
    wait.restore();
    formkit::ignoringErrors([] { ListForm::refresh(QStringLiteral("characterSet")); });
    mainClass::showConfirmation(QStringLiteral("保存成功！"));
    return true;
}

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
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace orvo::client
