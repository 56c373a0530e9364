/*
 * Gives child windows their common behaviour: an action bar, a close button and an entry in the
 * form registry. A derived window passes its bands to buildBar, or its tools to buildToolbar,
 * which adds the status band and forwards clicks by key. The two event handlers let Esc press the
 * close button and record a close that was accepted.
 */
#include "client/forms/ChildForm.h"

#include "client/core/SaveWindowKit.h"
#include "client/forms/RecordWindow.h"
#include "platform/ui/FormRegistry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace orvo::client {

ChildForm::ChildForm(const QString& formName, QWidget* parent) : QMainWindow(parent) {
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    ActiveBar21 = new bar::ActionBar(this, QStringLiteral("ActiveBar21"));
    btnClose = saveWindow::addCloseButton(this, this);
    ui::FormRegistry::add(this, formName);
}

ChildForm::~ChildForm() = default;

void ChildForm::buildBar(const QList<bar::BandDef>& bands) {
    ActiveBar21->build(bands);
    for (bar::Band* band : ActiveBar21->bands()) {
        if (QWidget* w = band->widget()) {
            QFont font = w->font();
            font.setPointSize(9);
            w->setFont(font);
        }
    }
}

bar::BandDef ChildForm::statusBand() {
    return bar::BandDef{QStringLiteral("bottomBand"),
                        bar::BandKind::StatusBar,
                        QStringLiteral("状态栏"),
                        {},
                        bar::Dock::Bottom,
                        true};
}

void ChildForm::buildToolbar(const QString& band, const QString& caption, const QList<bar::ToolDef>& tools,
                             const std::function<void(const QString&)>& onTool) {
    buildBar(
        {bar::BandDef{band, bar::BandKind::Toolbar, caption, tools, bar::Dock::Top, true}, statusBand()});
    // Call this once per window: a second call adds a second connection, and one click would then
    // run both handlers.
    connect(ActiveBar21, &bar::ActionBar::toolClick, this,
            [onTool](bar::Tool* tool) { onTool(tool->key()); });
}

void ChildForm::keyPressEvent(QKeyEvent* event) {
    if (btnClose->isEnabled() && saveWindow::escapePressesClose(event, btnClose))
        return;
    QMainWindow::keyPressEvent(event);
}

bool ChildForm::event(QEvent* event) {
    // The base goes first because it delivers the close to closeEvent, which may ignore it, so
    // isAccepted() is final only afterwards. WA_DeleteOnClose defers the deletion, so the window
    // still exists here.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Close && event->isAccepted())
        markClosed(this);
    return handled;
}

}  // namespace orvo::client
