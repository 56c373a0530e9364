#pragma once
// A1 addresses: cells "B3", blocks "A1:C5", whole rows "3:5" and whole columns "A:C". Rows and
// columns count from 1. The sheet has kMaxRows rows and kMaxColumns columns (A to IV).
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo::sheet {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

struct CellRef {
    int row = 1;
    int column = 1;
    bool operator==(const CellRef&) const = default;
};

// A block of cells, both corners included. A valid range lies inside the sheet with
// top <= bottom and left <= right.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    static Range cell(int row, int column) { return {row, column, row, column}; }
    static Range rows(int first, int last) { return {first, 1, last, kMaxColumns}; }
    static Range columns(int first, int last) { return {1, first, kMaxRows, last}; }
    static Range wholeSheet() { return {1, 1, kMaxRows, kMaxColumns}; }

    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    qint64 area() const { return qint64(rowCount()) * columnCount(); }
    bool isValid() const;
    bool isSingleCell() const { return top == bottom && left == right; }
    // Every column of the sheet (the address is "3:5") / every row ("A:C").
    bool isWholeRows() const { return left == 1 && right == kMaxColumns; }
    bool isWholeColumns() const { return top == 1 && bottom == kMaxRows; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool contains(const Range& other) const {
        return other.top >= top && other.bottom <= bottom && other.left >= left && other.right <= right;
    }
    bool intersects(const Range& other) const {
        return other.top <= bottom && other.bottom >= top && other.left <= right && other.right >= left;
    }
    Range united(const Range& other) const;
    std::optional<Range> intersected(const Range& other) const;
    bool operator==(const Range&) const = default;
};

// Column letters to a number: each letter is worth its code minus the code of "A" plus 1, the
// rightmost once, the next 26 times, the next 676 times. A = 1, Z = 26, AA = 27, IV = 256; the
// empty text gives 0. Letters are taken as they come (callers upper-case them).
int columnNumber(QStringView letters);
// 1 -> "A", 27 -> "AA"; the empty text for a number below 1.
QString columnLetters(int column);

// "B3".
QString cellAddress(int row, int column);
inline QString cellAddress(const CellRef& c) {
    return cellAddress(c.row, c.column);
}
// "B3" for one cell, "A1:C5" for a block, "3:5" for whole rows, "A:C" for whole columns (the
// whole sheet is written as whole rows, "1:65536").
QString rangeAddress(const Range& range);

// Reads any of the forms above, ignoring letter case and "$" signs. Nothing outside the sheet.
std::optional<Range> parseRange(QStringView address);
std::optional<CellRef> parseCell(QStringView address);

}  // namespace orvo::sheet
