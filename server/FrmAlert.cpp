/*
 * Asks the operator to confirm a stop, in a modal dialog. Each button stores its answer code and
 * then ends the dialog; ask() keeps the dialog on the stack, runs it to its end and returns the
 * stored code, so the result of exec() is ignored.
 */
#include "server/FrmAlert.h"

#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvo::server {

FrmAlert::FrmAlert(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAlert"));
    // A small fixed dialog without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("服务"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_text = new QLabel(QStringLiteral("您确实要停止服务吗?"), this);
    m_text->setObjectName(QStringLiteral("Label1"));
    m_ok = new QPushButton(QStringLiteral("停止服务"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("取 消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in the freshly opened dialog cancels, so the service goes on unless the operator picks
    // the other button.
    m_cancel->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_cmd = ui::AnswerYes;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cmd = ui::AnswerNo;
        reject();
    });
}

// Escape ends a QDialog through reject() without a click on either button, so 0 comes back; a
// caller must take AnswerYes alone as consent.
int FrmAlert::ask(QWidget* owner) {
    FrmAlert dialog(owner);
    dialog.exec();
    return dialog.cmd();
}

}  // namespace orvo::server
