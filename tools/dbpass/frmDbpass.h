#pragma once
// The database password tool's window: changes the password of the server's database login
// (the login ORVOServer keeps in its settings) on this machine's PostgreSQL server, and brings
// the server's stored copy up to date, so that the server keeps connecting. The old password is
// checked by logging in with it; the new one is sent only as a SCRAM-SHA-256 verifier.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvo::dbpass {

class frmDbpass : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("本机数据库密码设置");

    explicit frmDbpass(QWidget* parent = nullptr);

    // The engine check before the window is shown: false (after its message) when this
    // installation's database has no login whose password could be changed.
    static bool engineCheck();

    // "更改密码": true when the password was changed.
    bool changePassword();

    QLineEdit* oldPassword() const { return m_oldPassword; }
    QLineEdit* newPassword() const { return m_newPassword; }
    QLineEdit* newPasswordCheck() const { return m_newPasswordCheck; }
    QLineEdit* userName() const { return m_userName; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnClose() const { return m_btnClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_serverName = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_newPasswordCheck = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnClose = nullptr;
};

}  // namespace orvo::dbpass
