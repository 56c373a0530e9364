#pragma once
// The table file format: one HTML table.
//
// Written: a complete HTML document (UTF-8) holding one <table> from A1 to the bottom-right
// corner of the used range. Merged blocks are colspan/rowspan; fonts, colours, alignment and
// borders are inline styles that differ from the sheet's default (given once in the document's
// style sheet); column widths are <col> elements and row heights <tr> styles, in points. Beside
// the styles, for readers that know no CSS (office suites' HTML import), the classic attributes
// and tags carry what they can: bgcolor, align, valign, a width in pixels on each column's first
// cell, and <b>, <i>, <u> and <font face size color> around the text (size the nearest of the
// seven classic sizes; our own reader takes the exact size from the style). Every
// cell shows its value as text, so that browsers and office suites show the table as the sheet
// shows it; the exact number is kept in data-v, the formula in data-formula, and a text that
// HTML would not keep as it is (repeated or edge blanks) in data-t.
//
// Read: the first table of any HTML text, best effort: values, spans, inline styles and the old
// attributes bgcolor, align and valign; <b>, <i>, <u> and <font> around a cell's text; widths of
// columns and column groups, and heights of rows or of a row's first cell (as office suites
// export them); in tables of our own dialect also the formulas and exact values. The reader's
// cost grows with the text alone, whatever the spans and tags. Scripts, style sheets and comments are
// skipped, only the standard character entities are known, and nothing is fetched.
#include "platform/sheet/A1.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvo::sheet {

class Sheet;

// Files beyond this size are refused before they are read.
constexpr qint64 kMaxTableFileBytes = 64 * 1024 * 1024;

// BeyondSheet: the table has more rows or columns than the sheet (kMaxRows x kMaxColumns); it
// is refused whole, never cut, so that a later save cannot write the cut table over the file.
enum class ReadError { None, Unreadable, TooLarge, NoTable, BeyondSheet };

struct ReadResult {
    ReadError error = ReadError::None;
    int rows = 0;  // the table's extent, from A1 (for BeyondSheet its whole size)
    int columns = 0;
    // Where the table came from (a copied block): formulas pasted elsewhere move by the offset.
    std::optional<CellRef> origin;
    bool ok() const { return error == ReadError::None; }
};

// The whole sheet as a table document.
QString writeHtml(const Sheet& sheet);
// One block as a table document (for the clipboard); it records the block's address as origin.
QString writeHtmlBlock(const Sheet& sheet, const Range& block);

// Reads the first table into `into`, from A1. `into` should be empty; on failure it may hold
// part of the table, so read into a spare sheet and take its contents on success.
ReadResult readHtml(const QString& html, Sheet& into);
ReadResult readHtmlBytes(const QByteArray& bytes, Sheet& into);
ReadResult readHtmlFile(const QString& path, Sheet& into);

// The text of HTML bytes: a byte-order mark or a declared charset (UTF-8, GB18030, or GB2312/GBK
// as code page 936) decides; without either, UTF-8 when the bytes are valid UTF-8, else 936.
QString decodeHtml(const QByteArray& bytes);

}  // namespace orvo::sheet
