#pragma once
// Copying and pasting blocks of a sheet. A copied block goes out as tab-separated text (what
// every program reads) and as a table of the sheet's own HTML form (values, formulas and formats,
// with the block's origin so that pasted formulas move with it). Pasting takes either, or any
// HTML table.
#include "platform/sheet/A1.h"

#include <QString>

#include <optional>

class QMimeData;

namespace orvo::sheet {

class Sheet;

// The block cut down to the part of the sheet in use (a whole column copies its used cells).
Range copyableBlock(const Sheet& sheet, const Range& block);
// Tab-separated shown texts, one line per row; a field holding a tab, a line break or a quote
// is quoted.
QString blockToText(const Sheet& sheet, const Range& block);
// A new mime object with both forms (the caller owns it).
QMimeData* blockToMime(const Sheet& sheet, const Range& block);

// The size of a pasted block as it came, rows and columns beyond the sheet's end included.
struct PastedSize {
    int rows = 0;
    int columns = 0;
};

// Pastes at `at` what the mime data holds: an HTML table, else tab-separated text. Returns the
// block that was filled, nothing when there was nothing to paste. One change group. What lies
// beyond the sheet's last row or column is not pasted; `size` tells how large the block was.
std::optional<Range> pasteMime(Sheet& sheet, const QMimeData& mime, const CellRef& at,
                               PastedSize* size = nullptr);
// Tab-separated text: each field is read as if typed.
std::optional<Range> pasteText(Sheet& sheet, const QString& text, const CellRef& at,
                               PastedSize* size = nullptr);
// An HTML table.
std::optional<Range> pasteHtml(Sheet& sheet, const QString& html, const CellRef& at,
                               PastedSize* size = nullptr);

}  // namespace orvo::sheet
