#pragma once
// A report laid out on pages: the report header once at the top of the first page, the page
// header at the top of every page's printable area, then the detail rows, each group's header
// before its first row, and the report footer after the last row, as many as fit, and the page
// footer at the bottom of every page. A group header that would be the last thing on its page
// goes over to the next page with its first row. A page header so tall that not even one detail
// row fits under it is printed once, continued over as many pages as it needs, and the rows
// follow it without a header on the pages after. So is a header over rows taller than a page (a
// report whose detail band is one long block); each such row is continued over pages of its own.
// A band is cut before the first control that the page's end would split; a control taller than
// a page is itself cut between two of its lines, each page printing its part of it.
//
// Controls that can grow make their band taller when their text needs more lines than their box
// holds. The band opens where the control's box ends, or where the next control inside its lower
// half begins (the rule under a ruled row): controls below that point move down, and controls
// that reach down across it (the cells beside it in its row, vertical rules) stretch with it. So
// a row of a ruled table grows as a whole, and what is under it moves down.
//
// Pages are computed once (which bands, at which heights); the items of a page are made when it
// is painted or asked for, so a report of 100,000 rows costs little until it is printed.
#include "platform/report/ReportLayout.h"
#include "platform/report/TextBox.h"

#include <QList>
#include <QPageLayout>
#include <QRect>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace orvo::report {

// One thing printed on a page, at its place on the paper (twips from the paper's top-left).
struct PlacedItem {
    Control control;  // as laid out; its left/top are those of its band
    QRect rect;       // where it prints on the paper
    QString text;     // the text it shows (bound values and page numbers resolved)
    QString band;     // the band it comes from (its section's name)
    int row = -1;     // the detail row (a group header's: its first row), -1 for the other bands
    // For a control continued over pages: the part of rect that prints on this page (painting is
    // clipped to it); null when the control prints whole.
    QRect clip;
};

class ReportDocument {
public:
    ReportDocument() = default;
    // A layout whose controls reach past its page's printable width has the side margins
    // narrowed as far as needed (PageSetup::fitWidth); layout() gives the page it prints on.
    ReportDocument(ReportLayout layout, RowData rows);

    const ReportLayout& layout() const { return m_layout; }
    const RowData& rows() const { return m_rows; }
    int pageCount() const { return int(m_pages.size()); }
    // The detail rows printed on a page (0-based page): first row and count. A page without rows
    // gives the row that comes next.
    int firstRowOf(int page) const;
    int rowCountOf(int page) const;

    QList<PlacedItem> pageItems(int page) const;
    // Paints a page; the painter's coordinates are twips from the paper's top-left.
    void paintPage(QPainter& painter, int page) const;
    // Paints every page onto a paged device whose page is the report's paper without margins,
    // scaled from twips to the device's resolution. fromPage/toPage 1-based, 0 = all.
    bool paint(QPagedPaintDevice& device, int resolution, int fromPage = 0, int toPage = 0) const;
    // Prints on a printer (its paper set to the report's, full page).
    bool print(QPrinter& printer) const;
    // Writes the report as a PDF file; false when the file cannot be written.
    bool writePdf(const QString& fileName) const;

private:
    enum class Band : quint8 { ReportHeader, PageHeader, GroupHeader, Detail, PageFooter, ReportFooter };
    // One band printed on a page: which (a group's header by its index), for which row, where
    // (twips below the top margin), and which part of it when it is continued over pages.
    struct Block {
        Band band = Band::Detail;
        int group = -1;
        int row = -1;
        int top = 0;
        int partFrom = 0;
        int partTo = -1;  // -1: the whole band
    };
    struct Page {
        QList<Block> blocks;
        int firstRow = 0;
        int rowCount = 0;
    };
    // A band as one row makes it: its controls' boxes after growing, and its height.
    struct Grown {
        QList<QRect> boxes;  // one per control; a rule line's box runs from its start to its end
        int height = 0;
    };

    void paginate();
    const Section& section(Band band, int group) const;
    const QList<int>& bindings(Band band, int group) const;
    QString textOf(const Control& c, int field, int row, int page) const;
    Grown grow(Band band, int group, int row, TextMeasure& measure, bool boxes) const;
    bool startsGroup(int group, int row) const;

    ReportLayout m_layout;
    RowData m_rows;
    QList<QList<int>> m_bindings;  // per band (groups last): the field index of each control
    QList<Page> m_pages;
    int m_footerHeight = 0;
};

// The paper of a page setup as Qt describes it and back. Printing uses no margins (the report
// draws them itself); the page-setup dialog shows them.
QPageLayout pageLayoutOf(const PageSetup& page, bool withMargins = false);
PageSetup pageSetupOf(const QPageLayout& layout);

// Paints one item (used by the document and by tests of the painting).
void paintItem(QPainter& painter, const PlacedItem& item);

}  // namespace orvo::report
