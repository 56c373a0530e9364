#pragma once
// The login window: checks an account and password against the live persons, loads the
// user's globals and deny-list, clears the database log and opens the main window.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvo::client {

class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    static frmLogin* current();

    // Puts a window above all ordinary windows; failures are ignored.
    static void SetFormOnTop(QWidget* form);

    // The login button. Returns true when the user is logged in and the main window shown.
    bool doLogin();
    // Loads var::warrantList for the logged-in user (var::userID, var::userAccount).
    static void getWarrant();
    // Loads var::colorDepth from the screen.
    void getColorDepth();

    // Whether an account is the administrator's (client/core/Administrator.h).
    static bool isAdministrator(const QString& account);
    // What an account whose stored password is empty is told at its login, which it never passes.
    static QString emptyPasswordText();

    QLineEdit* accountBox() const { return m_account; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* loginButton() const { return m_btnLogin; }
    QPushButton* closeButton() const { return m_btnClose; }
    QString defaultListText() const;

protected:
    bool event(QEvent* event) override;
    // Closing the window by its caption bar ends the program like the close button; only a
    // successful login closes it otherwise.
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_btnLogin = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPlainTextEdit* m_txtCharacter = nullptr;  // the built-in default deny-list, hidden
    bool m_loggedIn = false;
};

}  // namespace orvo::client
