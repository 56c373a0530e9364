#pragma once
// What the small edit-and-save child windows of the main window share: the tool bar with its one
// tool "save", the hidden close button that is the window's cancel button, and the question
// asked when the window closes with unsaved changes.
#include <QString>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace orvo::bar {
class ActionBar;
}

namespace orvo::client {

namespace saveWindow {

// The tool bar "ActiveBar21" of window: one band "myBand" holding the button "save"
// ("保存(&S)"). A click on it calls onSave.
orvo::bar::ActionBar* addSaveBar(QWidget* window, const std::function<void()>& onSave);

// The hidden button "btnClose" ("关闭") placed on parent; pressing it closes window.
QPushButton* addCloseButton(QWidget* window, QWidget* parent);

// Esc without modifiers presses the close button. True when the key was taken.
bool escapePressesClose(const QKeyEvent* event, QPushButton* closeButton);

// Asks question on window (Yes/No/Cancel) before it closes with unsaved changes. Yes saves
// through save; true when the window may close (No, or Yes and the save succeeded).
bool askSaveBeforeClose(QWidget* window, const QString& question, const std::function<bool()>& save);

// A window's close event: with unsaved changes (changed), the question of askSaveBeforeClose
// decides; the event is accepted when the window may close and ignored otherwise.
void answerClose(QCloseEvent* event, QWidget* window, bool changed, const QString& question,
                 const std::function<bool()>& save);

}  // namespace saveWindow

}  // namespace orvo::client
