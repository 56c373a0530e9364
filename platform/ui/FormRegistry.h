#pragma once
// The registry of open windows ("forms"). Every business window registers itself under its form
// name (frmCstList, frmMain …); the registry finds windows by name ignoring letter case and finds
// a window's controls by their objectName among the window's descendants, not looking into other
// registered windows nested in it (such as the children of an MDI frame).
#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace orvo::ui {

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
    // Every control of the window of that name, ignoring case, nearest first (breadth-first).
    static QList<QObject*> controls(QWidget* form, const QString& name);
};

}  // namespace orvo::ui
