#pragma once
// The options window "选项": the logged-in user's four personal options, kept in the user's own
// person row and applied to the client globals at once, and the server name kept in the user's
// settings on this workstation. A child window of the main window, opened by the command "option".
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvo::bar {
class ActionBar;
}
namespace orvo::controls {
class UpDownText;
}

namespace orvo::client {

class frmOption : public QWidget {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);
    ~frmOption() override;

    // The window's load: caption, the controls filled from the globals and the setting, no
    // unsaved changes.
    void load();
    // Fills the controls from the globals and the setting "login"/"serverName".
    void loadOptions();
    // Writes the options to the user's person row, the globals and the setting. True on success;
    // a failure is reported under "doSave" and changes nothing further.
    bool doSave();

    bool isChanged() const { return m_changed; }

    orvo::bar::ActionBar* bar() const { return m_ActiveBar21; }
    QRadioButton* exactButton() const { return m_queryFlagTrue; }
    QRadioButton* fuzzyButton() const { return m_queryFlagFalse; }
    QCheckBox* autoPyBox() const { return m_autoPy; }
    QCheckBox* isSoundBox() const { return m_isSound; }
    orvo::controls::UpDownText* pageSizeSpinner() const { return m_UpDownText1; }
    QLineEdit* serverNameBox() const { return m_serverName; }
    QPushButton* closeButton() const { return m_btnClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void markChanged();

    orvo::bar::ActionBar* m_ActiveBar21 = nullptr;
    QRadioButton* m_queryFlagTrue = nullptr;
    QRadioButton* m_queryFlagFalse = nullptr;
    QCheckBox* m_autoPy = nullptr;
    QCheckBox* m_isSound = nullptr;
    orvo::controls::UpDownText* m_UpDownText1 = nullptr;
    QLineEdit* m_serverName = nullptr;
    QPushButton* m_btnClose = nullptr;
    bool m_changed = false;
};

}  // namespace orvo::client
