#pragma once
// The print preview of a table-editor sheet.
#include <QWidget>

namespace orvo::sheet {
class Sheet;
}

namespace orvo::client {

// Opens the print preview of the sheet (rptCellPrint): closes the sheet preview that is open,
// hands the report the sheet and shows it. A sheet too tall to print is refused with
// "打印页数超长!" over `owner`, and no preview is open then. The editor's print tool and its
// window's doPrint both come here.
void printSheet(const orvo::sheet::Sheet& sheet, QWidget* owner);

}  // namespace orvo::client
