/*
 * Brings the client from no connection to an open database and back again whenever the server
 * stops or goes away. The constructor ends in load(), which starts a ServerLink connection and a
 * ticker; onPoll() watches the link and, once connected, asks for the connection string. The
 * answer arrives in handleServerMessage(), which passes it to openDatabase(), and that shows the
 * login window or the main window in place of this one. m_counter limits the polling, and m_reopen
 * decides whether reconnect() opens a new socket or goes on with the present one.
 */
#include "client/core/frmClient.h"

#include "client/core/DE.h"
#include "client/core/ServerLink.h"
#include "client/core/frmAlert.h"
#include "client/core/frmError.h"
#include "client/core/frmLogin.h"
#include "client/core/frmMain.h"
#include "client/core/var.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Ticker.h"
#include "platform/net/ReadLogin.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace orvo::client {

namespace {

using orvo::ui::px;

const QString kAppTitle = QStringLiteral("ORVO");
const QString kSection = QStringLiteral("login");
const QString kKey = QStringLiteral("serverName");

// The QPointer becomes null by itself when the window is destroyed, so current() then gives
// nullptr and not a stale address.
QPointer<frmClient>& currentClient() {
    static QPointer<frmClient> client;
    return client;
}

quint16& portSetting() {
    static quint16 port = ServerLink::DefaultPort;
    return port;
}

std::function<void()>& endHandler() {
    static std::function<void()> handler;
    return handler;
}

// The fixed rectangle stands in when there is no screen at all, so the callers can calculate
// without a null test.
QRect workArea(const QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

frmClient::frmClient(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmClient"));
    currentClient() = this;

    m_txtState = new QPlainTextEdit(this);
    m_txtState->setObjectName(QStringLiteral("txtState"));
    m_txtState->setReadOnly(true);
    m_txtState->setGeometry(px(105), px(735), px(4530), px(855));

    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range equals the poll limit, so onPoll() can show m_counter directly as the progress.
    m_ProgressBar1->setRange(0, PollLimit);
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->setTextVisible(false);
    m_ProgressBar1->setGeometry(px(105), px(1785), px(4530), px(225));

    m_btnConnect = new QPushButton(QStringLiteral("连接服务器"), this);
    m_btnConnect->setObjectName(QStringLiteral("btnConnect"));
    m_btnConnect->setGeometry(px(105), px(2205), px(1380), px(645));
    m_btnConnect->setDefault(true);

    m_btnSetServerName = new QPushButton(QStringLiteral("设置服务器"), this);
    m_btnSetServerName->setObjectName(QStringLiteral("btnSetServerName"));
    m_btnSetServerName->setCheckable(true);
    m_btnSetServerName->setAutoDefault(false);
    m_btnSetServerName->setGeometry(px(1680), px(2205), px(1380), px(645));

    m_Command1 = new QPushButton(QStringLiteral("关闭应用程序"), this);
    m_Command1->setObjectName(QStringLiteral("Command1"));
    m_Command1->setAutoDefault(false);
    m_Command1->setGeometry(px(3255), px(2205), px(1380), px(645));

    m_Frame1 = new QGroupBox(QStringLiteral("设置服务器"), this);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    m_Frame1->setGeometry(px(105), px(3045), px(4530), px(855));
    m_Label1 = new QLabel(QStringLiteral("服务器名称"), m_Frame1);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->move(px(315), px(420));
    m_txtServerName = new QLineEdit(m_Frame1);
    m_txtServerName->setObjectName(QStringLiteral("txtServerName"));
    m_txtServerName->setGeometry(px(1575), px(375), px(2745), px(315));

    m_Timer1 = new orvo::core::Ticker(PollMs, this);
    connect(m_Timer1, &orvo::core::Ticker::tick, this, &frmClient::onPoll);

    connect(m_btnConnect, &QPushButton::clicked, this, &frmClient::reconnect);
    connect(m_btnSetServerName, &QPushButton::toggled, this, [this] { applyServerPanel(); });
    connect(m_Command1, &QPushButton::clicked, this, &QWidget::close);
    // Enter presses the connect button, Esc the close button.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // A default button reacts to Enter inside a QDialog, but this window is a plain QWidget,
        // so shortcuts do the work. Return is the main key and Enter the one on the keypad.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (m_btnConnect->isEnabled())
                m_btnConnect->click();
        });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, m_Command1,
            &QPushButton::click);

    ServerLink& link = ServerLink::instance();
    // Both signals are connected before load() opens the link, so an early message or a close is
    // not missed.
    connect(&link, &ServerLink::rawMessageArrived, this, &frmClient::handleServerMessage);
    connect(&link, &ServerLink::closedByPeer, this, &frmClient::serverClosed);

    // F1 anywhere in the client opens its help file.
    qApp->installEventFilter(this);

    load();
}

frmClient::~frmClient() {
    // qApp is null when the application object has gone before this window.
    if (qApp)
        qApp->removeEventFilter(this);
}

frmClient* frmClient::current() {
    return currentClient().data();
}

void frmClient::load() {
    try {
        setWindowTitle(QStringLiteral("连接服务器"));
        setFixedWidth(px(4740));
        // The height has to be set before the move below, which places the window by its frame
        // size. With a work area of 1920 x 1040 at 0,0 and a frame of 316 x 200, the corner goes
        // to 1604,840, the lower right of the area.
        collapse();
        const QRect area = workArea(this);
        move(area.left() + area.width() - frameGeometry().width(),
             area.top() + area.height() - frameGeometry().height());

        orvo::core::UserSettings settings;
        QString name = settings.value(kAppTitle, kSection, kKey);
        // contains() separates a name saved as empty, which is kept, from one that was never
        // saved, which is replaced by this computer's own name.
        if (!settings.contains(kAppTitle, kSection, kKey))
            name = QHostInfo::localHostName();
        // Filled in before textChanged is connected, so the default name is shown without being
        // written to the settings.
        m_txtServerName->setText(name);
        // Every edit of the name is saved at once and makes the next reconnect use a new socket.
        connect(m_txtServerName, &QLineEdit::textChanged, this, [this](const QString& text) {
            orvo::core::UserSettings().setValue(kAppTitle, kSection, kKey, text);
            m_reopen = true;
        });

        ServerLink::instance().connectTo(m_txtServerName->text().trimmed(), serverPort());
        // Makes the next press of the connect button open a new socket.
        m_reopen = true;
        sCloseForm = false;
        m_btnConnect->setEnabled(false);
        m_counter = 0;
        m_Timer1->start();
    } catch (...) {
        // The ticker runs even after a failed start, so onPoll() goes on to report the state of
        // the link. It is started before the message, which waits for the user.
        m_Timer1->start();
        orvo::ui::Messages::show(QStringLiteral("服务器端口已被其它程序占用或本机未安装网卡，") +
                                     QLatin1Char('\r') + QStringLiteral("请重新启动系统后再次运行本程序！"),
                                 orvo::ui::Buttons::OK, orvo::ui::Icon::Critical, QString(), 0, this);
    }
}

void frmClient::setState(const QString& text) {
    m_txtState->setPlainText(text);
}

QString frmClient::stateText() const {
    return m_txtState->toPlainText();
}

int frmClient::progress() const {
    return m_ProgressBar1->value();
}

bool frmClient::pollRunning() const {
    return m_Timer1->isActive();
}

QString frmClient::serverName() const {
    return m_txtServerName->text();
}

// Runs at each tick, and the order of the branches matters. Were PollLimit 30, the ticks that find
// m_counter at 0 to 29 without a connection would move the bar and count on, and the next one,
// finding 30, would report the failure. A connection found at 0 to 29 sends the request; one found
// at 30 falls to the second branch and counts as busy.
void frmClient::onPoll() {
    setState(QStringLiteral("正在与服务器连接对话...."));
    const ServerLink::State state = ServerLink::instance().state();
    const QString busy = QStringLiteral("服务器正忙或服务暂停，请重新连接或与管理员联系！");
    if (state == ServerLink::Connected && m_counter <= PollLimit - 1) {
        // The text stays until the server's answer replaces it; a stopped service never answers.
        setState(busy);
        // The answer comes back through handleServerMessage(). The ticker stops here, so there is
        // no time limit on it; the button is enabled so that the user can try again.
        ServerLink::instance().send(QStringLiteral("ConnectionString"));
        m_Timer1->stop();
        m_ProgressBar1->setValue(0);
        m_btnConnect->setEnabled(true);
    } else if (state == ServerLink::Closing || state == ServerLink::Connected) {
        setState(busy);
        m_Timer1->stop();
        m_counter = 0;
        m_ProgressBar1->setValue(0);
        m_btnConnect->setEnabled(true);
    } else if (m_counter > PollLimit - 1) {
        setState(QStringLiteral("与服务器对话连接失败!请检查服务器名称设置"));
        // Opens the name field, since a wrong server name is what the message asks the user to
        // check.
        showServerPanel();
        m_btnConnect->setEnabled(true);
        m_Timer1->stop();
        m_counter = 0;
        m_ProgressBar1->setValue(0);
    } else {
        m_ProgressBar1->setValue(m_counter);
        ++m_counter;
    }
}

void frmClient::hideUserWindow() {
    // A userID of 0 or less means that nobody is logged in, so the login window is the one to
    // hide. Hiding instead of closing lets openDatabase() bring the same window back.
    if (var::userID <= 0) {
        if (frmLogin* login = frmLogin::current())
            login->hide();
    } else if (frmMain* main = frmMain::current()) {
        main->hide();
    }
}

void frmClient::handleServerMessage(const QString& message) {
    const QString text = orvo::core::trimBlanks(message);
    if (text.isEmpty())
        return;
    // The two commands must match exactly after trimming, including letter case. The tests further
    // down look for a part of the text and ignore case, so they come later.
    if (text == QLatin1String("start")) {
        hideUserWindow();
        hideDialogs();
        showNormal();
        // After a "stop" m_reopen is false, so this restarts the polling on the same socket, and
        // the next tick asks for the connection string again.
        reconnect();
    } else if (text == QLatin1String("stop")) {
        setState(QStringLiteral("运行在服务器上的服务已被管理员停止，如有数据未保存，请与管理员联系！"));
        m_ProgressBar1->setValue(0);
        m_btnConnect->setEnabled(true);
        hideUserWindow();
        closeDatabase();
        // The server keeps the socket across a stop; so do we.
        m_reopen = false;
        hideDialogs();
        showNormal();
    } else if (text.startsWith(orvo::net::kReadConnectionReply, Qt::CaseInsensitive)) {
        // Checked before the main string, which is told by the word "password" that this one
        // holds too.
        var::readConnectionString =
            message.mid(message.indexOf(orvo::net::kReadConnectionReply, 0, Qt::CaseInsensitive) +
                        orvo::net::kReadConnectionReply.size());
    } else if (text.contains(QLatin1String("password"), Qt::CaseInsensitive)) {
        setState(QStringLiteral("与服务器连接成功!") + QStringLiteral("\r\n") +
                 QStringLiteral("开始连接数据库..."));
        // Stored as received, not trimmed, and before openDatabase(), which reads it from here.
        var::connectionString = message;
        // The pivot analyser's queries run under the reading login the server hands out beside it.
        ServerLink::instance().send(orvo::net::kReadConnectionRequest);
        m_btnConnect->setEnabled(false);
        m_ProgressBar1->setValue(PollLimit);
        // Lets the new text and the full bar be painted before the opening keeps this thread busy.
        QCoreApplication::processEvents();
        openDatabase();
    }
    // Anything else (an echoed token) is only kept in var::lastServerMessage.
}

void frmClient::openDatabase() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Closes what a former connection left open, since a new string can arrive after any
        // reconnect.
        closeDatabase();
        setState(QStringLiteral("正在连接数据库,请稍等..."));
        DE::cn().open(var::connectionString);
        // Reached when open() has not thrown, so after a failure this window stays to show the
        // error.
        hide();
        QApplication::restoreOverrideCursor();
        // With a user already logged in, the work goes on in the existing main window and no
        // second login is asked for.
        if (var::userID <= 0) {
            frmLogin* login = frmLogin::current();
            if (!login)
                login = new frmLogin;
            login->showNormal();
            login->raise();
            login->activateWindow();
        } else if (frmMain* main = frmMain::current()) {
            // The main window comes back with its child windows.
            main->show();
            main->raise();
            main->activateWindow();
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        showNormal();
        setState(QStringLiteral("数据库连接失败！请与管理员联系！"));
        m_btnConnect->setEnabled(true);
        // The name field opens so that another server can be entered, and the enabled button
        // starts the next try.
        showServerPanel();
        m_ProgressBar1->setValue(0);
    }
}

void frmClient::reconnect() {
    // With m_reopen set, the old socket is closed and a new one is opened to the name now in the
    // field. Otherwise the socket is kept, as after a "stop", and restarting the count and the
    // ticker is enough for onPoll() to find it connected and send the request.
    if (m_reopen) {
        ServerLink::instance().close();
        m_btnConnect->setEnabled(false);
        m_counter = 0;
        // A name that cannot even be tried ends in the poll's failure report.
        ServerLink::instance().connectTo(m_txtServerName->text().trimmed(), serverPort());
    } else {
        m_btnConnect->setEnabled(false);
        m_counter = 0;
    }
    m_Timer1->start();
}

void frmClient::serverClosed() {
    hideUserWindow();
    hideDialogs();
    showNormal();
    setState(QStringLiteral("运行在服务器上的服务已经关闭，如有数据未保存，请与管理员联系！"));
    m_ProgressBar1->setValue(0);
    // The socket is gone, unlike after a "stop", so the next try has to open a new one.
    m_reopen = true;
    m_btnConnect->setEnabled(true);
}

void frmClient::closeDatabase() {
    try {
        // Errors are dropped because the callers must go on: one shows the stop message, the other
        // opens a new connection, which a failed close would otherwise report as a failed opening.
        DE::cn().close();
    } catch (...) {
    }
}

void frmClient::hideDialogs() {
    static const QStringList names = {QStringLiteral("frmAbout"), QStringLiteral("frmError"),
                                      QStringLiteral("frmAlert"), QStringLiteral("frmCellBorderSet")};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // The windows are found by object name, so a dialog listed here must keep its name. They
        // are hidden, not closed, so their close events do not run.
        if (w->isVisible() && names.contains(w->objectName(), Qt::CaseInsensitive))
            w->hide();
    }
}

void frmClient::collapse() {
    // The server-name panel lies below the visible area.
    setFixedHeight(px(2205 + 645 + 500 - ui::CaptionTwips));
}

void frmClient::applyServerPanel() {
    if (m_btnSetServerName->isChecked()) {
        // The panel ends at 3045 + 855 = 3900 twips, and the rest of the sum is the same as in
        // collapse(). Opening it therefore adds 3900 - 2850 = 1050 twips of height.
        setFixedHeight(px(3045 + 855 + 500 - ui::CaptionTwips));
        const QRect area = workArea(this);
        // QRect::bottom() is the last row inside the area, one less than top plus height, hence
        // the 1 in the next lines. With an area of 1040 rows from 0, bottom() is 1039; a window
        // that ends at 1100 moves up by 1100 - 1039 - 1 = 60.
        const int bottom = frameGeometry().top() + frameGeometry().height();
        if (bottom > area.bottom() + 1)
            move(x(), y() - (bottom - area.bottom() - 1));
    } else {
        collapse();
    }
}

void frmClient::showServerPanel() {
    m_btnSetServerName->setChecked(true);
    // setChecked() emits toggled when the state changes. The direct call also lays the panel out
    // when the button was already checked.
    applyServerPanel();
}

bool frmClient::serverPanelOpen() const {
    // A checked button is not enough: the window must also be tall enough to reach the panel.
    return m_btnSetServerName->isChecked() && height() > m_Frame1->geometry().top();
}

quint16 frmClient::serverPort() {
    return portSetting();
}

void frmClient::setServerPort(quint16 port) {
    // load() connects from within the constructor, so a port for the first connection has to be
    // set before the window is created. A later change counts from the next new socket on.
    portSetting() = port;
}

void frmClient::endProgram() {
    if (endHandler()) {
        // An installed handler takes the place of the exit, so the program then keeps running
        // unless the handler ends it.
        endHandler()();
        return;
    }
    // exit() tells the event loop to end and then returns, so the code after the call still runs.
    QCoreApplication::exit(0);
}

void frmClient::setEndProgramHandler(std::function<void()> handler) {
    endHandler() = std::move(handler);
}

QString frmClient::helpFile() {
    return orvo::ui::Launcher::helpPath(QStringLiteral("orvoc.html"));
}

void frmClient::openHelp() {
    orvo::ui::Launcher::openHelp(QStringLiteral("orvoc.html"));
}

void frmClient::closeEvent(QCloseEvent* event) {
    // With sCloseForm set, the window closes without the question. load() clears it, so a close by
    // the user is asked about.
    if (sCloseForm) {
        event->accept();
        endProgram();
        return;
    }
    const int answer =
        orvo::ui::Messages::show(QStringLiteral("您确实要关闭应用程序吗?"), orvo::ui::Buttons::YesNo,
                                 orvo::ui::Icon::Question, QString(), 0, this);
    if (answer == orvo::ui::AnswerYes) {
        event->accept();
        endProgram();
    } else {
        event->ignore();
    }
}

bool frmClient::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            openHelp();
            // Taking the key here keeps it from the focused widget. Otherwise an unused F1 would
            // pass on to the parent widgets, and this filter would open the help again for each of
            // them.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvo::client
