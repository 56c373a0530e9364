#pragma once
// The installer's login dialog: the database login every step of the installation uses. The
// server is always this machine's own; an empty user name or password is refused.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvo::dbprep {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // `userName` is the login name the dialog offers.
    explicit frmLogin(const QString& userName, QWidget* parent = nullptr);

    // The trimmed user name and password after "确 定"; both empty after a confirmed cancel.
    QString loginName() const { return m_loginName; }
    QString loginPassword() const { return m_loginPassword; }

    QLineEdit* txtUserName() const { return m_txtUserName; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnClose() const { return m_btnClose; }

protected:
    void reject() override;  // Esc, like "取 消"

private:
    void accepted();
    bool checkInput();

    QLineEdit* m_txtServerName = nullptr;
    QLineEdit* m_txtUserName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnClose = nullptr;
    QString m_loginName;
    QString m_loginPassword;
};

}  // namespace orvo::dbprep
