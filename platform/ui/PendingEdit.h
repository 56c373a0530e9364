#pragma once
// A command of a window acts on everything the user has typed, also on an edit that is still open
// (a grid cell being typed into): before a tool of a window's bar reports its click, the bar asks
// the window's focus widget to finish its edit. A control that keeps an open edit takes the
// request event and ends the edit as leaving it would, with everything that announces; any other
// widget ignores the event.
#include <QEvent>

class QWidget;

namespace orvo::ui {

// The type of the request event.
QEvent::Type finishEditEvent();
// Sends the request to the widget of `window` that has (or last had) the keyboard focus.
void finishPendingEdit(QWidget* window);

}  // namespace orvo::ui
