/*
 * Shows a small fixed window that changes a PostgreSQL login's password and then the copy in the
 * server settings. The user name comes from those settings and cannot be edited, so the login
 * changed is the one the settings hold. The button and the Enter key both lead to changePassword,
 * which checks the entries, connects with the old password, sends the change and stores the new
 * password last. engineCheck is meant to be called before a window is made.
 */
#include "tools/dbpass/frmDbpass.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"
#include "server/registry/ServerSettings.h"
#include "tools/dbpass/ScramVerifier.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orvo::dbpass {

namespace settings = orvo::server::settings;
using orvo::ui::px;

namespace {

// The parent may be left out because engineCheck reports before any window exists.
void inform(const QString& text, QWidget* parent = nullptr) {
    ui::Messages::show(text, ui::Buttons::OK, ui::Icon::Information, frmDbpass::kTitle, 0, parent);
}

}  // namespace

// The child widgets are given a parent, so Qt deletes them with the window and the member pointers
// need no cleanup.
frmDbpass::frmDbpass(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDbpass"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5400), px(4350));

    auto* band = new QLabel(this);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setGeometry(0, 0, px(5400), px(600));
    // Without this a label does not paint its background, and the palette colour set below would
    // not show.
    band->setAutoFillBackground(true);
    QPalette bandColours = band->palette();
    bandColours.setColor(QPalette::Window, QColor(255, 255, 225));
    band->setPalette(bandColours);
    // The server's stored password is brought up to date by this tool itself.
    auto* note = new QLabel(QStringLiteral("密码修改后，ORVO Server 保存的登录密码将同时更新。"), band);
    note->setObjectName(QStringLiteral("Label1"));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->setGeometry(px(240), px(150), px(5000), px(300));

    auto* frame = new QGroupBox(QStringLiteral("请谨慎使用本程序"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(240), px(750), px(4920), px(2850));
    // Rows are 480 units apart starting at 360, so the fifth (index 4) begins at 2280 and ends at
    // 2610, inside the frame's height of 2850. The extra 3 is added after px and is therefore not
    // converted with it.
    const auto row = [frame](const QString& caption, const QString& name, int index) {
        const int y = 360 + index * 480;
        auto* l = new QLabel(caption, frame);
        l->setGeometry(px(240), px(y) + 3, px(1300), px(330));
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        e->setGeometry(px(1620), px(y), px(3000), px(330));
        return e;
    };
    m_serverName = row(QStringLiteral("服务器名称"), QStringLiteral("serverName"), 0);
    m_serverName->setText(QStringLiteral("(local)"));
    m_serverName->setEnabled(false);
    m_userName = row(QStringLiteral("用户名"), QStringLiteral("userName"), 1);
    // changePassword reads the login back from this field, so what is shown is also what is used
    // to connect.
    m_userName->setText(settings::storedUser());
    m_userName->setEnabled(false);
    m_oldPassword = row(QStringLiteral("旧密码"), QStringLiteral("oldPassword"), 2);
    m_newPassword = row(QStringLiteral("新密码"), QStringLiteral("newPassword"), 3);
    m_newPasswordCheck = row(QStringLiteral("确认新密码"), QStringLiteral("newPasswordCheck"), 4);
    for (QLineEdit* e : {m_oldPassword, m_newPassword, m_newPasswordCheck})
        e->setEchoMode(QLineEdit::Password);

    m_btnOk = new QPushButton(QStringLiteral("更改密码"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setGeometry(px(2520), px(3780), px(1215), px(375));
    m_btnOk->setDefault(true);
    m_btnClose = new QPushButton(QStringLiteral("取 消"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setGeometry(px(3900), px(3780), px(1215), px(375));
    connect(m_btnOk, &QPushButton::clicked, this, [this] { changePassword(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    m_oldPassword->setFocus();

    // There may be no primary screen, and the window then stays where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool frmDbpass::engineCheck() {
    if (settings::engine() == db::Engine::SQLite) {
        inform(QStringLiteral("本机数据库是嵌入式数据库，没有登录密码，不能进行密码修改！"));
        return false;
    }
    return true;
}

// A plain QWidget does not press its default button on Enter as a QDialog would, so Enter and
// Escape are handled here.
void frmDbpass::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        changePassword();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmDbpass::changePassword() {
    // Two empty fields are equal and pass this test; the next one refuses them.
    if (m_newPassword->text() != m_newPasswordCheck->text()) {
        inform(QStringLiteral("密码校验不通过，请检查输入的新密码是否正确!"), this);
        return false;
    }
    // A database login without a password is refused, as an account's is.
    if (m_newPassword->text().isEmpty()) {
        inform(QStringLiteral("新密码不能为空！"), this);
        m_newPassword->setFocus();
        return false;
    }
    const QString user = m_userName->text();
    // A stored port of zero or less counts as not set, and PostgreSQL's usual 5432 is used.
    const int port = settings::dataPort() > 0 ? settings::dataPort() : 5432;
    try {
        db::Connection cn;
        // A connection that reports false is turned into the same exception as one that throws, so
        // both reach the single message below.
        if (!cn.open(db::ConnectionString::build(db::Engine::PostgreSQL, user, m_oldPassword->text(),
                                                 QStringLiteral("localhost"), QStringLiteral("postgres"),
                                                 port)))
            throw db::DbError(db::DbError::Failed, QStringLiteral("dbpass"), QStringLiteral("no connection"));
        // The verifier holds only base64 digits, "$", ":" and a number: nothing of it can end
        // the literal. The login is the connection's own, so no name is written either.
        cn.execute(QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD '%1'")
                       .arg(scramVerifier(m_newPassword->text())));
        cn.close();
    } catch (const db::DbError&) {
        // Covers a failed login as well as a failed ALTER ROLE. The settings have not been touched
        // at this point, so the stored password stays as it was.
        inform(QStringLiteral(
                   "您输入旧密码不正确或数据服务器未运行\r请检查旧密码输入是否正确及数据服务运行情况！\r\r"
                   "密码设置失败！"),
               this);
        m_oldPassword->setFocus();
        return false;
    }
    // Done only after the server accepted the change; storing it earlier could leave the settings
    // with a password the database does not take.
    settings::storeLogin(user, m_newPassword->text());
    inform(QStringLiteral("本机数据库密码修改成功！"), this);
    return true;
}

}  // namespace orvo::dbpass
