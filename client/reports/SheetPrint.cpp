#include "client/reports/SheetPrint.h"

#include "client/reports/rptCellPrint.h"
#include "platform/sheet/Sheet.h"

namespace orvo::client {

void printSheet(const orvo::sheet::Sheet& sheet, QWidget* owner) {
    rptCellPrint::end();  // closes a sheet preview that is open
    rptCellPrint& report = rptCellPrint::instance();
    report.objSp = &sheet;
    if (!report.Show(owner))
        rptCellPrint::end();
}

}  // namespace orvo::client
