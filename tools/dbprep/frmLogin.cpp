/*
 * Shows a fixed-size modal dialog for a database user name and password and keeps the two values
 * for the caller. Confirming runs `checkInput` first and stores the values only when both are
 * filled in. Cancelling asks for confirmation and empties them, so an empty name tells the caller
 * that the user gave up. The server field is for display only.
 */
#include "tools/dbprep/frmLogin.h"

#include "platform/core/Text.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvo::dbprep {

using orvo::ui::px;

namespace {

// Places a caption in the left column, 3 pixels below the given height to line up with the box
// beside it. The captions share one object name, so that name does not identify a single label.
QLabel* label(const QString& text, int y, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label1"));
    l->setGeometry(px(420), px(y) + 3, px(1260), px(330));
    return l;
}

QLineEdit* box(const QString& name, int y, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(px(1680), px(y), px(2115), px(330));
    return e;
}

}  // namespace

frmLogin::frmLogin(const QString& userName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("数据库安装"));
    // The title bar comes without a system menu or close button, which leaves the cancel button
    // and Esc as the visible ways out; both arrive at `reject`.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(4875), px(3105));
    setModal(true);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Shape1"));
    banner->setGeometry(0, 0, px(4875), px(855));
    banner->setAutoFillBackground(true);
    QPalette bannerColours = banner->palette();
    // A label paints no background of its own unless auto-fill is on, and it then uses the
    // palette's Window colour; the white banner needs both settings.
    bannerColours.setColor(QPalette::Window, Qt::white);
    banner->setPalette(bannerColours);
    auto* title = new QLabel(QStringLiteral("ORVO"), this);
    title->setObjectName(QStringLiteral("labinfo"));
    title->setGeometry(px(105), px(210), px(3000), px(480));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(14);
    title->setFont(big);

    label(QStringLiteral("服务器名称"), 1050, this);
    label(QStringLiteral("用  户  名"), 1575, this);
    label(QStringLiteral("密      码"), 2100, this);
    m_txtServerName = box(QStringLiteral("txtServerName"), 1050, this);
    m_txtServerName->setText(QStringLiteral("(Local)"));
    // Fixed text in a disabled field: the value is not read back, and no other server can be
    // chosen here.
    m_txtServerName->setEnabled(false);
    m_txtUserName = box(QStringLiteral("txtUserName"), 1575, this);
    m_txtUserName->setText(userName);
    m_txtPassword = box(QStringLiteral("txtPassword"), 2100, this);
    m_txtPassword->setEchoMode(QLineEdit::Password);

    m_btnOK = new QPushButton(QStringLiteral("确 定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(px(1680), px(2625), px(1065), px(330));
    m_btnOK->setDefault(true);
    m_btnClose = new QPushButton(QStringLiteral("取 消"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setGeometry(px(3045), px(2625), px(1065), px(330));
    // The tab order is spelled out from the user name to the cancel button; the disabled server
    // field takes no focus.
    setTabOrder(m_txtUserName, m_txtPassword);
    setTabOrder(m_txtPassword, m_btnOK);
    setTabOrder(m_btnOK, m_btnClose);
    connect(m_btnOK, &QPushButton::clicked, this, &frmLogin::accepted);
    connect(m_btnClose, &QPushButton::clicked, this, &frmLogin::reject);
    m_txtUserName->setFocus();
}

// Checks the name before the password and stops at the first empty one, leaving the cursor there.
// Input made of blanks alone counts as empty.
bool frmLogin::checkInput() {
    if (core::trimBlanks(m_txtUserName->text()).isEmpty()) {
        ui::Messages::show(QStringLiteral("用户名不能为空！"), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("提示"), 0, this);
        m_txtUserName->setFocus();
        return false;
    }
    // A database login without a password is refused, as an account's is.
    if (core::trimBlanks(m_txtPassword->text()).isEmpty()) {
        ui::Messages::show(QStringLiteral("密码不能为空！"), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("提示"), 0, this);
        m_txtPassword->setFocus();
        return false;
    }
    return true;
}

void frmLogin::accepted() {
    if (!checkInput())
        return;
    // The values are stored trimmed, in the same form that `checkInput` tested, so a password
    // typed with a blank at its end is passed on without it.
    m_loginPassword = core::trimBlanks(m_txtPassword->text());
    m_loginName = core::trimBlanks(m_txtUserName->text());
    accept();
}

// Overrides the virtual slot that Esc reaches as well, so every such cancel passes the question.
// Answering no returns without calling the base class, and the dialog stays open with its input.
void frmLogin::reject() {
    if (ui::Messages::show(QStringLiteral("您确实要取消程序安装操作吗？"), ui::Buttons::YesNo,
                           ui::Icon::Question, QStringLiteral("提示"), 0, this) != ui::AnswerYes)
        return;
    m_loginName.clear();
    m_loginPassword.clear();
    QDialog::reject();
}

}  // namespace orvo::dbprep
