#pragma once
// The stop confirmation: "您确实要停止服务吗?" with the buttons "停止服务" and "取 消".
#include <QDialog>

class QLabel;
class QPushButton;

namespace orvo::server {

class FrmAlert : public QDialog {
    Q_OBJECT
public:
    explicit FrmAlert(QWidget* parent = nullptr);

    // 6 after btnOk, 7 after btnCancel; 0 while neither was pressed.
    int cmd() const { return m_cmd; }

    // Shows the dialog modally and gives its answer.
    static int ask(QWidget* owner);

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    int m_cmd = 0;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace orvo::server
