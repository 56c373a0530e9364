#include "client/core/frmLogin.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/DefaultWarrant.h"
#include "client/core/MD5.h"
#include "client/core/MainClassUi.h"
#include "client/core/frmClient.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/core/Password.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo::client {

namespace {

QPointer<frmLogin>& currentLogin() {
    static QPointer<frmLogin> login;
    return login;
}

}  // namespace

frmLogin::frmLogin(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    currentLogin() = this;

    auto* welcome = new QLabel(QStringLiteral("欢迎使用ORVO!"), this);
    welcome->setObjectName(QStringLiteral("labWelcome"));
    welcome->setFrameShape(QFrame::Panel);
    welcome->setFrameShadow(QFrame::Sunken);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setMinimumHeight(48);
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    welcome->setFont(big);

    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("account"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    m_btnLogin = new QPushButton(QStringLiteral(" 登  录"), this);
    m_btnLogin->setObjectName(QStringLiteral("btnLogin"));
    m_btnClose = new QPushButton(QStringLiteral(" 关  闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));

    m_txtCharacter = new QPlainTextEdit(this);
    m_txtCharacter->setObjectName(QStringLiteral("txtCharacter"));
    m_txtCharacter->setPlainText(orvo::client::DefaultWarrant::text());
    m_txtCharacter->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户帐号"), this), 0, 0);
    grid->addWidget(m_account, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnLogin);
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(welcome);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(340, 190);

    // Enter logs in, Esc closes.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, m_btnLogin, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, m_btnClose,
            &QPushButton::click);
    connect(m_btnLogin, &QPushButton::clicked, this, [this] { doLogin(); });
    // The close button ends the program at once, without a question.
    connect(m_btnClose, &QPushButton::clicked, this, [] { frmClient::endProgram(); });

    // The window's load.
    setWindowTitle(QStringLiteral("登录"));
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    SetFormOnTop(this);
    getColorDepth();
    QString list = m_txtCharacter->toPlainText();
    list.remove(QLatin1Char('\n'));
    list.remove(QLatin1Char('\r'));
    var::defaultWarrant = list;
}

frmLogin::~frmLogin() = default;

frmLogin* frmLogin::current() {
    return currentLogin().data();
}

QString frmLogin::defaultListText() const {
    return m_txtCharacter->toPlainText();
}

void frmLogin::SetFormOnTop(QWidget* form) {
    if (form)
        form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void frmLogin::getColorDepth() {
    if (QScreen* s = screen())
        var::colorDepth = s->depth();
}

bool frmLogin::event(QEvent* e) {
    // Each time the window is activated the account box takes the focus.
    if (e->type() == QEvent::WindowActivate)
        m_account->setFocus();
    return QWidget::event(e);
}

void frmLogin::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!m_loggedIn)
        frmClient::endProgram();
}

bool frmLogin::isAdministrator(const QString& account) {
    return administrator::isAccount(account);
}

QString frmLogin::emptyPasswordText() {
    return QStringLiteral("该帐号没有设置密码,不能登录。请联系系统管理员为该帐号设置密码!");
}

bool frmLogin::doLogin() {
    using orvo::ui::Messages;
    const QString typed = m_account->text();
    if (typed.isEmpty()) {
        Messages::show(QStringLiteral("请输入登录帐号!"), orvo::ui::Buttons::OK, orvo::ui::Icon::Information,
                       QString(), 0, this);
        m_account->setFocus();
        return false;
    }
    const QString password = m_password->text();
    try {
        // The account compares the way the plant's database always compared it: ignoring
        // letter case and surrounding blanks. The digest is salted, so the rows of the account
        // are read and each one's digest is checked here; the first that matches logs in.
        orvo::db::Connection& cn = DE::cn();
        orvo::db::Recordset rs = cn.query(
            QStringLiteral("SELECT id, account, name, deptID, pageSize, autoPy, isSound, queryFlag, password "
                           "FROM person WHERE lower(trim(account)) = lower(trim(?)) AND visible = 1 "
                           "ORDER BY id"),
            {typed});
        orvo::core::PasswordCheck check;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            check =
                orvo::core::checkPassword(rs.value(QStringLiteral("password")).toString(), typed, password);
            if (check.matches)
                break;
        }
        // An empty password never logs in, whatever digest is stored (earlier installations
        // stored the digest of an empty password for a cleared one): such an account is told to
        // have its password set, and its digest is never turned into a salted one.
        if (!rs.eof() && password.isEmpty()) {
            Messages::show(emptyPasswordText(), orvo::ui::Buttons::OK, orvo::ui::Icon::Information, QString(),
                           0, this);
            m_password->setFocus();
            return false;
        }
        if (rs.eof()) {
            Messages::show(QStringLiteral("用户名不存在或密码不正确,请重新输入!"), orvo::ui::Buttons::OK,
                           orvo::ui::Icon::Information, QString(), 0, this);
            m_account->setFocus();
            m_account->selectAll();
            return false;
        }
        if (check.needsUpgrade) {
            // A digest of the old, unsalted form is replaced at once, unless it changed meanwhile.
            cn.execute(QStringLiteral("UPDATE person SET password = ? WHERE id = ? AND password = ?"),
                       {MD5::passwordDigest(typed, password), rs.value(QStringLiteral("id")),
                        rs.value(QStringLiteral("password"))});
        }
        auto flag = [&rs](const char* column) {
            const QVariant v = rs.value(QString::fromLatin1(column));
            return v.isNull() ? -1 : (v.toInt() != 0 ? 1 : 0);
        };
        var::userAccount = rs.value(QStringLiteral("account")).toString();
        const QVariant pageSize = rs.value(QStringLiteral("pageSize"));
        var::pageSize = pageSize.isNull() ? 20 : pageSize.toInt();
        const QVariant dept = rs.value(QStringLiteral("deptID"));
        var::userDeptID = dept.isNull() ? 0 : dept.toInt();
        var::autoPy = flag("autoPy") == 1;
        var::isSound = flag("isSound") == 1;
        var::queryFlag = flag("queryFlag") != 0;
        var::userID = rs.value(QStringLiteral("id")).toInt();
        const QVariant name = rs.value(QStringLiteral("name"));
        var::userName = name.isNull() ? QString() : name.toString();
    } catch (const std::exception& e) {
        mainClass::showError(e, QStringLiteral("btnLogin_Click"));
        return false;
    }

    getWarrant();
    mainClass::clearLog();

    frmMain* main = frmMain::current();
    if (!main)
        main = new frmMain;
    main->load();
    if (mainClass::wasUnloaded(main) || !frmMain::current())
        return false;  // the user ended the program at the permission error
    main->showNormal();
    main->move(main->x(), 0);
    main->raise();
    main->activateWindow();
    m_loggedIn = true;
    close();
    return true;
}

void frmLogin::getWarrant() {
    if (isAdministrator(var::userAccount)) {
        var::warrantList.clear();
        var::warrantLoaded = true;
        return;
    }
    try {
        // A list is never weaker than the built-in default, even before the login window loaded it.
        QString warrant =
            var::defaultWarrant.isEmpty() ? orvo::client::DefaultWarrant::oneLine() : var::defaultWarrant;
        const QVariant role = DE::cn().scalar(
            QStringLiteral("SELECT characterID FROM person WHERE id = ? ORDER BY id LIMIT 1"), {var::userID});
        if (!role.isNull()) {
            orvo::db::Recordset rs = DE::cn().query(
                QStringLiteral("SELECT warrant FROM character WHERE id = ? ORDER BY id LIMIT 1"),
                {role.toInt()});
            if (!rs.eof() && !rs.isNull(QStringLiteral("warrant")))
                warrant = rs.value(QStringLiteral("warrant")).toString();
        }
        var::warrantList = orvo::client::DefaultWarrant::entries(warrant);
        var::warrantLoaded = true;
    } catch (const orvo::db::DbError& e) {
        // The list stays as it was: never loaded at the first login, so that every guarded
        // window then refuses to open.
        mainClass::showError(e, QStringLiteral("getWarrant"));
    }
}

}  // namespace orvo::client
