#pragma once
// The main window's dispatch table: command key -> the window it opens.
//
// The program installs its window table once at start-up (setWindowTable): one row per window
// command of the main menu, in the menu's order, naming the command key, the window's form name
// and the function that makes the window. The table itself lives beside the program's main()
// (client/WindowTable.cpp), the one place that knows every business area; a window is added by
// adding its row there:
//
//     {"cstList", "frmCstList", &FormFactory::loaded<frmCstList>},
//
// A creator builds and loads the window (its permission check included) and returns it
// unshown and without parent, or nullptr when the window refused to open while it loaded.
// A window that unloads itself while loading (mainClass::unloadForm) is not shown either.
// loaded<W>() is the usual creator: `new W`, then its load().
//
// Windows that other windows open and the menu does not (the pivot windows of the statistics
// windows, under StatsSetup::pivotKey) come in a second list of the same rows: open(key) makes and
// shows them the same way, but their keys are no commands of the menu (isWindowKey is false).
//
// open(key) shows one window per key: created on first use, made visible as a child of the
// main window and brought to the front; an open window is only brought to the front.
// A key that names no window, or a window key whose row has no creator yet, opens nothing.
#include <QList>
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

    // One row of the window table. create is nullptr for a window that is not built yet.
    struct WindowEntry {
        const char* key;       // the menu command key ("cstList")
        const char* formName;  // the window's name, as deny-list entries name it ("frmCstList")
        QWidget* (*create)();
    };

    template <class W>
    static QWidget* loaded() {
        auto* window = new W;
        window->load();
        return window;
    }

    // Replaces the whole table (the program once at start-up; tests their own): the menu's
    // windows, and the windows that other windows open.
    static void setWindowTable(const QList<WindowEntry>& table,
                               const QList<WindowEntry>& openedByWindows = {});

    // The window keys of the menu in menu order, and the window name a key opens ("cstList" ->
    // "frmCstList"; a key of either list); the empty text for a key of no row.
    static const QStringList& windowKeys();
    static QString formName(const QString& key);
    static bool isWindowKey(const QString& key);
    // Whether the key's window can be made (its row, of either list, has a creator).
    static bool isRegistered(const QString& key);

    // Tests: gives one key a creator of their own (a key the table lacks is added at its end), or
    // takes a key's creator away (the key stays a window key).
    static void registerForm(const QString& key, const QString& formName, Creator creator);
    static void unregisterForm(const QString& key);

    // Opens the window of a key (see above). Returns the window shown, or nullptr.
    static QWidget* open(const QString& key);
    // The open window of a key, or nullptr.
    static QWidget* openWindow(const QString& key);

    // Shows any window as a child of the main window and brings it to the front (detail
    // windows opened a second time from a list use this). Without a main window the widget
    // is shown on its own.
    static void showChild(QWidget* window);
    static void setChildHost(ChildHost host);

    // Tests: forget every open window and the main window's host (the table stays).
    static void reset();
};

}  // namespace orvo::client
