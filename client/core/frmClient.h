#pragma once
// The connection window: finds ORVOServer by host name, connects, asks for the database
// connection string, opens the client's database connection with it and then shows the login
// window (or the main window again when a user is logged in). It stays loaded, hidden, for the
// whole run and takes the user back to itself when the server starts, stops or goes away.
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvo::core {
class Ticker;
}

namespace orvo::client {

class frmClient : public QWidget {
    Q_OBJECT
public:
    static constexpr int PollMs = 50;
    static constexpr int PollLimit = 21;  // ticks that may pass before a connection counts as failed

    // The window's load runs in the constructor: it places itself, reads the server name,
    // starts the first connection attempt and the poll.
    explicit frmClient(QWidget* parent = nullptr);
    ~frmClient() override;

    static frmClient* current();

    // True once the main window is closing the program.
    bool sCloseForm = false;

    // The whole reaction to one arrival, as it arrived.
    void handleServerMessage(const QString& message);
    void openDatabase();
    void reconnect();
    void serverClosed();
    void closeDatabase();
    void hideDialogs();
    void showServerPanel();

    // What tests and the other windows look at.
    QString stateText() const;
    int progress() const;
    int pollCounter() const { return m_counter; }
    bool pollRunning() const;
    bool reopenFlag() const { return m_reopen; }
    bool serverPanelOpen() const;
    QString serverName() const;
    QPushButton* connectButton() const { return m_btnConnect; }
    QPushButton* closeButton() const { return m_Command1; }
    QPushButton* serverButton() const { return m_btnSetServerName; }
    QLineEdit* serverNameBox() const { return m_txtServerName; }

    // The server's port (7510; tests point it elsewhere).
    static quint16 serverPort();
    static void setServerPort(quint16 port);

    // Ends the program (the default quits the application's event loop; tests record it).
    static void endProgram();
    static void setEndProgramHandler(std::function<void()> handler);

    // The help file of the client and F1 anywhere in it.
    static QString helpFile();
    static void openHelp();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void onPoll();
    void applyServerPanel();
    void collapse();
    void hideUserWindow();
    void setState(const QString& text);

    QPlainTextEdit* m_txtState = nullptr;
    QProgressBar* m_ProgressBar1 = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnSetServerName = nullptr;  // stays pressed while the panel is open
    QPushButton* m_Command1 = nullptr;
    QGroupBox* m_Frame1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QLineEdit* m_txtServerName = nullptr;
    orvo::core::Ticker* m_Timer1 = nullptr;

    int m_counter = 0;
    bool m_reopen = true;
};

}  // namespace orvo::client
