/*
 * Puts a window and a tray icon in front of the connection service and turns the operator's start
 * and stop into calls on it. The constructor builds the service, the icon and the controls; load()
 * must follow, as it fills the boxes, opens the listener and makes the first start. Buttons, menus
 * and tray popup share the same start and stop methods, and the service reports back through
 * signals that update the labels. An ordinary close hides the window while the service goes on;
 * the exit command, the session's end and a failed listen lead to endProgram().
 */
#include "server/FrmMain.h"

#include "platform/bar/ActionBar.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Tray.h"
#include "server/FrmAlert.h"
#include "server/registry/ServerSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#ifndef ORVO_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the other two as well.
#define ORVO_VERSION_MAJOR 1
#define ORVO_VERSION_MINOR 0
#define ORVO_VERSION_PATCH 0
#endif

namespace orvo::server {

namespace {

using bar::Tool;

using ui::px;
// Both sizes go through px() in buildWindow() and again in changeEvent(); the two calls must use
// the same pair.
constexpr int kWidthTwips = 5000;
constexpr int kHeightTwips = 3945;

const QString kStarted = QStringLiteral("服务已经启动");
const QString kStartFailed = QStringLiteral("服务启动失败");
const QString kStopped = QStringLiteral("服务已经停止");

QPixmap backgroundPicture(const QSize& size) {
    return ui::verticalGradient(size, QColor(0xf4, 0xf7, 0xfb), QColor(0xd9, 0xe3, 0xee));
}

}  // namespace

// Nothing listens or runs yet after construction. The service must exist before buildWindow(),
// which connects to its lastErrorChanged().
FrmMain::FrmMain(const ServerOptions& options, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    m_service = new ConnectionService(options, this);
    connect(m_service, &ConnectionService::clientCountChanged, this, &FrmMain::showClientCount);
    connect(m_service, &ConnectionService::messageSent, this, &FrmMain::messageSent);
    m_tray = new ui::SysTray(this);
    m_tray->setObjectName(QStringLiteral("cSysTray1"));
    connect(m_tray, &ui::SysTray::mouseUp, this, &FrmMain::onTrayMouseUp);
    connect(m_tray, &ui::SysTray::mouseDblClick, this, &FrmMain::onTrayDblClick);
    buildWindow();
    // Without this flag closeEvent() would answer the session's end by ignoring the close and
    // hiding the window.
    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
}

FrmMain::~FrmMain() {
    // The service outlives nothing of the window: it goes first, its reports unheard.
    m_service->disconnect(this);
    // As a child the service would otherwise be deleted by the base class destructor, after the
    // FrmMain part is gone. Deleting it here also takes it off the child list, so it is not
    // deleted twice.
    delete m_service;
}

void FrmMain::buildWindow() {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(kWidthTwips), px(kHeightTwips));

    m_bar = new bar::ActionBar(this, QStringLiteral("ActiveBar21"));
    buildBands();
    connect(m_bar, &bar::ActionBar::toolClick, this, &FrmMain::onToolClick);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    // setFixedSize() above has already resized the window, so size() gives the final size and the
    // gradient is drawn to it.
    palette.setBrush(QPalette::Window, backgroundPicture(size()));
    body->setPalette(palette);

    auto* settingsFrame = new QGroupBox(QStringLiteral("服务器设置"), body);
    auto* grid = new QGridLayout(settingsFrame);
    m_serverName = new QLineEdit(settingsFrame);
    m_serverName->setObjectName(QStringLiteral("serverName"));
    // For display only: startService() passes m_hostName to the service and not the text of this
    // box, which may be a file path.
    m_serverName->setEnabled(false);
    m_userName = new QLineEdit(settingsFrame);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(settingsFrame);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_serverNameLabel = new QLabel(QStringLiteral("数据库服务器"), settingsFrame);
    m_userNameLabel = new QLabel(QStringLiteral("用户名"), settingsFrame);
    m_passwordLabel = new QLabel(QStringLiteral("密  码"), settingsFrame);
    grid->addWidget(m_serverNameLabel, 0, 0);
    grid->addWidget(m_serverName, 0, 1);
    grid->addWidget(m_userNameLabel, 1, 0);
    grid->addWidget(m_userName, 1, 1);
    grid->addWidget(m_passwordLabel, 2, 0);
    grid->addWidget(m_password, 2, 1);
    m_start = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("启动服务"),
                              settingsFrame);
    m_start->setObjectName(QStringLiteral("start"));
    m_stop = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QStringLiteral("停止服务"),
                             settingsFrame);
    m_stop->setObjectName(QStringLiteral("stop"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(m_start, &QPushButton::clicked, this, &FrmMain::startService);
    connect(m_stop, &QPushButton::clicked, this, &FrmMain::stopService);

    auto* stateFrame = new QGroupBox(QStringLiteral("服务器运行情况"), body);
    auto* stateGrid = new QGridLayout(stateFrame);
    m_connectCount = new QLabel(QStringLiteral("0"), stateFrame);
    m_connectCount->setObjectName(QStringLiteral("connectCount"));
    m_labStatus = new QLabel(QStringLiteral("服务器运行情况"), stateFrame);
    m_labStatus->setObjectName(QStringLiteral("labStatus"));
    stateGrid->addWidget(new QLabel(QStringLiteral("当前在线用户数"), stateFrame), 0, 0);
    stateGrid->addWidget(m_connectCount, 0, 1);
    stateGrid->addWidget(m_labStatus, 1, 0, 1, 2);
    // The latest rebuild error or listener failure; the server log holds them all.
    m_lastError = new QLabel(stateFrame);
    m_lastError->setObjectName(QStringLiteral("lastError"));
    m_lastError->setWordWrap(true);
    m_lastError->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Hidden until the first error arrives; from then on each new error replaces the text and the
    // label stays in view.
    m_lastError->hide();
    stateGrid->addWidget(m_lastError, 2, 0, 1, 2);
    connect(m_service, &ConnectionService::lastErrorChanged, this, [this](const QString& text) {
        m_lastError->setText(QStringLiteral("最近的错误：") + text);
        m_lastError->setToolTip(text);
        m_lastError->show();
    });

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(settingsFrame);
    layout->addWidget(stateFrame);
    m_bar->setClientWidget(body);

    // F1 opens the help file from every window of the program.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, &FrmMain::openHelp);
}

void FrmMain::buildBands() {
    using namespace orvo::bar;
    // A key may stand in several bands ("start" is in mnuSystem and myBand), and onToolClick()
    // looks at the key alone, so equal keys must mean the same command. A new button also needs a
    // branch there, or its click does nothing.
    m_bar->build({
        {QStringLiteral("mnuBand"),
         BandKind::MenuBar,
         QString(),
         {menu(QStringLiteral("mnuSystem"), QStringLiteral("系统(&S)"), QStringLiteral("mnuSystem")),
          menu(QStringLiteral("mnuHelp"), QStringLiteral("帮助(&H)"), QStringLiteral("mnuHelp"))}},
        {QStringLiteral("mnuSystem"),
         BandKind::SubMenu,
         QStringLiteral("系统"),
         {button(QStringLiteral("start"), QStringLiteral("启动服务(&S)")),
          button(QStringLiteral("stop"), QStringLiteral("停止服务(&T)")), separator(),
          button(QStringLiteral("dataBackUp"), QStringLiteral("数据备份/恢复(&B)")),
          button(QStringLiteral("changeServerPassword"), QStringLiteral("本机数据库密码设置")), separator(),
          button(QStringLiteral("exit"), QStringLiteral("退出(&X)"))}},
        {QStringLiteral("mnuHelp"),
         BandKind::SubMenu,
         QStringLiteral("帮助"),
         {button(QStringLiteral("help"), QStringLiteral("帮助 ")).keys(QKeySequence(Qt::Key_F1)),
          button(QStringLiteral("webSit"), QStringLiteral("访问Veltracon(&W)")), separator(),
          button(QStringLiteral("about"), QStringLiteral("关于 ORVO(&A)..."))}},
        {QStringLiteral("myBand"),
         BandKind::Popup,
         QString(),
         {button(QStringLiteral("showWin"), QStringLiteral("显示界面 (&W)")),
          button(QStringLiteral("webSit"), QStringLiteral("访问Veltracon (&I)")), separator(),
          button(QStringLiteral("dataBackUp"), QStringLiteral("数据备份/恢复 (&B)")),
          button(QStringLiteral("changeServerPassword"), QStringLiteral("本机数据库密码设置")), separator(),
          button(QStringLiteral("start"), QStringLiteral("启动服务(&S)")),
          button(QStringLiteral("stop"), QStringLiteral("停止服务 (&T)")), separator(),
          button(QStringLiteral("exit"), QStringLiteral("退出(&X)")), separator(),
          button(QStringLiteral("about"), QStringLiteral("关于 ORVO (&A)..."))}},
    });
    // The F1 key is the application's own shortcut (above); the menu only shows it.
    if (Tool* help = m_bar->tool(QStringLiteral("mnuHelp"), QStringLiteral("help")); help && help->action())
        help->action()->setShortcutContext(Qt::WidgetShortcut);
}

// Names two possible causes because listen() gives only false and no reason.
QString FrmMain::portFailureText() {
    return QStringLiteral("服务器端口已被其它程序占用或本机未安装网卡，\n请重新启动系统后再次运行本程序！");
}

// Gives false only when the listener cannot be opened; the program has then already been ended and
// programEnded() emitted. A service that fails to start still gives true: the window stays usable,
// so the operator can correct the login and try again.
bool FrmMain::load() {
    m_hostName = QHostInfo::localHostName();
    // An embedded database has no server and no login: the window names its file instead.
    const bool embedded = settings::engine() == db::Engine::SQLite;
    m_serverNameLabel->setText(embedded ? QStringLiteral("数据库文件") : QStringLiteral("数据库服务器"));
    m_serverName->setText(embedded ? settings::dataFile() : m_hostName);
    m_serverName->setToolTip(embedded ? m_serverName->text() : QString());
    // The login boxes are only hidden on SQLite. They are still filled below, and startService()
    // still passes their texts on.
    for (QWidget* w : {static_cast<QWidget*>(m_userNameLabel), static_cast<QWidget*>(m_userName),
                       static_cast<QWidget*>(m_passwordLabel), static_cast<QWidget*>(m_password)})
        w->setVisible(!embedded);
    m_userName->setText(settings::storedUser());
    m_password->setText(settings::storedPassword());
    setWindowTitle(windowCaption());
    m_tray->setInTray(true);

    // The listener opens before the service starts, and the icon is already in the tray by now, so
    // the failure path takes it out again.
    if (!m_service->listen()) {
        ui::Messages::show(portFailureText(), ui::Buttons::OK, ui::Icon::Critical, QString(), 0, this);
        m_tray->setInTray(false);
        endProgram();
        return false;
    }

    m_closeForm = false;
    // Cancelled before the first start, so that the service begins with no rebuild pending.
    m_service->schedule(StockKind::Product).cancel();
    m_service->schedule(StockKind::Ingot).cancel();
    m_stop->setToolTip(QStringLiteral("停止服务"));
    m_start->setToolTip(QStringLiteral("启动服务"));
    m_tray->setTrayTip(QStringLiteral("ORVO服务器(ORVO Server)"));
    startService();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Driving the service

void FrmMain::setServiceCommands(bool running) {
    // The window buttons and the tools in both bands change together, and start and stop are
    // always opposite. A further band that holds these tools must be added to this list, or its
    // entries keep their old state.
    const QStringList bands{QStringLiteral("myBand"), QStringLiteral("mnuSystem")};
    m_start->setEnabled(!running);
    m_bar->setEnabled(QStringLiteral("start"), !running, bands);
    m_stop->setEnabled(running);
    m_bar->setEnabled(QStringLiteral("stop"), running, bands);
}

void FrmMain::setLoginEditable(bool editable) {
    m_serverName->setEnabled(false);
    m_userName->setEnabled(editable);
    m_password->setEnabled(editable);
}

// The controls switch to the running state before the call, so they already refuse a second start
// while the first is under way. A failure puts them back and shows the service's reason.
void FrmMain::startService() {
    setServiceCommands(true);
    setLoginEditable(false);
    QString error;
    if (m_service->startService(Login{m_hostName, m_userName->text(), m_password->text()}, &error)) {
        m_labStatus->setText(kStarted);
        // The count depends on serviceRunning(), so it is worked out anew once the start has
        // succeeded, even though no client came or went.
        showClientCount();
        return;
    }
    setServiceCommands(false);
    setLoginEditable(true);
    m_labStatus->setText(kStartFailed);
    ui::Messages::show(error, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
}

void FrmMain::stopService() {
    // Every answer but AnswerYes, including the 0 of a dialog closed by Escape, leaves the service
    // and the controls untouched.
    if (FrmAlert::ask(this) != ui::AnswerYes)
        return;
    setServiceCommands(false);
    m_service->stopService();
    setLoginEditable(true);
    m_labStatus->setText(kStopped);
    // Must come after stopService(): the count shows 0 only once serviceRunning() is false.
    showClientCount();
}

void FrmMain::showClientCount() {
    // A stopped service serves nobody, whoever stays connected.
    const int online = m_service->serviceRunning() ? m_service->clientCount() : 0;
    // The number is shown as a signed 16-bit value. The default limit of 30000 clients fits under
    // its maximum of 32767; a higher limit needs a wider type here.
    m_connectCount->setText(QString::number(qint16(online)));
}

// ---------------------------------------------------------------------------------------------
// Window, tools and tray

void FrmMain::onToolClick(bar::Tool* tool) {
    if (!tool)
        return;
    // The bands' tools all arrive here, whether from the menu bar or the tray popup. A key without
    // a branch is ignored.
    const QString id = tool->key();
    if (id == QLatin1String("exit")) {
        const int answer = ui::Messages::show(QStringLiteral("确定要退出并停止ORVO服务吗?"),
                                              ui::Buttons::YesNo, ui::Icon::Question, QString(), 0, this);
        if (answer == ui::AnswerYes) {
            // Set before close(), which calls closeEvent() at once; with the flag still false the
            // window would only be hidden.
            m_closeForm = true;
            close();
        }
    } else if (id == QLatin1String("start")) {
        startService();
    } else if (id == QLatin1String("stop")) {
        stopService();
    } else if (id == QLatin1String("about")) {
        showAbout();
    } else if (id == QLatin1String("help")) {
        openHelp();
    } else if (id == QLatin1String("dataBackUp")) {
        runBackup();
    } else if (id == QLatin1String("webSit")) {
        openWebSite();
    } else if (id == QLatin1String("changeServerPassword")) {
        runPasswordTool();
    } else if (id == QLatin1String("showWin")) {
        showWindow();
    }
}

void FrmMain::onTrayMouseUp(int button, int id) {
    Q_UNUSED(id);
    if (button == ui::SysTray::RightButton)
        m_bar->showPopup(QStringLiteral("myBand"));
}

void FrmMain::onTrayDblClick(int button, int id) {
    Q_UNUSED(button);
    Q_UNUSED(id);
    showWindow();
}

void FrmMain::showWindow() {
    // The popup may still be open from a click on the tray icon, so it is closed before the window
    // comes forward.
    m_bar->hidePopup(QStringLiteral("myBand"));
    m_tray->setInTray(true);
    if (isHidden() || isMinimized()) {
        // The minimised bit is cleared first, since show() would otherwise bring the window back
        // minimised. Only this branch centres the window; one that is already visible keeps its
        // place.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->geometry();
            // Half of the spare room goes on each side, counted from the screen's own origin. On a
            // second screen that starts at x = 1920 and is 1920 wide, a frame 340 wide goes to
            // 1920 + (1920 - 340) / 2 = 2710.
            move(area.x() + (area.width() - frameGeometry().width()) / 2,
                 area.y() + (area.height() - frameGeometry().height()) / 2);
        }
    } else {
        activateWindow();
        raise();
    }
}

void FrmMain::runBackup() {
    if (!ui::Launcher::startProgram(QStringLiteral("backup.exe")))
        ui::Messages::show(QStringLiteral("数据库备份/恢复程序路径不正确！"), ui::Buttons::OK,
                           ui::Icon::Critical, QString(), 0, this);
}

void FrmMain::runPasswordTool() {
    if (!ui::Launcher::startProgram(QStringLiteral("dbpass.exe")))
        ui::Messages::show(QStringLiteral("数据库密码设置程序路径不正确！"), ui::Buttons::OK,
                           ui::Icon::Critical, QString(), 0, this);
}

void FrmMain::openWebSite() {
    ui::Launcher::openUrl(settings::webSiteAddress());
}

void FrmMain::openHelp() {
    ui::Launcher::openHelp(QStringLiteral("orvos.html"));
}

void FrmMain::showAbout() {
    ui::AboutInfo info;
    info.caption = QStringLiteral("关于 Veltracon ORVO Server");
    info.title = QStringLiteral("ORVO 服务器");
    info.major = ORVO_VERSION_MAJOR;
    info.minor = ORVO_VERSION_MINOR;
    info.revision = ORVO_VERSION_PATCH;
    info.webSiteAddress = settings::webSiteAddress();
    ui::AboutBox box(info, this);
    box.exec();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // After the program has ended, or while the session ends, a close is final whatever
    // m_closeForm says. The call to endProgram() does nothing if it has already run.
    if (m_sessionEnding || m_ended) {
        event->accept();
        endProgram();
        return;
    }
    if (!m_closeForm) {
        // Closing only hides the window; the service and the tray icon stay. Without a
        // notification area a hidden window could not be reached again: it is minimised.
        event->ignore();
        if (!ui::SysTray::isAvailable()) {
            showMinimized();
            return;
        }
        hide();
        // A window hidden while minimised would keep that state, so the bit is cleared for the
        // next show.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_tray->setInTray(true);
        return;
    }
    // Reached only after the exit command was confirmed, which set m_closeForm.
    m_tray->setInTray(false);
    event->accept();
    endProgram();
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized() && ui::SysTray::isAvailable()) {
        // After the event the window may still be made visible (showMinimized): hide it once
        // that is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tested again because the call is queued: the window may have been restored in
                // the meantime and must then stay visible. With this as the context object, Qt
                // drops the call if the window is destroyed first.
                if (!isMinimized())
                    return;
                hide();
                setWindowState(windowState() & ~Qt::WindowMinimized);
            },
            Qt::QueuedConnection);
    }
    // Runs after every change of window state, restoring included, so that the window keeps its
    // fixed size.
    setFixedSize(px(kWidthTwips), px(kHeightTwips));
    // A state change that comes after endProgram() must not put the icon back into the tray.
    if (!m_ended)
        m_tray->setInTray(true);
}

void FrmMain::endProgram() {
    if (m_ended)
        return;
    // Set before anything is shut down, so that a close or a second call arriving during the steps
    // below finds the end already under way. The signal goes out last, when the service is shut
    // down and the icon is gone.
    m_ended = true;
    // A pending rebuild does not run; every socket closes without a "stop".
    m_service->shutDown();
    m_tray->setInTray(false);
    emit programEnded();
}

}  // namespace orvo::server
