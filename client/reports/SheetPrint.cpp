#include "client/reports/SheetPrint.h"

namespace orvo::client {

void printSheet(const orvo::sheet::Sheet& sheet, QWidget* owner) {
    // Nothing yet: the sheet's preview comes with the report engine (see the header).
    Q_UNUSED(sheet);
    Q_UNUSED(owner);
}

}  // namespace orvo::client
