/*
 * Turns a menu command key into a visible window. One process-wide state holds the window rows,
 * the menu's keys, the windows already opened and the host that displays them. open() first asks
 * openWindow() for a live window under the key; failing that, it runs the row's creator, records
 * the result and passes it to showChild(). The rows must be in place before a key can open
 * anything, while the host can be set or dropped at another time.
 */
#include "client/core/FormFactory.h"

#include "client/core/MainClassUi.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace orvo::client {

namespace {

struct Row {
    QString key;
    QString formName;
    FormFactory::Creator creator;
    bool command = true;  // a command of the menu; false: a window that other windows open
};

struct State {
    QList<Row> table;                        // the menu's windows in menu order, then the others
    QStringList keys;                        // the menu's keys, in the same order
    // A QPointer turns null when its widget is destroyed, so a deleted window leaves an entry that
    // openWindow() reads as not open.
    QHash<QString, QPointer<QWidget>> open;  // key -> the window it opened
    FormFactory::ChildHost host;
};

State& state() {
    static State s;
    return s;
}

// The first match wins, so a menu row hides a later row with the same key. The pointer leads into
// the list and holds only until the table is changed.
Row* rowOf(const QString& key) {
    for (Row& row : state().table) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

}  // namespace

void FormFactory::setWindowTable(const QList<WindowEntry>& table, const QList<WindowEntry>& openedByWindows) {
    State& s = state();
    s.table.clear();
    s.keys.clear();
    const auto add = [&s](const WindowEntry& entry, bool command) {
        Creator creator;
        if (entry.create)
            creator = entry.create;
        s.table.append(
            Row{QString::fromLatin1(entry.key), QString::fromLatin1(entry.formName), creator, command});
        if (command)
            s.keys.append(s.table.last().key);
    };
    for (const WindowEntry& entry : table)
        add(entry, true);
    for (const WindowEntry& entry : openedByWindows)
        add(entry, false);
}

const QStringList& FormFactory::windowKeys() {
    return state().keys;
}

QString FormFactory::formName(const QString& key) {
    const Row* row = rowOf(key);
    return row ? row->formName : QString();
}

bool FormFactory::isWindowKey(const QString& key) {
    const Row* row = rowOf(key);
    return row && row->command;
}

bool FormFactory::isRegistered(const QString& key) {
    const Row* row = rowOf(key);
    return row && row->creator;
}

void FormFactory::registerForm(const QString& key, const QString& formName, Creator creator) {
    if (Row* row = rowOf(key)) {
        row->formName = formName;
        row->creator = std::move(creator);
        return;
    }
    // The row takes the default command = true, which is why its key joins the menu's keys as
    // well.
    state().table.append(Row{key, formName, std::move(creator)});
    state().keys.append(key);
}

void FormFactory::unregisterForm(const QString& key) {
    if (Row* row = rowOf(key))
        row->creator = nullptr;
}

QWidget* FormFactory::openWindow(const QString& key) {
    const auto it = state().open.constFind(key);
    if (it == state().open.constEnd() || it->isNull() || mainClass::wasUnloaded(it->data()))
        return nullptr;
    return it->data();
}

QWidget* FormFactory::open(const QString& key) {
    if (QWidget* window = openWindow(key)) {
        showChild(window);
        return window;
    }
    const Row* row = rowOf(key);
    if (!row || !row->creator)
        return nullptr;
    // Copied before the creator runs, because a creator that changes the table could leave row
    // dangling.
    const QString formName = row->formName;
    QWidget* window = row->creator();
    // A window that refused to open while it loaded (permission error, a wait given up) is
    // simply not shown; the command ends without error.
    if (!window || mainClass::wasUnloaded(window))
        return nullptr;
    // A name the window gave itself is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(formName);
    state().open.insert(key, window);
    showChild(window);
    return window;
}

void FormFactory::showChild(QWidget* window) {
    if (!window)
        return;
    if (state().host) {
        state().host(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void FormFactory::setChildHost(ChildHost host) {
    state().host = std::move(host);
}

void FormFactory::reset() {
    // The windows are forgotten, not closed; the next open() of a key makes a new one.
    state().open.clear();
    state().host = nullptr;
}

}  // namespace orvo::client
