#pragma once
// Resolves one deny-list entry "form:control:band:tool" to the tool it names on an open window,
// telling exactly what is missing when the window lacks the control, the band or the tool.
// The control is found by its objectName among the window's own descendants (never inside
// another registered window nested in it, such as an MDI child of the frame); the first one of
// that name that is a toolbar control counts. Names compare ignoring letter case.
#include <QString>

class QObject;
class QWidget;

namespace orvo::bar {
class Tool;
}

namespace orvo::client {

enum class WarrantMiss {
    None,     // resolved
    Form,     // no window given, or no registered window of that name
    Control,  // the window has no control of that name
    NotABar,  // a control of that name exists but carries no bands
    Band,     // the control has no band of that name
    Tool,     // the band has no tool of that name
};

struct WarrantLookup {
    WarrantMiss miss = WarrantMiss::None;
    QString missing;  // the name that was not found (empty when resolved)
    QString path;     // the names resolved so far, joined by ":"
    QWidget* form = nullptr;
    QObject* control = nullptr;
    orvo::bar::Tool* tool = nullptr;  // set exactly when resolved
    bool ok() const { return miss == WarrantMiss::None; }
    // A one-line account for logs, e.g. "band 'fooBand' missing on frmCstList:ActiveBar21".
    QString describe() const;
};

// The entry's last three names on the given window.
WarrantLookup resolveWarrantEntry(QWidget* form, const QString& control, const QString& band,
                                  const QString& tool);
// The same on the registered window of that name.
WarrantLookup resolveWarrantEntry(const QString& formName, const QString& control, const QString& band,
                                  const QString& tool);

}  // namespace orvo::client
