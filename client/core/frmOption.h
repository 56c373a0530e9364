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

    // Registers this window and the own-account window with the main window's dispatch
    // ("option", "accountPassword"). Safe to call more than once.
    static bool registerPersonalWindows();

    orvo::bar::ActionBar* bar() const { return ActiveBar21; }
    QRadioButton* exactButton() const { return queryFlagTrue; }
    QRadioButton* fuzzyButton() const { return queryFlagFalse; }
    QCheckBox* autoPyBox() const { return autoPy; }
    QCheckBox* isSoundBox() const { return isSound; }
    orvo::controls::UpDownText* pageSizeSpinner() const { return UpDownText1; }
    QLineEdit* serverNameBox() const { return serverName; }
    QPushButton* closeButton() const { return btnClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void markChanged();

    orvo::bar::ActionBar* ActiveBar21 = nullptr;
    QRadioButton* queryFlagTrue = nullptr;
    QRadioButton* queryFlagFalse = nullptr;
    QCheckBox* autoPy = nullptr;
    QCheckBox* isSound = nullptr;
    orvo::controls::UpDownText* UpDownText1 = nullptr;
    QLineEdit* serverName = nullptr;
    QPushButton* btnClose = nullptr;
    bool m_changed = false;
};
