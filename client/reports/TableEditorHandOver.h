#pragma once
// How the pivot analyser hands its whole pivot to the table editor (its tool "格式编辑").
//
// pasteIntoTableEditor() puts the copy of the pivot (tab-separated text and an HTML table) on the
// clipboard, opens the analyser's table-editor window and pastes the clipboard into it: the window
// is a frmCellEdit, kept in `window` (made on the first export and reused by every later one),
// captioned `caption` ("分析数据编辑"), and frmCellEdit.doPaste pastes and shows it.
//
// The paste step is installed by the table editor's window code with setTableEditorPaste(), e.g.
//     setTableEditorPaste([](QPointer<QWidget>& window, const QString& caption) {
//         if (!window) window = new frmCellEdit;
//         window->setWindowTitle(caption);
//         static_cast<frmCellEdit*>(window.data())->doPaste();
//     });
// so that the analyser does not depend on it. Without one installed, or when the paste step
// throws, pasteIntoTableEditor() throws std::runtime_error; the analyser reports "数据复制出错!".
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMimeData;

namespace orvo::client {

using TableEditorPaste = std::function<void(QPointer<QWidget>& window, const QString& caption)>;

// Takes ownership of `copy`.
void pasteIntoTableEditor(QPointer<QWidget>& window, const QString& caption, QMimeData* copy);
void setTableEditorPaste(TableEditorPaste paste);

}  // namespace orvo::client
