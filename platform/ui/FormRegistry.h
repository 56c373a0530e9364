#pragma once
// The registry of open windows ("forms"). Every business window registers itself under its form
// name (frmCstList, frmMain …); the registry finds windows by name ignoring letter case and
// resolves a deny-list entry "form:control:band:tool" to the tool it names, telling exactly what
// is missing when the window lacks the control, the band or the tool.
//
// A window's controls are found by their objectName among the window's descendants (not looking
// into other registered windows nested in it, such as the children of an MDI frame). A control
// that carries bands and tools implements BarLookup; orvo::bar::ActionBar does.
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace orvo::bar {
class Tool;
}

namespace orvo::ui {

// What a toolbar control offers to the deny-list look-up. Names compare ignoring case.
class BarLookup {
public:
    virtual ~BarLookup() = default;
    virtual bool lookupHasBand(const QString& band) const = 0;
    // nullptr when the band or the tool is missing.
    virtual orvo::bar::Tool* lookupTool(const QString& band, const QString& tool) const = 0;
};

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

class FormRegistry {
public:
    // Registers a window under a name (its objectName, which is set when a name is given).
    // A window leaves the registry by itself when it is destroyed.
    static void add(QWidget* form, const QString& name = {});
    static void remove(QWidget* form);
    // The first registered window of that name, ignoring case; nullptr when none.
    static QWidget* find(const QString& name);
    // All registered windows of that name (detail windows may be open more than once).
    static QList<QWidget*> findAll(const QString& name);
    static QList<QWidget*> forms();  // in order of registration
    static QString nameOf(const QWidget* form);
    static bool contains(const QWidget* form);
    static void clear();  // tests

    // A control of the window by its objectName, ignoring case; nullptr when none.
    static QObject* control(QWidget* form, const QString& name);
    // Resolves one deny-list entry's last three names on the given window.
    static WarrantLookup resolveWarrantEntry(QWidget* form, const QString& control, const QString& band,
                                             const QString& tool);
    // The same by the window's registered name.
    static WarrantLookup resolveWarrantEntry(const QString& formName, const QString& control,
                                             const QString& band, const QString& tool);
};

}  // namespace orvo::ui
