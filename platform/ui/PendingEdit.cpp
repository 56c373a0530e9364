/*
 * Asks the focused widget of a window, or the one focused there last, to close its open edit by
 * sending it a request event.
 */
#include "platform/ui/PendingEdit.h"

#include <QApplication>
#include <QWidget>

namespace orvo::ui {

QEvent::Type finishEditEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void finishPendingEdit(QWidget* window) {
    if (!window)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == window || window->isAncestorOf(focus)))
        focus = window->focusWidget();
    if (!focus)
        return;
    QEvent request(finishEditEvent());
    // sendEvent returns after delivery, so a stack event is enough.
    QCoreApplication::sendEvent(focus, &request);
}

}  // namespace orvo::ui
