#pragma once
// "帐号/密码设置": the logged-in user changes the login name (account) and the password of the own
// person row. The administrator keeps the account "admin" and changes only the password. A child
// window of the main window, opened by the command "accountPassword".
#include <QWidget>

class QPushButton;

namespace orvo::bar {
class ActionBar;
}
namespace orvo::controls {
class SuperList;
}

namespace orvo::client {

class frmAccountPassword : public QWidget {
    Q_OBJECT
public:
    explicit frmAccountPassword(QWidget* parent = nullptr);
    ~frmAccountPassword() override;

    // The window's load: caption, the field list as the toolbar's client area, the fields filled.
    void load();
    // Fills the fields from the user's live person row (none when the row is missing).
    void setDefaultValue();
    // Validation before a save; a failure tells the user, focuses the field and gives false.
    bool checkData();
    // Writes the account (not for the administrator) and the password digest. True on success.
    bool doSave();

    bool isChanged() const { return m_changed; }
    bool isAdministrator() const;

    orvo::bar::ActionBar* bar() const { return m_ActiveBar21; }
    orvo::controls::SuperList* fields() const { return m_SuperList1; }
    QPushButton* closeButton() const { return m_btnClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void information(const QString& text, const QString& focusKey);
    // The user's row is no longer live: says so; the edits can never be saved, so closing asks
    // nothing.
    void tellRowDeleted();

    orvo::bar::ActionBar* m_ActiveBar21 = nullptr;
    orvo::controls::SuperList* m_SuperList1 = nullptr;
    QPushButton* m_btnClose = nullptr;
    bool m_hasRow = false;
    bool m_loaded = false;
    bool m_changed = false;
};

}  // namespace orvo::client
