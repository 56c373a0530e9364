/*
 * Puts a copy on the clipboard and has a table editor paste it, through a replaceable function
 * that opens or reuses the caller's window.
 */
#include "client/reports/TableEditorHandOver.h"

#include "client/reports/frmCellEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <stdexcept>

namespace orvo::client {

namespace {

// The analyser's own table-editor window pastes the clipboard.
void pasteIntoWindow(QPointer<QWidget>& window, const QString& caption) {
    auto* editor = qobject_cast<frmCellEdit*>(window.data());
    // The guarded pointer turns null once its window is destroyed, so a new editor is then created
    // and remembered for the next paste.
    if (!editor) {
        editor = frmCellEdit::createWindow();
        window = editor;
    }
    editor->setWindowTitle(caption);
    editor->doPaste();
}

TableEditorPaste& installed() {
    static TableEditorPaste paste = pasteIntoWindow;
    return paste;
}

}  // namespace

void pasteIntoTableEditor(QPointer<QWidget>& window, const QString& caption, QMimeData* copy) {
    std::unique_ptr<QMimeData> owned(copy);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !owned)
        throw std::runtime_error("The clipboard cannot be used.");
    // The clipboard takes ownership here; on the throw above, owned deletes the copy.
    clipboard->setMimeData(owned.release());
    installed()(window, caption);
}

void setTableEditorPaste(TableEditorPaste paste) {
    installed() = paste ? std::move(paste) : TableEditorPaste(pasteIntoWindow);
}

}  // namespace orvo::client
