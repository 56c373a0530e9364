/*
 * Keeps one process-wide list of weak window references with their names, in order of
 * registration, and answers lookups by scanning it. The lookups that hand out windows first drop
 * entries whose window has died. Control searches work differently: they walk the live object tree
 * below a window and consult the list only to recognise nested windows, where the walk stops.
 */
#include "platform/ui/FormRegistry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orvo::ui {
namespace {

struct Entry {
    QPointer<QWidget> form;
    QString name;
};

QList<Entry>& entries() {
    static QList<Entry> e;
    return e;
}

void prune() {
    entries().removeIf([](const Entry& e) { return e.form.isNull(); });
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Non-widgets such as actions are never windows, so the search includes them. The registry test
// catches forms embedded in a frame, for which isWindow() is false.
bool isOtherWindow(QObject* o, QObject* root) {
    if (o == root)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return false;
    return w->isWindow() || FormRegistry::contains(w);
}

// Breadth-first over the window's descendants, not entering other windows.
QList<QObject*> findControls(QObject* root, const QString& name) {
    QList<QObject*> found;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
        QObject* o = queue.takeFirst();
        for (QObject* c : o->children()) {
            if (isOtherWindow(c, root))
                continue;
            if (sameName(c->objectName(), name))
                found.append(c);
            queue.append(c);
        }
    }
    return found;
}

}  // namespace

void FormRegistry::add(QWidget* form, const QString& name) {
    if (!form)
        return;
    // Dead entries go first, so the scan below compares live windows only.
    prune();
    if (!name.isEmpty())
        form->setObjectName(name);
    for (Entry& e : entries())
        if (e.form == form) {
            // A window already listed keeps its place and gets its name refreshed; returning here
            // also avoids a second destroyed connection.
            e.name = form->objectName();
            return;
        }
    entries().append({form, form->objectName()});
    QObject::connect(form, &QObject::destroyed, [form] {
        // QPointers are already null when destroyed() is emitted, so the isNull() test is what
        // removes the entry here.
        entries().removeIf([form](const Entry& e) { return e.form.data() == form || e.form.isNull(); });
    });
}

void FormRegistry::remove(QWidget* form) {
    entries().removeIf([form](const Entry& e) { return e.form.data() == form || e.form.isNull(); });
}

QWidget* FormRegistry::find(const QString& name) {
    prune();
    for (const Entry& e : entries())
        if (sameName(e.name, name))
            return e.form;
    return nullptr;
}

QList<QWidget*> FormRegistry::findAll(const QString& name) {
    prune();
    QList<QWidget*> out;
    for (const Entry& e : entries())
        if (sameName(e.name, name))
            out << e.form;
    return out;
}

QList<QWidget*> FormRegistry::forms() {
    prune();
    QList<QWidget*> out;
    for (const Entry& e : entries())
        out << e.form;
    return out;
}

QString FormRegistry::nameOf(const QWidget* form) {
    // A registered window answers with the name stored at add(), even if its objectName has
    // changed since.
    for (const Entry& e : entries())
        if (e.form.data() == form)
            return e.name;
    return form ? form->objectName() : QString();
}

bool FormRegistry::contains(const QWidget* form) {
    // Dead entries hold null, so without the test of form a null argument would match one.
    for (const Entry& e : entries())
        if (form && e.form.data() == form)
            return true;
    return false;
}

void FormRegistry::clear() {
    entries().clear();
}

QObject* FormRegistry::control(QWidget* form, const QString& name) {
    if (!form)
        return nullptr;
    const QList<QObject*> found = findControls(form, name);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QObject*> FormRegistry::controls(QWidget* form, const QString& name) {
    return form ? findControls(form, name) : QList<QObject*>();
}

}  // namespace orvo::ui
