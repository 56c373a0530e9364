/*
 * Turns a block of cells into clipboard text and HTML, and writes such data back into a sheet.
 * Copying builds both forms from the same block; pasting tries the HTML first and falls back to
 * the text when that yields no block. Text goes through a small quote-aware splitter and is
 * entered as typed input, while HTML is first read into a scratch sheet and then copied over cell
 * by cell. Both paste paths clip at the sheet's end and write inside one change group.
 */
#include "platform/sheet/SheetClipboard.h"

#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"

#include <QMimeData>
#include <QStringList>

#include <algorithm>

namespace orvo::sheet {

namespace {

// Inverse of the unquoting in splitText: a"b becomes "a""b".
QString quoted(const QString& field) {
    if (!field.contains(QLatin1Char('\t')) && !field.contains(QLatin1Char('\n')) &&
        !field.contains(QLatin1Char('"')))
        return field;
    QString f = field;
    f.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + f + QLatin1Char('"');
}

// Rows of fields; a quoted field may hold tabs, line breaks and doubled quotes.
QList<QStringList> splitText(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    // Stays true after a closing quote, so a later quote in the same field is literal, and a
    // quoted empty field at the end of the text still counts.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
        } else if (c == QLatin1Char('\t')) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            // Carriage returns outside quotes are dropped, so CRLF ends a row just as LF does.
            fieldStarted = false;
        } else if (c != QLatin1Char('\r')) {
            field += c;
            fieldStarted = true;
        }
    }
    // Text ending in a line break adds no extra row, but "a" followed by a tab still yields two
    // fields, the second empty.
    if (fieldStarted || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

}  // namespace

Range copyableBlock(const Sheet& sheet, const Range& block) {
    // Counting from A1 keeps leading blanks: with B2:C5 in use, whole column B gives B1:B5. A
    // block outside that area shrinks to its top-left cell.
    const Range used = sheet.usedRange();
    const auto part = block.intersected(Range{1, 1, used.bottom, used.right});
    return part ? *part : Range::cell(block.top, block.left);
}

QString blockToText(const Sheet& sheet, const Range& block) {
    QString out;
    for (int row = block.top; row <= block.bottom; ++row) {
        QStringList fields;
        for (int col = block.left; col <= block.right; ++col)
            fields << quoted(sheet.text(row, col));
        out += fields.join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

QMimeData* blockToMime(const Sheet& sheet, const Range& block) {
    auto* mime = new QMimeData;
    mime->setText(blockToText(sheet, block));
    mime->setHtml(writeHtmlBlock(sheet, block));
    return mime;
}

std::optional<Range> pasteText(Sheet& sheet, const QString& text, const CellRef& at, PastedSize* size) {
    const QList<QStringList> rows = splitText(text);
    if (rows.isEmpty())
        return std::nullopt;
    int width = 0;
    for (const QStringList& r : rows)
        width = std::max(width, int(r.size()));
    // Taken before clipping, so the caller can compare it with the returned block.
    if (size)
        *size = {int(rows.size()), width};
    const Range filled{at.row, at.column, std::min(at.row + int(rows.size()) - 1, kMaxRows),
                       std::min(at.column + width - 1, kMaxColumns)};
    Sheet::Group g(sheet);
    // Short rows leave the cells to their right untouched, though the returned block spans the
    // widest row.
    for (int i = 0; i < rows.size() && at.row + i <= kMaxRows; ++i)
        for (int j = 0; j < rows[i].size() && at.column + j <= kMaxColumns; ++j)
            sheet.setInput(at.row + i, at.column + j, rows[i][j]);
    return filled;
}

std::optional<Range> pasteHtml(Sheet& sheet, const QString& html, const CellRef& at, PastedSize* size) {
    Sheet source;
    const ReadResult read = readHtml(html, source);
    // Reported even though the read failed, so the caller can learn how large the table was.
    if (size && read.error == ReadError::BeyondSheet)
        *size = {read.rows, read.columns};
    if (!read.ok() || read.rows < 1 || read.columns < 1)
        return std::nullopt;
    if (size)
        *size = {read.rows, read.columns};
    const Range target{at.row, at.column, std::min(at.row + read.rows - 1, kMaxRows),
                       std::min(at.column + read.columns - 1, kMaxColumns)};
    // Formulas of a copied block keep pointing at the same cells relative to themselves.
    const int dRow = read.origin ? at.row - read.origin->row : at.row - 1;
    const int dColumn = read.origin ? at.column - read.origin->column : at.column - 1;
    const int shiftRow = at.row - 1;
    const int shiftColumn = at.column - 1;
    Sheet::Group g(sheet);
    // Old merges must go first, since merge() widens over any block it meets.
    sheet.unmerge(target);
    for (int row = target.top; row <= target.bottom; ++row) {
        for (int col = target.left; col <= target.right; ++col) {
            const int sr = row - shiftRow;
            const int sc = col - shiftColumn;
            // Blank source cells are written too, clearing what the target held.
            const Sheet::Cell* c = source.cell(sr, sc);
            std::shared_ptr<const Formula> formula = c ? c->formula : nullptr;
            if (formula)
                if (auto moved = formula->translated(dRow, dColumn))
                    formula = std::move(moved);
            sheet.setCellContent(row, col, c ? c->value : Value(), formula);
            // The resolved format becomes the cell's own, so row and column formats of the source
            // carry over.
            sheet.setCellStyle(row, col, source.style(sr, sc));
        }
    }
    // Merging comes after the cells are filled because it clears all but the top-left one. A block
    // starting past the sheet's end is clipped to a bottom above its top and skipped.
    for (Range m : source.merges()) {
        m = {m.top + shiftRow, m.left + shiftColumn, std::min(m.bottom + shiftRow, kMaxRows),
             std::min(m.right + shiftColumn, kMaxColumns)};
        if (m.isValid())
            sheet.merge(m);
    }
    return target;
}

std::optional<Range> pasteMime(Sheet& sheet, const QMimeData& mime, const CellRef& at, PastedSize* size) {
    if (mime.hasHtml())
        if (auto r = pasteHtml(sheet, mime.html(), at, size))
            return r;
    if (mime.hasText())
        return pasteText(sheet, mime.text(), at, size);
    return std::nullopt;
}

}  // namespace orvo::sheet
