/*
 * Converts between A1 addresses and row and column numbers, and does the arithmetic on blocks of
 * cells. parseRange splits the text at the colon, has parsePart read each side, and then decides
 * from which numbers are missing (0) whether it has cells, whole rows or whole columns. parseCell
 * builds on parseRange and accepts less. Input that fails gives an empty optional rather than a
 * range cut down to the sheet.
 */
#include "platform/sheet/A1.h"

#include <algorithm>

namespace orvo::sheet {

bool Range::isValid() const {
    return top >= 1 && left >= 1 && top <= bottom && left <= right && bottom <= kMaxRows &&
           right <= kMaxColumns;
}

// The smallest block that holds both, which may include cells of neither: A1:B2 with D4 gives
// A1:D4.
Range Range::united(const Range& o) const {
    return {std::min(top, o.top), std::min(left, o.left), std::max(bottom, o.bottom),
            std::max(right, o.right)};
}

std::optional<Range> Range::intersected(const Range& o) const {
    if (!intersects(o))
        return std::nullopt;
    return Range{std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom),
                 std::min(right, o.right)};
}

// "IV" is worked out as 9, then 9 * 26 + 22 = 256.
int columnNumber(QStringView letters) {
    int n = 0;
    for (QChar ch : letters)
        n = n * 26 + (ch.unicode() - 'A' + 1);
    return n;
}

QString columnLetters(int column) {
    QString out;
    while (column > 0) {
        // The letters have no zero digit, so 1 is taken off before each division. For 256, 255 %
        // 26 = 21 gives "V" and 255 / 26 = 9 remains; then 8 % 26 = 8 gives "I" and 0 remains.
        const int rest = (column - 1) % 26;
        out.prepend(QChar(char16_t('A' + rest)));
        column = (column - 1) / 26;
    }
    return out;
}

QString cellAddress(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

QString rangeAddress(const Range& r) {
    if (r.isWholeRows())
        return QString::number(r.top) + QLatin1Char(':') + QString::number(r.bottom);
    if (r.isWholeColumns())
        return columnLetters(r.left) + QLatin1Char(':') + columnLetters(r.right);
    if (r.isSingleCell())
        return cellAddress(r.top, r.left);
    return cellAddress(r.top, r.left) + QLatin1Char(':') + cellAddress(r.bottom, r.right);
}

namespace {

// One side of an address: letters, digits or both, with optional "$" signs. A missing part is 0.
struct Part {
    int row = 0;
    int column = 0;
};

std::optional<Part> parsePart(QStringView text) {
    Part p;
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const QString letters = text.mid(lettersStart, i - lettersStart).toString().toUpper();
    // The limits on letters here and on digits below keep both numbers well within an int before
    // they are compared with the sheet's size.
    if (letters.size() > 3)
        return std::nullopt;
    p.column = columnNumber(letters);
    if (i < text.size() && text[i] == QLatin1Char('$'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i != text.size())
        return std::nullopt;
    const QStringView digits = text.mid(digitsStart);
    if (digits.size() > 6)
        return std::nullopt;
    if (!digits.isEmpty())
        p.row = digits.toInt();
    // An empty text or a lone "$" leaves both numbers 0 and is refused here.
    if (p.column > kMaxColumns || p.row > kMaxRows || (p.row == 0 && p.column == 0))
        return std::nullopt;
    // A typed row of 0, as in "A0", would otherwise pass for a missing row and make the part a
    // whole column.
    if (!digits.isEmpty() && p.row < 1)
        return std::nullopt;
    return p;
}

}  // namespace

std::optional<Range> parseRange(QStringView address) {
    const QStringView text = address.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const auto first = parsePart(colon < 0 ? text : text.left(colon));
    if (!first)
        return std::nullopt;
    Part second = *first;
    if (colon >= 0) {
        const auto s = parsePart(text.mid(colon + 1));
        if (!s)
            return std::nullopt;
        second = *s;
    }
    const bool firstCell = first->row > 0 && first->column > 0;
    const bool secondCell = second.row > 0 && second.column > 0;
    Range r;
    // Both sides must be of one kind. "A1:C" fits no branch and is refused, and so is "A" or "3"
    // without a colon.
    if (firstCell && secondCell) {
        r = {first->row, first->column, second.row, second.column};
    } else if (colon >= 0 && first->column == 0 && second.column == 0) {
        r = Range::rows(first->row, second.row);
    } else if (colon >= 0 && first->row == 0 && second.row == 0) {
        r = Range::columns(first->column, second.column);
    } else {
        return std::nullopt;
    }
    // "C5:A1" names the same block as "A1:C5".
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // Rows and columns are put in order separately, so "C1:A5" also becomes A1:C5.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    return r.isValid() ? std::optional<Range>(r) : std::nullopt;
}

std::optional<CellRef> parseCell(QStringView address) {
    const auto r = parseRange(address);
    // "A1:A1" gives a range of a single cell too, so the colon has to be looked for in the text
    // itself.
    if (!r || !r->isSingleCell() || address.contains(QLatin1Char(':')))
        return std::nullopt;
    return CellRef{r->top, r->left};
}

}  // namespace orvo::sheet
