#pragma once
// How the pivot analyser hands its whole pivot to the table editor (its tool "格式编辑").
//
// pasteIntoTableEditor() puts the copy of the pivot (tab-separated text and an HTML table) on the
// clipboard, then pastes it into the analyser's table-editor window: a frmCellEdit kept in
// `window`, made at the first export and reused by every later one (a new one when the user has
// closed it), captioned `caption` ("分析数据编辑"), whose doPaste pastes the clipboard and shows it.
//
// Tests put a paste step of their own in place of the window with setTableEditorPaste(); an empty
// step puts the window back. When the paste step throws, pasteIntoTableEditor() throws
// std::runtime_error; the analyser reports "数据复制出错!".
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
