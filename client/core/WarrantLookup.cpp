/*
 * Follows the names of an entry from window to control, band and tool, stopping at the first that
 * is not found. The result's path grows after each step that succeeds, so on a miss it shows how
 * far the search came, while miss and missing tell what stopped it. The overload taking a form
 * name finds the window and leaves the rest to the other; describe() words the outcome.
 */
#include "client/core/WarrantLookup.h"

#include "platform/bar/ActionBar.h"
#include "platform/ui/FormRegistry.h"

#include <QWidget>

namespace orvo::client {

using orvo::ui::FormRegistry;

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

WarrantLookup resolveWarrantEntry(QWidget* form, const QString& control, const QString& band,
                                  const QString& tool) {
    WarrantLookup r;
    r.form = form;
    if (!form) {
        // No name is known for a null window, so missing stays empty; the overload by name fills
        // it in.
        r.miss = WarrantMiss::Form;
        return r;
    }
    r.path = FormRegistry::nameOf(form);
    const QList<QObject*> named = FormRegistry::controls(form, control);
    if (named.isEmpty()) {
        r.miss = WarrantMiss::Control;
        r.missing = control;
        return r;
    }
    orvo::bar::ActionBar* bar = nullptr;
    // Other objects may share the name, so the search goes on to the first ActionBar; bar ends
    // null when none is one.
    for (QObject* o : named) {
        if ((bar = qobject_cast<orvo::bar::ActionBar*>(o)))
            break;
    }
    // Even when no bar is found, control holds the first object of that name; the isEmpty() check
    // above guarantees there is one.
    r.control = bar ? static_cast<QObject*>(bar) : named.first();
    if (!bar) {
        r.miss = WarrantMiss::NotABar;
        r.missing = control;
        return r;
    }
    // The bar adds its own objectName, while band and tool are added below as the caller spelled
    // them: "frmCstList:ActiveBar21", then ":myBand", then ":save".
    r.path += QLatin1Char(':') + bar->objectName();
    if (!bar->hasBand(band)) {
        r.miss = WarrantMiss::Band;
        r.missing = band;
        return r;
    }
    r.path += QLatin1Char(':') + band;
    if (!bar->hasTool(band, tool)) {
        r.miss = WarrantMiss::Tool;
        r.missing = tool;
        return r;
    }
    r.tool = bar->tool(band, tool);
    r.path += QLatin1Char(':') + tool;
    return r;
}

WarrantLookup resolveWarrantEntry(const QString& formName, const QString& control, const QString& band,
                                  const QString& tool) {
    QWidget* form = FormRegistry::find(formName);
    if (!form) {
        WarrantLookup r;
        r.miss = WarrantMiss::Form;
        r.missing = formName;
        return r;
    }
    return resolveWarrantEntry(form, control, band, tool);
}

}  // namespace orvo::client
