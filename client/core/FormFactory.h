#pragma once
// The main window's dispatch table: command key -> the window it opens.
//
// All 43 window keys of the main menu are known from the start (windowKeys()). The windows
// themselves live in the business areas; each registers its creator once, from a static
// initialiser of its own source file:
//
//     static const bool registered = FormFactory::registerForm(
//         QStringLiteral("cstList"), QStringLiteral("frmCstList"),
//         [] { return new frmCstList; });
//
// A creator builds and loads the window (its permission check included) and returns it
// unshown and without parent, or nullptr when the window refused to open while it loaded.
// A window that unloads itself while loading (mainClass::unloadForm) is not shown either.
//
// open(key) shows one window per key: created on first use, made visible as a child of the
// main window and brought to the front; an open window is only brought to the front.
// A key that names no window, or a window key whose window is not registered, opens nothing.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orvo::client {

class FormFactory {
public:
    using Creator = std::function<QWidget*()>;
    // Shows a widget as a child of the main window (set by the main window).
    using ChildHost = std::function<void(QWidget*)>;

    // Registers (or replaces) the creator of a window key. Returns true so that it can
    // initialise a static. formName is the window's name as permission entries name it.
    static bool registerForm(const QString& key, const QString& formName, Creator creator);
    static bool isRegistered(const QString& key);

    // The 43 window keys in menu order, and the window name each opens ("cstList" ->
    // "frmCstList"); the empty text for a key that is not a window key.
    static const QStringList& windowKeys();
    static QString formName(const QString& key);
    static bool isWindowKey(const QString& key);

    // Opens the window of a key (see above). Returns the window shown, or nullptr.
    static QWidget* open(const QString& key);
    // The open window of a key, or nullptr.
    static QWidget* openWindow(const QString& key);

    // Shows any window as a child of the main window and brings it to the front (detail
    // windows opened a second time from a list use this). Without a main window the widget
    // is shown on its own.
    static void showChild(QWidget* window);
    static void setChildHost(ChildHost host);

    // Tests: forget one registration; forget every open window and the main window's host
    // (registrations stay).
    static void unregisterForm(const QString& key);
    static void reset();
};

}  // namespace orvo::client
