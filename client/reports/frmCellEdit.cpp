/*
 * Frames one table editor with a status bar and handles what concerns the whole window. doPaste
 * turns clipboard content into a formatted sheet through the editor's own calls, which must run in
 * the order given. closeEvent decides from the editor's changeFlag whether the window may go.
 */
#include "client/reports/frmCellEdit.h"

#include "client/core/FormFactory.h"
#include "client/core/MainClassData.h"
#include "client/reports/cellEdit.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace orvo::client {

frmCellEdit::frmCellEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCellEdit"));
    // An accepted close deletes the window, so pointers to it and to its editor end there.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("报表编辑工具"));
    resize(orvo::ui::px(10140), orvo::ui::px(7110));
    // The editor fills the window above the status bar, whatever its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cellEdit1 = new cellEdit(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(cellEdit1, 1);
    layout->addWidget(StatusBar1);
    // Focus given to the window, as ShowReport does, lands in the editor.
    setFocusProxy(cellEdit1);
}

frmCellEdit::~frmCellEdit() = default;

frmCellEdit* frmCellEdit::createWindow(const QString& caption) {
    auto* window = new frmCellEdit;
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    return window;
}

void frmCellEdit::doPaste() {
    if (!isVisible())
        FormFactory::showChild(this);
    cellEdit1->setFocus();
    cellEdit1->pasteClipboard();
    QCoreApplication::processEvents();
    // Must follow the paste, which reads the clipboard.
    QGuiApplication::clipboard()->clear();
    cellEdit1->DelRow(1);
    // These three calls format the selection, so they depend on what the paste and DelRow leave
    // selected.
    cellEdit1->SetBackColor(16777215);
    cellEdit1->SetBorderWeight(1);
    cellEdit1->SetBorderColor(0);
}

void frmCellEdit::doPrint() {
    cellEdit1->printSheet();
}

void frmCellEdit::closeEvent(QCloseEvent* event) {
    if (!cellEdit1->changeFlag) {
        event->accept();
        return;
    }
    const QString question =
        mainClass::getFileName(cellEdit1->sPath) + QStringLiteral("文件的内容已改变,希望保存文件吗?");
    const int answer =
        orvo::ui::Messages::show(question, orvo::ui::Buttons::YesNoCancel, orvo::ui::Icon::Warning,
                                 QStringLiteral("表格编辑器"), 0, this);
    if (answer == orvo::ui::AnswerNo) {
        event->accept();
    } else if (answer == orvo::ui::AnswerYes && cellEdit1->doSave()) {
        cellEdit1->changeFlag = false;
        event->accept();
    } else {
        // Reached by Cancel, and also by Yes when doSave returns false: the window stays open and
        // the changes are kept.
        event->ignore();
    }
}

bool frmCellEdit::event(QEvent* event) {
    // The tools' descriptions show in the status bar while the pointer rests on them.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        // Stops the event here; otherwise it would travel on to the parent widgets.
        return true;
    }
    return QWidget::event(event);
}

}  // namespace orvo::client
