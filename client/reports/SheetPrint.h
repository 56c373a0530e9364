#pragma once
// The print preview of a table-editor sheet.
#include <QWidget>

namespace orvo::sheet {
class Sheet;
}

namespace orvo::client {

// Opens the print preview of the sheet's used range, closing a sheet preview that is open. The
// sheet gives the layout everything it prints: the used range, the values as shown, fonts,
// colours, alignment, merged blocks, borders, and row heights and column widths in twips.
//
// Not laid out yet: the preview is built on the report engine's pages and preview window, and
// until that is in place this does nothing. The editor's print tool and its window's print entry
// both come here, so the preview needs no other hook when it arrives.
void printSheet(const orvo::sheet::Sheet& sheet, QWidget* owner);

}  // namespace orvo::client
