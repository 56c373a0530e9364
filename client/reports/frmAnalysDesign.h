#pragma once
// The design window of the pivot analyser, "报表分析工具": a child window of the main window with the
// analyser `analyse1` above the status bar `StatusBar1`. The main window's command "queryAnaly" shows
// one shared window; the analyser opens further ones for files and templates that must not replace
// the document it holds. Closing a changed design asks whether to save it.
#include "client/reports/AnalyserWindow.h"

#include <QString>

namespace orvo::client {

class frmAnalysDesign : public AnalyserWindow {
    Q_OBJECT
public:
    explicit frmAnalysDesign(QWidget* parent = nullptr);
    ~frmAnalysDesign() override;

    // The window's load: caption, the analyser on the workstation's reading login, the field list
    // and the template pane shown.
    void load();

    // A further design window reading with the same connection string, loaded and shown as a child
    // of the main window.
    static frmAnalysDesign* createWindow(const QString& connectionString);
};

}  // namespace orvo::client
