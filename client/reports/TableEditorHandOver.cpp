#include "client/reports/TableEditorHandOver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <stdexcept>

namespace orvo::client {

namespace {

TableEditorPaste& installed() {
    static TableEditorPaste paste;
    return paste;
}

}  // namespace

void pasteIntoTableEditor(QPointer<QWidget>& window, const QString& caption, QMimeData* copy) {
    std::unique_ptr<QMimeData> owned(copy);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !owned)
        throw std::runtime_error("The clipboard cannot be used.");
    clipboard->setMimeData(owned.release());
    if (!installed())
        throw std::runtime_error("No table editor is available.");
    installed()(window, caption);
}

void setTableEditorPaste(TableEditorPaste paste) {
    installed() = std::move(paste);
}

}  // namespace orvo::client
