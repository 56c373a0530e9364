#pragma once
// A report laid out on pages: the page header at the top of every page's printable area, as
// many detail rows as fit below it, and the page footer at the bottom. A page header so tall
// that not even one detail row fits under it is printed once, continued over as many pages as
// it needs, and the rows follow it without a header on the pages after. So is a header over rows
// taller than a page (a report whose detail band is one long block); each such row is continued
// over pages of its own. A band is cut before the first control that the page's end would split.
//
// Pages are computed once (row ranges only); the items of a page are made when it is painted
// or asked for, so a report of 100,000 rows costs little until it is printed.
#include "platform/report/ReportLayout.h"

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
    QString band;     // the band it comes from
    int row = -1;     // the detail row, -1 for header and footer items
};

class ReportDocument {
public:
    ReportDocument() = default;
    ReportDocument(ReportLayout layout, RowData rows);

    const ReportLayout& layout() const { return m_layout; }
    const RowData& rows() const { return m_rows; }
    int pageCount() const { return int(m_pages.size()); }
    // The detail rows printed on a page (0-based page): first row and count.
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
    struct Page {
        int headerFrom = 0;  // the part of the page header shown on this page
        int headerTo = 0;
        int firstRow = 0;
        int rowCount = 0;
        int rowsTop = 0;  // where the first row starts, below the paper's top margin
        // The part of a row taller than a page that this page shows (rowCount 1); -1: whole rows.
        int partFrom = 0;
        int partTo = -1;
    };
    void paginate();
    void place(QList<PlacedItem>& out, const Section& band, int originY, int clipTop, int clipBottom,
               int page, int row) const;

    ReportLayout m_layout;
    RowData m_rows;
    QList<Page> m_pages;
};

// The paper of a page setup as Qt describes it and back. Printing uses no margins (the report
// draws them itself); the page-setup dialog shows them.
QPageLayout pageLayoutOf(const PageSetup& page, bool withMargins = false);
PageSetup pageSetupOf(const QPageLayout& layout);

// Paints one item (used by the document and by tests of the painting).
void paintItem(QPainter& painter, const PlacedItem& item);

}  // namespace orvo::report
