#include "server/FrmMain.h"

#include "platform/bar/ActionBar.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/SecureChannel.h"
#include "platform/net/SiteKey.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Tray.h"
#include "server/FrmAlert.h"
#include "server/ServerSettings.h"
#include "server/registry/RegEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>

#ifndef ORVO_VERSION_MAJOR
#define ORVO_VERSION_MAJOR 1
#define ORVO_VERSION_MINOR 0
#define ORVO_VERSION_PATCH 0
#endif

namespace orvo::server {

namespace {

using bar::Tool;

using ui::px;
constexpr int kWidthTwips = 5000;
constexpr int kHeightTwips = 3945;

const QString kStarted = QStringLiteral("服务已经启动");
const QString kStartFailed = QStringLiteral("服务启动失败");
const QString kStopped = QStringLiteral("服务已经停止");
const QString kStopFailed = QStringLiteral("操作失败");

bool startsWithKeyword(const QString& text, QLatin1StringView keyword) {
    return text.size() >= keyword.size() &&
           QStringView(text).left(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

void runOnFreshConnection(const QString& routine, const QString& connectionString) {
    // Each run has a connection of its own, closed when the run ends; whatever fails is ignored.
    try {
        db::Connection connection;
        connection.setCommandTimeout(300);
        connection.open(connectionString);
        connection.runRoutine(routine);
    } catch (...) {
    }
}

QPixmap backgroundPicture(const QSize& size) {
    return ui::verticalGradient(size, QColor(0xf4, 0xf7, 0xfb), QColor(0xd9, 0xe3, 0xee));
}

}  // namespace

FrmMain::FrmMain(const ServerOptions& options, QWidget* parent) : QMainWindow(parent), m_options(options) {
    setObjectName(QStringLiteral("frmMain"));
    m_proSchedule = new RefreshSchedule([this] { updateProStoreInfo(); }, this);
    m_ingotSchedule = new RefreshSchedule([this] { updateIngotStoreInfo(); }, this);
    m_tray = new ui::SysTray(this);
    m_tray->setObjectName(QStringLiteral("cSysTray1"));
    connect(m_tray, &ui::SysTray::mouseUp, this, &FrmMain::onTrayMouseUp);
    connect(m_tray, &ui::SysTray::mouseDblClick, this, &FrmMain::onTrayDblClick);
    buildWindow();
    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
}

FrmMain::~FrmMain() {
    // Closing the channels must not call back into a window that is going away.
    for (auto& [index, client] : m_clients) {
        client.channel->disconnect(this);
        client.channel->socket()->disconnect(this);
    }
    m_clients.clear();
    m_acceptOrder.clear();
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
    palette.setBrush(QPalette::Window, backgroundPicture(size()));
    body->setPalette(palette);

    auto* settingsFrame = new QGroupBox(QStringLiteral("服务器设置"), body);
    auto* grid = new QGridLayout(settingsFrame);
    m_serverName = new QLineEdit(settingsFrame);
    m_serverName->setObjectName(QStringLiteral("serverName"));
    m_serverName->setEnabled(false);
    m_userName = new QLineEdit(settingsFrame);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(settingsFrame);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    grid->addWidget(new QLabel(QStringLiteral("数据库服务器"), settingsFrame), 0, 0);
    grid->addWidget(m_serverName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), settingsFrame), 1, 0);
    grid->addWidget(m_userName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码"), settingsFrame), 2, 0);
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

QString FrmMain::portFailureText() {
    return QStringLiteral("服务器端口已被其它程序占用或本机未安装网卡，\n请重新启动系统后再次运行本程序！");
}

bool FrmMain::load() {
    m_serverName->setText(QHostInfo::localHostName());
    m_userName->setText(settings::storedUser());
    m_password->setText(settings::storedPassword());
    setWindowTitle(windowCaption());
    m_tray->setInTray(true);

    m_siteKey = m_options.siteKey;
    if (m_siteKey.isEmpty()) {
        core::Registry registry(regedit::storeFile());
        m_siteKey = net::SiteKey::ensureServerKey(registry);
    }
    m_listener = new QTcpServer(this);
    m_listener->setMaxPendingConnections(256);
    connect(m_listener, &QTcpServer::newConnection, this, &FrmMain::onConnectionRequest);
    if (!m_listener->listen(m_options.address, m_options.port)) {
        ui::Messages::show(portFailureText(), ui::Buttons::OK, ui::Icon::Critical, QString(), 0, this);
        m_tray->setInTray(false);
        endProgram();
        return false;
    }

    m_closeForm = false;
    m_proSchedule->cancel();
    m_ingotSchedule->cancel();
    m_stop->setToolTip(QStringLiteral("停止服务"));
    m_start->setToolTip(QStringLiteral("启动服务"));
    m_tray->setTrayTip(QStringLiteral("ORVO服务器(ORVO Server)"));
    startService();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The connection service

void FrmMain::setServiceCommands(bool running) {
    const QStringList bands{QStringLiteral("myBand"), QStringLiteral("mnuSystem")};
    m_start->setEnabled(!running);
    m_bar->setEnabled(QStringLiteral("start"), !running, bands);
    m_stop->setEnabled(running);
    m_bar->setEnabled(QStringLiteral("stop"), running, bands);
}

void FrmMain::startService() {
    try {
        setServiceCommands(true);
        startSqlServer(m_serverName->text(), m_userName->text(), m_password->text());
        const db::Engine engine = settings::engine();
        const QString dataSource = engine == db::Engine::SQLite ? settings::dataFile() : m_serverName->text();
        m_connectionString =
            db::ConnectionString::build(engine, m_userName->text(), m_password->text(), dataSource,
                                        db::ConnectionString::DefaultCatalog, settings::dataPort());
        m_serverName->setEnabled(false);
        m_userName->setEnabled(false);
        m_password->setEnabled(false);
        broadcast(m_connectionString);
        QCoreApplication::processEvents();
        broadcast(QStringLiteral("start"));
        m_serviceRunning = true;
        settings::storeLogin(m_userName->text(), m_password->text());
        m_labStatus->setText(kStarted);
    } catch (const std::exception& error) {
        m_labStatus->setText(kStartFailed);
        ui::Messages::show(QString::fromLocal8Bit(error.what()), ui::Buttons::OK, ui::Icon::Information,
                           QString(), 0, this);
    }
}

void FrmMain::stopService() {
    if (FrmAlert::ask(this) != ui::AnswerYes)
        return;
    try {
        setServiceCommands(false);
        broadcast(QStringLiteral("stop"));
        m_serviceRunning = false;
        m_userName->setEnabled(true);
        m_password->setEnabled(true);
        m_labStatus->setText(kStopped);
    } catch (const std::exception& error) {
        m_labStatus->setText(kStopFailed);
        ui::Messages::show(QString::fromLocal8Bit(error.what()), ui::Buttons::OK, ui::Icon::Information,
                           QString(), 0, this);
    }
}

void FrmMain::broadcast(const QString& text) {
    if (m_clientCount == 0)
        return;
    // A client whose send fails is dropped; the others still get the text, in accept order.
    const QList<int> targets = socketSet();
    for (int index : targets) {
        auto it = m_clients.find(index);
        if (it == m_clients.end() || !it->second.channel->isEstablished())
            continue;  // gone meanwhile, or not yet proved: it gets nothing
        sendTo(index, text);
    }
}

bool FrmMain::sendTo(int index, const QString& text) {
    auto it = m_clients.find(index);
    if (it == m_clients.end() || !it->second.channel->isEstablished())
        return false;
    if (it->second.channel->send(text)) {
        emit messageSent(index, text);
        return true;
    }
    dropClient(index);
    return false;
}

int FrmMain::getFreeSocketIndex() const {
    const int limit = qMin(m_options.maxClients, int(MaxClients));
    if (!m_freed.empty())
        return *m_freed.begin();
    return m_nextIndex <= limit ? m_nextIndex : 0;
}

QList<int> FrmMain::socketSet() const {
    QList<int> out;
    out.reserve(int(m_acceptOrder.size()));
    for (const auto& [order, index] : m_acceptOrder)
        out.append(index);
    return out;
}

quint16 FrmMain::serverPort() const {
    return m_listener ? m_listener->serverPort() : 0;
}

bool FrmMain::isListening() const {
    return m_listener && m_listener->isListening();
}

void FrmMain::onConnectionRequest() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        if (!socket)
            break;
        const int index = m_serviceRunning ? getFreeSocketIndex() : 0;
        if (index == 0) {
            // Stopped, or every index in use: this one request is refused at once.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (index == m_nextIndex)
            ++m_nextIndex;
        else
            m_freed.erase(index);
        const quint64 order = m_nextOrder++;
        auto* channel = new net::SecureChannel(socket, net::SecureChannel::Role::Server, m_siteKey, this);
        m_clients[index] = Client{index, order, channel};
        m_acceptOrder[order] = index;
        connect(channel, &net::SecureChannel::messageReceived, this,
                [this, index](const QString& text) { handleMessage(text, index); });
        connect(channel, &net::SecureChannel::rejected, this, [this, index] { dropClient(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] { onSocketClose(index); });
        ++m_clientCount;
        showClientCount();
    }
}

void FrmMain::onSocketClose(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    net::SecureChannel* channel = it->second.channel;
    m_acceptOrder.erase(it->second.order);
    m_clients.erase(it);
    if (index == m_nextIndex - 1)
        --m_nextIndex;
    else
        m_freed.insert(index);
    while (!m_freed.empty() && *m_freed.rbegin() == m_nextIndex - 1) {
        m_freed.erase(std::prev(m_freed.end()));
        --m_nextIndex;
    }
    --m_clientCount;
    showClientCount();
    channel->disconnect(this);
    channel->socket()->disconnect(this);
    channel->deleteLater();
}

void FrmMain::dropClient(int index) {
    auto it = m_clients.find(index);
    if (it == m_clients.end())
        return;
    QTcpSocket* socket = it->second.channel->socket();
    onSocketClose(index);
    socket->abort();
}

void FrmMain::showClientCount() {
    m_connectCount->setText(QString::number(qint16(m_clientCount)));
}

net::SecureChannel* FrmMain::channel(int index) const {
    auto it = m_clients.find(index);
    return it == m_clients.end() ? nullptr : it->second.channel;
}

void FrmMain::handleMessage(const QString& text, int index) {
    emit messageArrived(index, text);
    if (!m_serviceRunning || !m_clients.count(index))
        return;
    if (text.compare(QLatin1String("ConnectionString"), Qt::CaseInsensitive) == 0)
        sendTo(index, m_connectionString);
    else if (text.compare(QLatin1String("updateIngotStoreInfo"), Qt::CaseInsensitive) == 0)
        armRefresh(StockKind::Ingot);
    else if (text.compare(QLatin1String("updateProStoreInfo"), Qt::CaseInsensitive) == 0)
        armRefresh(StockKind::Product);

    const QString trimmed = core::trimBlanks(text);
    static constexpr QLatin1StringView proKeyword("updateProStoreInfoAtOnce");
    static constexpr QLatin1StringView ingotKeyword("updateIngotStoreInfoAtOnce");
    if (startsWithKeyword(trimmed, proKeyword)) {
        runPendingRefresh(StockKind::Product);
        sendTo(index, trimmed.mid(proKeyword.size()));
    }
    if (startsWithKeyword(trimmed, ingotKeyword)) {
        runPendingRefresh(StockKind::Ingot);
        sendTo(index, trimmed.mid(ingotKeyword.size()));
    }
}

void FrmMain::startSqlServer(const QString& hostName, const QString& loginName, const QString& password) {
    Q_UNUSED(loginName);
    Q_UNUSED(password);
    // SQLite needs no engine. For PostgreSQL: when nothing answers on the engine's port of this
    // machine, run the configured start command. Whatever happens is ignored.
    if (settings::engine() != db::Engine::PostgreSQL)
        return;
    const QStringList command = QProcess::splitCommand(settings::startCommand());
    if (command.isEmpty())
        return;
    const int port = settings::dataPort() > 0 ? settings::dataPort() : 5432;
    QTcpSocket probe;
    probe.connectToHost(hostName.isEmpty() ? QStringLiteral("localhost") : hostName, quint16(port));
    if (probe.waitForConnected(2000))
        return;
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (process.waitForStarted(5000))
        process.waitForFinished(60000);
}

// ---------------------------------------------------------------------------------------------
// Stock rebuilds

RefreshSchedule& FrmMain::schedule(StockKind kind) {
    return kind == StockKind::Product ? *m_proSchedule : *m_ingotSchedule;
}

void FrmMain::armRefresh(StockKind kind) {
    schedule(kind).arm();
}

void FrmMain::runPendingRefresh(StockKind kind) {
    schedule(kind).runPending();
}

void FrmMain::updateProStoreInfo() {
    runRoutine(QStringLiteral("updateProStoreInfo"));
}

void FrmMain::updateIngotStoreInfo() {
    runRoutine(QStringLiteral("updateIngotStoreInfo"));
}

void FrmMain::runRoutine(const QString& routine) {
    if (m_options.runRoutine)
        m_options.runRoutine(routine, m_connectionString);
    else
        runOnFreshConnection(routine, m_connectionString);
}

// ---------------------------------------------------------------------------------------------
// Window, tools and tray

void FrmMain::onToolClick(bar::Tool* tool) {
    if (!tool)
        return;
    const QString id = tool->key();
    if (id == QLatin1String("exit")) {
        const int answer = ui::Messages::show(QStringLiteral("确定要退出并停止ORVO服务吗?"),
                                              ui::Buttons::YesNo, ui::Icon::Question, QString(), 0, this);
        if (answer == ui::AnswerYes) {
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
    m_bar->hidePopup(QStringLiteral("myBand"));
    m_tray->setInTray(true);
    if (isHidden() || isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->geometry();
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
    ui::Launcher::openHelp(QStringLiteral("orvos.chm"));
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
    if (m_sessionEnding || m_ended) {
        event->accept();
        endProgram();
        return;
    }
    if (!m_closeForm) {
        // Closing only hides the window; the service and the tray icon stay.
        event->ignore();
        hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_tray->setInTray(true);
        return;
    }
    m_tray->setInTray(false);
    event->accept();
    endProgram();
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        // After the event the window may still be made visible (showMinimized): hide it once
        // that is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isMinimized())
                    return;
                hide();
                setWindowState(windowState() & ~Qt::WindowMinimized);
            },
            Qt::QueuedConnection);
    }
    setFixedSize(px(kWidthTwips), px(kHeightTwips));
    if (!m_ended)
        m_tray->setInTray(true);
}

void FrmMain::endProgram() {
    if (m_ended)
        return;
    m_ended = true;
    // A pending rebuild does not run; every socket closes without a "stop".
    m_proSchedule->cancel();
    m_ingotSchedule->cancel();
    m_serviceRunning = false;
    if (m_listener)
        m_listener->close();
    const QList<int> indexes = socketSet();
    for (int index : indexes)
        dropClient(index);
    m_tray->setInTray(false);
    emit programEnded();
}

}  // namespace orvo::server
