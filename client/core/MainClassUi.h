#pragma once
// The shared procedures of the client's user interface: the error dialog, the self-closing
// notice, the status text, busy waits, the permission check, key sounds, the report
// preview's toolbar and the database log clearing.
#include "platform/db/DbError.h"

#include <QString>

#include <exception>

class QWidget;
class QToolBar;

namespace orvo::client {

namespace mainClass {

// The modal error dialog "系统错误提示" with the error's number, source and description and
// the name of the procedure that caught it. Returns when the user has closed it. A database
// failure a clerk can act on (errorMessage; relayedMessage when no message is given) is named in
// Chinese in place of the general message; the database's own text stays the description.
void showError(int number, const QString& source, const QString& description, const QString& procName,
               const QString& message = QString());
void showError(const orvo::db::DbError& error, const QString& procName);
// Any other exception: number -1, source "ORVO", its what() as description.
void showError(const std::exception& error, const QString& procName);

// The support contact shown in the error dialog (a setting; see MainClassUi.cpp).
QString supportAddress();

// What the error dialog says of a database failure of this kind (a lock held past the busy
// time-out, a lost connection, a time-out, a refused login, a text too long, a duplicate); empty for
// any other failure, which keeps the general message.
QString errorMessage(orvo::db::DbError::Kind kind);
// The same for a database failure handed on as number, source and text alone (a design that did
// not load, an answer of the server): read from the engine's code in them; empty for any other.
QString relayedMessage(int number, const QString& source, const QString& description);

// The self-closing notice. Every caller normally passes the defaults: under the mouse
// pointer, closing itself after four ticks of a second, returning when it has closed.
void showAlert(const QString& text, bool centred = false, bool autoClose = true, bool modal = true);
// A notice that only confirms what was done ("保存成功!"): shown as showAlert shows it, but it
// blocks nothing and leaves the keyboard where it is; the user's next click or key closes it and
// goes on to where it was aimed. Refusals and questions stay modal.
void showConfirmation(const QString& text);

// Writes the status tool of the main window ("Ready" when idle; the text is then ignored).
// A positive delay keeps the text that many milliseconds, then shows "Ready".
void setStatus(const QString& text, bool idle = false, int delayMs = 0);
// The current status text ("Ready" when idle; empty when there is no main window).
QString statusText();

// Returns after more than ms milliseconds, handling events meanwhile.
void waitTicks(int ms);

// Applies the logged-in user's deny-list to the given window while it loads: every entry
// naming this window hides and disables the tool it names. On an entry naming a control,
// band or tool the window lacks, or when no list was loaded, it shows
// "对不起，权限错误，请联系管理员重新设置系统权限！", unloads the window and returns false.
bool checkWarrant(QWidget* form);
// Unloads a window, ignoring every failure. A window unloaded while it loads is marked so
// that the dispatch does not show it (wasUnloaded).
void unloadForm(QWidget* form);
bool wasUnloaded(const QWidget* form);

// Runs the database's log clearing once; every failure is ignored.
void clearLog();

// The key-click of one typed character (nothing when key sounds are off).
void playSound(const QString& character);
// The sound file a typed character plays: <program folder>/sound/<c>.wav, dot.wav for ".".
QString soundFileFor(const QString& character);

// Adapts a report preview's toolbar: tools by position (0, 1, 12, 13 hidden; 2 "打印";
// 4 "缩小"; 5 "放大"; 8 "上一页"; 9 "下一页"), a missing position skipped, and a tool
// " 页面设置" added at the end, which the report recognises by its trimmed caption.
void setPreviewToolbar(QToolBar* toolbar);

}  // namespace mainClass

}  // namespace orvo::client
