/*
 * Opens a table editor window and returns a pointer that is valid until that window closes.
 */
#include "client/reports/reportEdit.h"

#include "client/core/FormFactory.h"
#include "client/reports/frmCellEdit.h"

namespace orvo::client {

frmCellEdit* reportEdit::ShowReport() {
    frmCellEdit* window = frmCellEdit::createWindow();
    FormFactory::showChild(window);
    window->setFocus();
    return window;
}

}  // namespace orvo::client
