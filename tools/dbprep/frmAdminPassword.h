#pragma once
// Asks for the first password of the administrator (account "admin") of a newly installed
// database: the shipped database holds no password digest, so no one could log in without it.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvo::dbprep {

class frmAdminPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmAdminPassword(QWidget* parent = nullptr);

    QString password() const { return m_password; }  // after "确 定"

    QLineEdit* txtPassword() const { return m_txtPassword; }
    QLineEdit* txtPasswordCheck() const { return m_txtPasswordCheck; }
    QPushButton* btnOK() const { return m_btnOK; }

private:
    void accepted();

    QLineEdit* m_txtPassword = nullptr;
    QLineEdit* m_txtPasswordCheck = nullptr;
    QPushButton* m_btnOK = nullptr;
    QString m_password;
};

}  // namespace orvo::dbprep
