#pragma once
// The server window: the database login, the service state, the menu and the tray icon. It drives
// the connection service (ConnectionService.h), which holds the listener, the workstations and
// the stock rebuilds, and shows what the service does.
#include "server/ConnectionService.h"

#include <QMainWindow>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar
namespace orvo::ui {
class SysTray;
}

namespace orvo::server {

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxClients = ConnectionService::MaxClients;

    explicit FrmMain(const ServerOptions& options = {}, QWidget* parent = nullptr);
    ~FrmMain() override;

    ConnectionService* service() const { return m_service; }

    // The window's load: fills in the login, shows the tray icon, opens the listener and starts
    // the service. False when the listener cannot be opened (after its message); the program
    // then ends.
    bool load();

    // The start command: switches the commands over and starts the service; a start that fails
    // leaves the window stopped and says why.
    void startService();
    // The stop command: asks the operator, then stops the service.
    void stopService();

    // The service's state and commands, for the workstations' tests that run a server.
    bool serviceRunning() const { return m_service->serviceRunning(); }
    QString connectionString() const { return m_service->connectionString(); }
    quint16 serverPort() const { return m_service->serverPort(); }
    RefreshSchedule& schedule(StockKind kind) { return m_service->schedule(kind); }
    void broadcast(const QString& text) { m_service->broadcast(text); }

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
    QLabel* serverNameLabel() const { return m_serverNameLabel; }
    QLineEdit* serverNameBox() const { return m_serverName; }
    QLineEdit* userNameBox() const { return m_userName; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* connectCountLabel() const { return m_connectCount; }
    QLabel* statusLabel() const { return m_labStatus; }
    QLabel* lastErrorLabel() const { return m_lastError; }

    static QString portFailureText();
    static QString windowCaption() { return QStringLiteral("ORVO Server"); }

signals:
    // The exit command or a failed load ended the program.
    void programEnded();
    // Every text the service sent to a client.
    void messageSent(int index, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWindow();
    void buildBands();
    void setServiceCommands(bool running);
    void setLoginEditable(bool editable);
    void showClientCount();
    void endProgram();

    ConnectionService* m_service = nullptr;
    QString m_hostName;
    bool m_closeForm = false;  // set only by the exit command
    bool m_sessionEnding = false;
    bool m_ended = false;

    orvo::bar::ActionBar* m_bar = nullptr;
    orvo::ui::SysTray* m_tray = nullptr;
    QLabel* m_serverNameLabel = nullptr;
    QLineEdit* m_serverName = nullptr;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userName = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_connectCount = nullptr;
    QLabel* m_labStatus = nullptr;
    QLabel* m_lastError = nullptr;
};

}  // namespace orvo::server
