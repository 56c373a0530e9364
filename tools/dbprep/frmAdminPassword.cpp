/*
 * Builds a small modal dialog with two masked fields and hands back a password only when both
 * agree. The OK button leads to the checks in `accepted`, which either keep the dialog open with a
 * message or store the text and close it. The caller reads the result after `exec`, and after a
 * cancel it stays empty.
 */
#include "tools/dbprep/frmAdminPassword.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvo::dbprep {

using orvo::ui::px;

frmAdminPassword::frmAdminPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAdminPassword"));
    setWindowTitle(QStringLiteral("系统管理员密码"));
    setFixedSize(px(4875), px(2400));
    setModal(true);

    auto* note = new QLabel(QStringLiteral("请设置系统管理员（帐号 admin）的登录密码："), this);
    note->setGeometry(px(420), px(150), px(4200), px(330));
    // Creates one caption and field pair at the given height and returns the field. The label sits
    // 3 pixels lower so that its text lines up with the text in the box.
    const auto row = [this](const QString& caption, const QString& name, int y) {
        auto* l = new QLabel(caption, this);
        l->setGeometry(px(420), px(y) + 3, px(1260), px(330));
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(px(1680), px(y), px(2715), px(330));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_txtPassword = row(QStringLiteral("密      码"), QStringLiteral("txtPassword"), 700);
    m_txtPasswordCheck = row(QStringLiteral("确认密码"), QStringLiteral("txtPasswordCheck"), 1225);

    m_btnOK = new QPushButton(QStringLiteral("确 定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(px(1680), px(1850), px(1065), px(330));
    m_btnOK->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("取 消"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setGeometry(px(3045), px(1850), px(1065), px(330));
    // `accepted` here is this class's own method, which hides the QDialog signal of that name;
    // connecting to `accept` directly would skip the checks.
    connect(m_btnOK, &QPushButton::clicked, this, &frmAdminPassword::accepted);
    connect(close, &QPushButton::clicked, this, &frmAdminPassword::reject);
    m_txtPassword->setFocus();
}

void frmAdminPassword::accepted() {
    // Shows the reason and puts the cursor into the field to be corrected; the dialog stays open.
    const auto refuse = [this](const QString& text, QLineEdit* focus) {
        ui::Messages::show(text, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("提示"), 0, this);
        focus->setFocus();
    };
    if (m_txtPassword->text().isEmpty())
        return refuse(QStringLiteral("密码不能为空！"), m_txtPassword);
    if (m_txtPassword->text() != m_txtPasswordCheck->text())
        return refuse(QStringLiteral("两次输入的密码不一致，请重新输入！"), m_txtPasswordCheck);
    // Stored exactly as typed, blanks included.
    m_password = m_txtPassword->text();
    accept();
}

}  // namespace orvo::dbprep
