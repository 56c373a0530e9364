/*
 * Turns a sheet into a layout of cells placed in twips and hands it to the report host for
 * preview. Show measures the live sheet, refuses one that is too tall, and otherwise takes a
 * private copy by writing it to HTML and reading it back. runLayout then builds the layout from
 * that copy, and a confirmed page setup enters there too, so later edits to the sheet do not reach
 * an open preview. Heights are rounded to whole pixels row by row both in the check and in the
 * layout, which keeps the two in agreement.
 */
#include "client/reports/rptCellPrint.h"

#include "platform/report/TextBox.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetHtml.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;
using sheet::Sheet;
using sheet::Style;

namespace {

constexpr int kMargin = 900;
constexpr int kFooterHeight = 360;

// A row height or column width as the screen shows it: whole pixels, back in twips.
int screenPixels(int twips) {
    // Dividing as double matters: an integer division would cut the fraction before lround sees
    // it. At 15 twips to the pixel, 290 twips is 19.33, so 19 pixels, and onScreen gives 285 twips
    // back.
    return int(std::lround(double(twips) / ui::TwipsPerPixel));
}
int onScreen(int twips) {
    return screenPixels(twips) * ui::TwipsPerPixel;
}

// Text without an alignment of its own: numbers right, errors centred, text left (as on screen).
Qt::Alignment alignmentOf(const Style& st, const sheet::Value& value) {
    Qt::Alignment h;
    switch (st.hAlign) {
        case sheet::HAlignLeft:
            h = Qt::AlignLeft;
            break;
        case sheet::HAlignCenter:
            h = Qt::AlignHCenter;
            break;
        case sheet::HAlignRight:
            h = Qt::AlignRight;
            break;
        default:
            h = value.isNumber() ? Qt::AlignRight : (value.isError() ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    // Any vertical alignment other than top or middle, an unset one included, ends at the bottom.
    const Qt::Alignment v = st.vAlign == sheet::VAlignTop      ? Qt::AlignTop
                            : st.vAlign == sheet::VAlignMiddle ? Qt::AlignVCenter
                                                               : Qt::AlignBottom;
    return h | v;
}

// A missing border gives a default pen, so callers can pass all four edges without testing them
// first. The weight counts screen pixels and becomes twips here; a double line is a solid pen with
// twin set.
report::Pen penOf(const sheet::Border& b) {
    report::Pen pen;
    if (b.isNone())
        return pen;
    pen.width = b.weight * ui::TwipsPerPixel;
    pen.colour = sheet::toColor(b.color);
    pen.style = b.style == sheet::LineStyle::Dashed   ? Qt::DashLine
                : b.style == sheet::LineStyle::Dotted ? Qt::DotLine
                                                      : Qt::SolidLine;
    pen.twin = b.style == sheet::LineStyle::Double;
    return pen;
}

}  // namespace

rptCellPrint::rptCellPrint() : m_copy(std::make_unique<Sheet>()) {
    // m_copy starts as an empty sheet, so runLayout and Spreadsheet1 can dereference it even when
    // no copy has been taken yet.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = kMargin;
}

rptCellPrint::~rptCellPrint() = default;

int rptCellPrint::lastRow(const Sheet& sheet) {
    // The bottom-right cell's row, also when the used range is a single cell.
    return sheet.usedRange().bottom;
}

int rptCellPrint::usedPixels(const Sheet& sheet) {
    const int last = lastRow(sheet);
    int pixels = 0;
    // Each row is rounded before it is added, not the total afterwards. At 15 twips to the pixel,
    // two rows of 290 twips come to 19 + 19 = 38 pixels, while their sum of 580 would round to 39
    // and no longer match the row tops in buildLayout.
    for (int row = 1; row <= last; ++row)
        pixels += screenPixels(sheet.rowHeight(row));
    return pixels;
}

int rptCellPrint::bandHeight(const Sheet& sheet) {
    // The 100 must stay equal to what buildLayout adds to the detail height, or Show would check a
    // different height from the one laid out.
    return usedPixels(sheet) * ui::TwipsPerPixel + 100;
}

report::ReportLayout rptCellPrint::buildLayout(const report::PageSetup& page, const Sheet& sheet) {
    report::ReportLayout layout;
    layout.page = page;
    const int width = page.printableWidth();
    layout.printWidth = width;

    // Row tops (index r - 1) and column lefts (index c - 1), each followed by the far edge.
    const int rows = lastRow(sheet);
    QList<int> tops;
    tops.reserve(rows + 1);
    int y = 0;
    for (int row = 1; row <= rows; ++row) {
        tops << y;
        y += onScreen(sheet.rowHeight(row));
    }
    tops << y;
    QList<int> lefts;
    int x = 0;
    // Columns are taken while they start inside the printable width, so the last one may end
    // beyond it. With a width of 10000 and columns of 3000, lefts holds 0, 3000, 6000, 9000 and
    // the far edge 12000: four columns, the fourth cut to 1000 when it is placed.
    for (int column = 1; column <= sheet::kMaxColumns && x < width; ++column) {
        lefts << x;
        x += onScreen(sheet.columnWidth(column));
    }
    lefts << x;
    const int columns = int(lefts.size()) - 1;
    report::TextMeasure measure;

    layout.pageHeader.height = 0;
    layout.detail.height = y + 100;
    layout.detail.add(report::makeControl(Kind::Label, QStringLiteral("Spreadsheet1"),
                                          QRect(0, 0, width, y + ui::TwipsPerPixel), FontDef{}));
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            int bottom = row, right = column;
            const Style& st = sheet.style(row, column);
            sheet::Border rightEdge = st.borders[sheet::EdgeRight];
            sheet::Border bottomEdge = st.borders[sheet::EdgeBottom];
            // A merged block prints once, clamped to the printed rows and columns so that the edge
            // lists are not read past their end. Its right and bottom lines come from the block's
            // real outer cells, even if those are cut off: for B2:D3 the right edge is that of D2
            // and the bottom edge that of B3.
            if (const auto m = sheet.mergeAt(row, column)) {
                if (m->top != row || m->left != column)
                    continue;  // printed with its block's top-left cell
                bottom = qMin(m->bottom, rows);
                right = qMin(m->right, columns);
                rightEdge = sheet.style(m->top, m->right).borders[sheet::EdgeRight];
                bottomEdge = sheet.style(m->bottom, m->left).borders[sheet::EdgeBottom];
            }
            const sheet::Value value = sheet.value(row, column);
            QString text = value.shown();
            const bool lines = !st.borders[sheet::EdgeTop].isNone() ||
                               !st.borders[sheet::EdgeLeft].isNone() || !rightEdge.isNone() ||
                               !bottomEdge.isNone();
            // A cell with a fill or a line prints even without text; one with none of the three
            // gets no control.
            if (text.isEmpty() && st.fillColor == sheet::kNoFill && !lines)
                continue;
            // Rows and columns count from 1 and the lists from 0, so at(right) is already the far
            // edge of column right. Column 2 runs from lefts.at(1) to lefts.at(2).
            const QRect place(lefts.at(column - 1), tops.at(row - 1),
                              qMin(lefts.at(right), width) - lefts.at(column - 1),
                              tops.at(bottom) - tops.at(row - 1));
            // Rows or columns of zero size leave nothing to draw.
            if (place.width() <= 0 || place.height() <= 0)
                continue;
            const FontDef font{st.fontName, qreal(st.fontSize), st.bold, st.italic, st.underline};
            // The room for the digits is the cell's width less the text inset on both sides,
            // measured in the cell's own font, which is why place and font are worked out first.
            if (value.isNumber())  // as the screen shows it: rounded to the cell's width, never cut
                text = sheet::fittedNumber(
                    value.number, place.width() - 2 * report::kTextInset,
                    [&measure, &font](const QString& t) { return measure.lineWidth(font, t); });
            Control cell =
                report::makeControl(Kind::Label, sheet::cellAddress(row, column), place, font, text);
            cell.alignment = alignmentOf(st, value);
            cell.foreColor = sheet::toColor(st.fontColor);
            cell.opaque = st.fillColor != sheet::kNoFill;
            if (cell.opaque)
                cell.backColor = sheet::toColor(st.fillColor);
            cell.wordWrap = false;
            // The order is left, top, right, bottom.
            cell.edges = {penOf(st.borders[sheet::EdgeLeft]), penOf(st.borders[sheet::EdgeTop]),
                          penOf(rightEdge), penOf(bottomEdge)};
            layout.detail.add(cell);
        }
    }

    layout.pageFooter.height = kFooterHeight;
    report::addPageNumbering(layout.pageFooter, 0, 283, FontDef{QStringLiteral("宋体"), 9.75}, 709, 141, 709);
    return layout;
}

bool rptCellPrint::Show(QWidget* owner) {
    if (objSp) {
        // The height is checked on the live sheet before anything is copied, so a refusal leaves
        // m_copy and m_layout as they were. Without a sheet in objSp the whole block is skipped
        // and the copy already held is shown.
        if (bandHeight(*objSp) > kMaxBandHeight) {
            ui::Messages::show(QStringLiteral("打印页数超长!"), ui::Buttons::OK, ui::Icon::Information,
                               QString(), 0, owner);
            return false;
        }
        // The copy is filled in a local sheet and moved in only after a good read, so a failed one
        // cannot leave m_copy half filled. Undo recording is switched off before the read so that
        // loading leaves no undo steps.
        auto copy = std::make_unique<Sheet>();
        copy->setUndoRecording(false);
        // A copy that cannot be taken is skipped: the preview still opens.
        if (sheet::readHtml(sheet::writeHtml(*objSp), *copy).ok())
            m_copy = std::move(copy);
    }
    runLayout();
    return true;
}

// Reads page afresh at each call, so the first preview and one after a page setup both use the
// margins and paper in force at that moment.
void rptCellPrint::runLayout() {
    m_layout = buildLayout(page, *m_copy);
    report::RowData once;
    once.rows.append(QVariantList());  // no data source: the detail band prints once
    run(m_layout, once, QStringLiteral("打印预览"));
}

void rptCellPrint::pageSetupConfirmed() {
    // The report's own copy is laid out again for the new paper and margins.
    runLayout();
}

void rptCellPrint::previewClosed() {
    end();
}

}  // namespace orvo::client
