#pragma once
// The print preview of a table-editor sheet. The report has no data source: its detail band holds
// the report's own copy of the sheet ("Spreadsheet1", taken over as HTML with contents and
// formats), rows 1 to the last row of the sheet's used range, as wide as the printable width, and
// runs once; a band taller than a page is continued over as many pages as it needs, cut between
// rows. Every page's footer numbers it ("n/m"). Margins are 900 twips on every side.
//
// There is one at a time: the table editor's print tool (printSheet, SheetPrint.h) closes the one
// that is open, sets objSp to its sheet and shows it. A sheet whose rows come to more than the
// limit is refused with "打印页数超长!" and no preview opens.
#include "client/reports/ReportHost.h"

#include <QPointer>

#include <memory>

namespace orvo::sheet {
class Sheet;
}

namespace orvo::client {

class rptCellPrint : public ReportHost, public SharedReport<rptCellPrint> {
public:
    // instance(), current() and end(): one sheet preview for the whole client (SharedReport).

    // The sheet to print: the table editor's.
    QPointer<const sheet::Sheet> objSp;

    // Copies objSp, lays it out for the page and shows the preview. False when the sheet is too
    // tall: "打印页数超长!" was shown (information icon, over `owner`) and no preview is open; the
    // caller then ends the report.
    bool Show(QWidget* owner = nullptr);

    // The layout of the last Show or page setup (tests read it).
    const report::ReportLayout& layout() const { return m_layout; }
    // The report's own copy of the sheet, as it prints.
    const sheet::Sheet& Spreadsheet1() const { return *m_copy; }

    // The last row that prints: the row of the used range's bottom-right cell. A used range of
    // one cell takes that cell's row, so that a lone cell below row 1 prints too.
    static int lastRow(const sheet::Sheet& sheet);
    // The height of rows 1 to lastRow in screen pixels, each row as tall as the screen shows it.
    static int usedPixels(const sheet::Sheet& sheet);
    // The detail band's height in twips: the rows' height plus 100.
    static int bandHeight(const sheet::Sheet& sheet);
    // Sheets whose band would be taller than this are not printed.
    static constexpr int kMaxBandHeight = 400000;

    // The layout of a sheet on a page, without touching any window: the detail band holds the
    // frame "Spreadsheet1" and one control per cell that shows something (named by its address,
    // "B3"; a merged block by its top-left cell), placed by the sheet's row heights and column
    // widths as the screen shows them; columns end at the printable width.
    static report::ReportLayout buildLayout(const report::PageSetup& page, const sheet::Sheet& sheet);

protected:
    void pageSetupConfirmed() override;
    void previewClosed() override;

private:
    rptCellPrint();
    friend class SharedReport<rptCellPrint>;
    friend struct std::default_delete<rptCellPrint>;
    ~rptCellPrint() override;

    void runLayout();

    std::unique_ptr<sheet::Sheet> m_copy;
    report::ReportLayout m_layout;
};

}  // namespace orvo::client
