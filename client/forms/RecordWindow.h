#pragma once
// What a window shows one record by: the list hands a record over to an edit or detail window by
// setting its id and its copy of the list's id array, then calling setDefaultValue, then showing
// it. Every edit and detail window of the client (EditForm, DetailForm) is a RecordWindow, so that
// lists, trees and other windows can hand records to windows they do not know by type.
//
//   RecordWindow* w = SharedForm<frmCstEdit>::instance();   // nullptr: it refused to open
//   w->id = 17;
//   w->arrID = list->arrID;   // std::nullopt: opened without a list (previous/next both off)
//   w->setDefaultValue();
//   w->showAndFocus();
//
// Windows of other areas that this code cannot name (the sales order detail that the customer
// detail opens) are reached through the registry below by their form name; a name nobody has
// registered yet opens nothing.
#include "client/core/MainClassData.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::client {

// Whether a window unloaded itself or was closed (it may not be deleted yet).
bool isUnloadedWindow(const QWidget* w);
// Marks a window whose close was accepted (the record windows do it themselves).
void markClosed(QWidget* w);

class RecordWindow {
public:
    virtual ~RecordWindow() = default;

    qint32 id = 0;                            // the record shown; 0 = none
    std::optional<mainClass::IdArray> arrID;  // the list's ids with the empty end slot; nullopt = Null

    // Shows the record `id` (what a hand-over and previous/next call).
    virtual void setDefaultValue() = 0;
    // Prints what the window shows (detail windows); false when the window cannot print.
    virtual bool doPrint() { return false; }
    // The window itself.
    virtual QWidget* window() = 0;

    // Makes the window visible as a child of the main window, in front, with the focus; nothing
    // when the window unloaded itself meanwhile (a refused permission check, a wait given up).
    void showAndFocus();
    // Whether the window is still there to be shown (it did not unload itself).
    bool isUsable();
};

// One shared instance of a window class for the whole client: created (new W, then its load())
// at its first use, gone when the user closes it; the next use creates it afresh. W derives from
// QWidget and has `void load()`.
template <class W>
class SharedForm {
public:
    // The open instance, or a new one; nullptr when a new one refused to open while it loaded.
    static W* instance() {
        if (W* w = current())
            return w;
        auto* w = new W;
        slot() = w;
        w->load();
        return current();
    }
    // The open instance or nullptr.
    static W* current();
    // Closes the open instance (nothing when none is open, or when it refuses to close).
    static void close() {
        if (W* w = current())
            if (w->close())
                markClosed(w);
    }
    // A further, separate instance that the caller owns through Qt (it deletes itself on close).
    static W* another() {
        auto* w = new W;
        w->load();
        return usable(w) ? w : nullptr;
    }

private:
    static bool usable(W* w);
    static QPointer<W>& slot() {
        static QPointer<W> s;
        return s;
    }
};

// Windows of other areas by form name: their owner registers a function that gives the shared
// instance (opening it when needed) and one that closes it.
class RecordWindows {
public:
    struct Entry {
        std::function<RecordWindow*()> shared;  // the shared instance, nullptr when it refused
        std::function<void()> close;            // closes the shared instance if it is open
    };
    static void registerWindow(const QString& formName, Entry entry);
    static void unregisterWindow(const QString& formName);
    static bool isRegistered(const QString& formName);
    // nullptr when the name is not registered or the window refused to open.
    static RecordWindow* shared(const QString& formName);
    static void closeShared(const QString& formName);

    // Registers SharedForm<W> under a form name.
    template <class W>
    static bool registerShared(const QString& formName) {
        registerWindow(formName, Entry{[] { return static_cast<RecordWindow*>(SharedForm<W>::instance()); },
                                       [] { SharedForm<W>::close(); }});
        return true;
    }
};

// --- inline parts that need mainClass::wasUnloaded ------------------------------------------------

template <class W>
W* SharedForm<W>::current() {
    W* w = slot().data();
    if (w && isUnloadedWindow(w))
        return nullptr;
    return w;
}

template <class W>
bool SharedForm<W>::usable(W* w) {
    return w && !isUnloadedWindow(w);
}

}  // namespace orvo::client
