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

bool isOtherWindow(QObject* o, QObject* root) {
    if (o == root)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return false;
    return w->isWindow() || FormRegistry::contains(w);
}

// Breadth-first over the window's descendants, not entering other windows: the first object of
// that name that carries bands, else the first object of that name at all.
QObject* findControl(QObject* root, const QString& name, bool* isBar) {
    QObject* firstMatch = nullptr;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
        QObject* o = queue.takeFirst();
        for (QObject* c : o->children()) {
            if (isOtherWindow(c, root))
                continue;
            if (sameName(c->objectName(), name)) {
                if (dynamic_cast<BarLookup*>(c)) {
                    *isBar = true;
                    return c;
                }
                if (!firstMatch)
                    firstMatch = c;
            }
            queue.append(c);
        }
    }
    *isBar = false;
    return firstMatch;
}

}  // namespace

QString WarrantLookup::describe() const {
    switch (miss) {
        case WarrantMiss::None:
            return QStringLiteral("resolved %1").arg(path);
        case WarrantMiss::Form:
            return QStringLiteral("form '%1' not found").arg(missing);
        case WarrantMiss::Control:
            return QStringLiteral("control '%1' missing on %2").arg(missing, path);
        case WarrantMiss::NotABar:
            return QStringLiteral("control '%1' on %2 carries no bands").arg(missing, path);
        case WarrantMiss::Band:
            return QStringLiteral("band '%1' missing on %2").arg(missing, path);
        case WarrantMiss::Tool:
            return QStringLiteral("tool '%1' missing in %2").arg(missing, path);
    }
    return QString();
}

void FormRegistry::add(QWidget* form, const QString& name) {
    if (!form)
        return;
    prune();
    if (!name.isEmpty())
        form->setObjectName(name);
    for (Entry& e : entries())
        if (e.form == form) {
            e.name = form->objectName();
            return;
        }
    entries().append({form, form->objectName()});
    QObject::connect(form, &QObject::destroyed, [form] {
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
    for (const Entry& e : entries())
        if (e.form.data() == form)
            return e.name;
    return form ? form->objectName() : QString();
}

bool FormRegistry::contains(const QWidget* form) {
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
    bool isBar = false;
    return findControl(form, name, &isBar);
}

WarrantLookup FormRegistry::resolveWarrantEntry(QWidget* form, const QString& control, const QString& band,
                                                const QString& tool) {
    WarrantLookup r;
    r.form = form;
    if (!form) {
        r.miss = WarrantMiss::Form;
        return r;
    }
    r.path = nameOf(form);
    bool isBar = false;
    QObject* c = findControl(form, control, &isBar);
    if (!c) {
        r.miss = WarrantMiss::Control;
        r.missing = control;
        return r;
    }
    r.control = c;
    if (!isBar) {
        r.miss = WarrantMiss::NotABar;
        r.missing = control;
        return r;
    }
    r.path += QLatin1Char(':') + c->objectName();
    auto* bar = dynamic_cast<BarLookup*>(c);
    if (!bar->lookupHasBand(band)) {
        r.miss = WarrantMiss::Band;
        r.missing = band;
        return r;
    }
    r.path += QLatin1Char(':') + band;
    r.tool = bar->lookupTool(band, tool);
    if (!r.tool) {
        r.miss = WarrantMiss::Tool;
        r.missing = tool;
        return r;
    }
    r.path += QLatin1Char(':') + tool;
    return r;
}

WarrantLookup FormRegistry::resolveWarrantEntry(const QString& formName, const QString& control,
                                                const QString& band, const QString& tool) {
    QWidget* form = find(formName);
    if (!form) {
        WarrantLookup r;
        r.miss = WarrantMiss::Form;
        r.missing = formName;
        return r;
    }
    return resolveWarrantEntry(form, control, band, tool);
}

}  // namespace orvo::ui
