#pragma once
// The table editor window: a child window of the main window holding one table editor
// ("cellEdit1") above its status bar ("StatusBar1"). The main window's command "gridEdit" shows
// one such window; the editor's "new" tool, opening a file beside a named or changed document,
// and the pivot analyser's hand-over (doPaste) each open a further one. Closing a window whose
// document has unsaved changes asks whether to save it first.
#include <QWidget>

class QStatusBar;

namespace orvo::client {

class cellEdit;

class frmCellEdit : public QWidget {
    Q_OBJECT
public:
    explicit frmCellEdit(QWidget* parent = nullptr);
    ~frmCellEdit() override;

    // A further window, not yet shown (FormFactory::showChild shows it), with the caption given
    // or the window's own.
    static frmCellEdit* createWindow(const QString& caption = QString());

    // Takes a table from the clipboard as a fresh sheet: shows this window, pastes the clipboard
    // (an HTML table or tab-separated text) at the selection, empties the clipboard, deletes the
    // first row, and gives the pasted cells a white fill and thin black borders. The caller sets
    // the caption.
    void doPaste();
    // The sheet's print preview.
    void doPrint();

    cellEdit* cellEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace orvo::client
