#pragma once
// ChildForm: what every window skeleton is as a child window of the main window. It carries the
// window's form name (its objectName, which deny-list entries and the window registry use), its
// toolbar-and-menu control `ActiveBar21`, and the hidden cancel button `btnClose`: Esc presses it
// (while it is enabled) and pressing it closes the window. The window deletes itself when it
// closes, and a close that went through marks it closed at once, so that shared-window lookups
// (SharedForm) do not hand out a window that is on its way out.
#include "platform/bar/ActionBar.h"

#include <QMainWindow>

#include <functional>

class QPushButton;

namespace orvo::client {

class ChildForm : public QMainWindow {
    Q_OBJECT
public:
    ~ChildForm() override;

    bar::ActionBar* bar() const { return ActiveBar21; }
    QPushButton* closeButton() const { return btnClose; }

protected:
    ChildForm(const QString& formName, QWidget* parent);

    // Builds the bar's bands and gives them the bar's 9-point font.
    void buildBar(const QList<bar::BandDef>& bands);
    // The status band "bottomBand" ("状态栏") at the bottom, as every child window has it.
    static bar::BandDef statusBand();
    // A bar of one toolbar band and the status band; a click on a tool calls onTool with its key.
    void buildToolbar(const QString& band, const QString& caption, const QList<bar::ToolDef>& tools,
                      const std::function<void(const QString&)>& onTool);

    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

    bar::ActionBar* ActiveBar21 = nullptr;
    QPushButton* btnClose = nullptr;
};

}  // namespace orvo::client
