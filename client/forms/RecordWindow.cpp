/*
 * Decides whether a record window still counts as open, and keeps one process-wide table from form
 * name to the functions that open and close that window. A window counts as gone once
 * mainClass::wasUnloaded reports it or markClosed has set a property on it, even while the QWidget
 * still exists. showAndFocus makes this check before it touches the window.
 */
#include "client/forms/RecordWindow.h"

#include "client/core/FormFactory.h"
#include "client/core/MainClassUi.h"

namespace orvo::client {

namespace {

QHash<QString, RecordWindows::Entry>& registry() {
    static QHash<QString, RecordWindows::Entry> entries;
    return entries;
}

// Names that differ only in case share one entry, so registering "FrmA" after "frma" replaces the
// first one.
QString keyOf(const QString& formName) {
    return formName.toLower();
}

}  // namespace

namespace {
const char* const kClosedProperty = "orvoClosed";
}

bool isUnloadedWindow(const QWidget* w) {
    return mainClass::wasUnloaded(w) || (w && w->property(kClosedProperty).toBool());
}

void markClosed(QWidget* w) {
    if (w)
        w->setProperty(kClosedProperty, true);
}

void RecordWindow::showAndFocus() {
    if (!isUsable())
        return;
    QWidget* w = window();
    FormFactory::showChild(w);
    w->setFocus();
}

bool RecordWindow::isUsable() {
    QWidget* w = window();
    return w && !isUnloadedWindow(w);
}

void RecordWindows::registerWindow(const QString& formName, Entry entry) {
    registry().insert(keyOf(formName), std::move(entry));
}

void RecordWindows::unregisterWindow(const QString& formName) {
    registry().remove(keyOf(formName));
}

bool RecordWindows::isRegistered(const QString& formName) {
    return registry().contains(keyOf(formName));
}

RecordWindow* RecordWindows::shared(const QString& formName) {
    const auto it = registry().constFind(keyOf(formName));
    if (it == registry().constEnd() || !it->shared)
        return nullptr;
    return it->shared();
}

void RecordWindows::closeShared(const QString& formName) {
    const auto it = registry().constFind(keyOf(formName));
    if (it != registry().constEnd() && it->close)
        it->close();
}

}  // namespace orvo::client
