#pragma once
// The design window of the pivot analyser, "报表分析工具": a child window of the main window with the
// analyser `analyse1` above the status bar `StatusBar1`. The main window's command "queryAnaly" shows
// one shared window; the analyser opens further ones for files and templates that must not replace
// the document it holds. Closing a changed design asks whether to save it.
#include <QWidget>

class QStatusBar;

namespace orvo::db {
class Connection;
}

namespace orvo::client {

class analyse;

class frmAnalysDesign : public QWidget {
    Q_OBJECT
public:
    explicit frmAnalysDesign(QWidget* parent = nullptr);
    ~frmAnalysDesign() override;

    // The window's load: caption, the analyser on the client's connection, the field list and the
    // template pane shown.
    void load();

    analyse* analyser() const { return analyse1; }
    QStatusBar* statusBar() const { return StatusBar1; }

    // A further design window reading through the same connection, loaded and shown as a child of
    // the main window.
    static frmAnalysDesign* createWindow(db::Connection* connection);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    analyse* analyse1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

}  // namespace orvo::client
