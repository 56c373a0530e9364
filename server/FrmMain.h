#pragma once
// The server window: the database login, the service state, the menu and the tray icon, and
// behind them the connection service (the listener and one channel per workstation) and the two
// deferred stock rebuilds. Everything runs on this window's thread.
#include "server/RefreshSchedule.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <set>

class QLabel;
class QLineEdit;
class QPushButton;
class QTcpServer;

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar
namespace orvo::net {
class SecureChannel;
}
namespace orvo::ui {
class SysTray;
}

namespace orvo::server {

enum class StockKind { Product, Ingot };

struct ServerOptions {
    quint16 port = 7510;  // 0: any free port (tests)
    QHostAddress address = QHostAddress::Any;
    // The site key workstations must prove; empty: the installation's key from the machine store
    // (generated there at the first start).
    QByteArray siteKey;
    int maxClients = 30000;
    // Runs one stored routine; empty: on a fresh database connection with a 300 s time-out,
    // every error ignored.
    std::function<void(const QString& routine, const QString& connectionString)> runRoutine;
};

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxClients = 30000;

    explicit FrmMain(const ServerOptions& options = {}, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The window's load: fills in the login, shows the tray icon, opens the listener and starts
    // the service. False when the listener cannot be opened (after its message); the program
    // then ends.
    bool load();

    // --- The connection service ---
    void startService();
    void stopService();
    void broadcast(const QString& text);
    int getFreeSocketIndex() const;  // 0 when every index is in use
    void handleMessage(const QString& text, int index);
    void startSqlServer(const QString& hostName, const QString& loginName, const QString& password);

    bool serviceRunning() const { return m_serviceRunning; }
    QString connectionString() const { return m_connectionString; }
    int clientCount() const { return m_clientCount; }
    QList<int> socketSet() const;  // client indexes in the order they were accepted
    quint16 serverPort() const;
    bool isListening() const;

    // --- Stock rebuilds ---
    void armRefresh(StockKind kind);
    void runPendingRefresh(StockKind kind);
    void updateProStoreInfo();
    void updateIngotStoreInfo();
    RefreshSchedule& schedule(StockKind kind);

    // --- Window, tools and tray ---
    void onToolClick(orvo::bar::Tool* tool);
    void onTrayMouseUp(int button, int id);
    void onTrayDblClick(int button, int id);
    void showWindow();
    void runBackup();
    void runPasswordTool();
    void openWebSite();
    void openHelp();
    void showAbout();

    // The program has ended (exit command): listener and sockets closed, tray icon removed.
    bool hasEnded() const { return m_ended; }

    orvo::bar::ActionBar* bar() const { return m_bar; }
    orvo::ui::SysTray* tray() const { return m_tray; }
    QLineEdit* serverNameBox() const { return m_serverName; }
    QLineEdit* userNameBox() const { return m_userName; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* connectCountLabel() const { return m_connectCount; }
    QLabel* statusLabel() const { return m_labStatus; }

    static QString portFailureText();
    static QString windowCaption() { return QStringLiteral("ORVO Server"); }

    // The channel of a client index, or nullptr (tests).
    orvo::net::SecureChannel* channel(int index) const;

signals:
    // The exit command or a failed load ended the program.
    void programEnded();
    // Every message a proved client sent, before it is handled, and every text sent to a client
    // (tests watch the order of broadcasts with these).
    void messageArrived(int index, const QString& text);
    void messageSent(int index, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Client {
        int index = 0;
        quint64 order = 0;
        orvo::net::SecureChannel* channel = nullptr;
    };

    void buildWindow();
    void buildBands();
    void setServiceCommands(bool running);
    void showClientCount();
    void onConnectionRequest();
    void onSocketClose(int index);
    void dropClient(int index);
    bool sendTo(int index, const QString& text);
    void runRoutine(const QString& routine);
    void endProgram();

    ServerOptions m_options;
    QByteArray m_siteKey;
    bool m_serviceRunning = false;
    QString m_connectionString;
    int m_clientCount = 0;
    bool m_closeForm = false;  // set only by the exit command
    bool m_sessionEnding = false;
    bool m_ended = false;

    QTcpServer* m_listener = nullptr;
    std::map<int, Client> m_clients;       // by index
    std::map<quint64, int> m_acceptOrder;  // order -> index: the socket set in accept order
    std::set<int> m_freed;                 // freed indexes below m_nextIndex
    int m_nextIndex = 1;
    quint64 m_nextOrder = 0;

    RefreshSchedule* m_proSchedule = nullptr;
    RefreshSchedule* m_ingotSchedule = nullptr;

    orvo::bar::ActionBar* m_bar = nullptr;
    orvo::ui::SysTray* m_tray = nullptr;
    QLineEdit* m_serverName = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_connectCount = nullptr;
    QLabel* m_labStatus = nullptr;
};

}  // namespace orvo::server
