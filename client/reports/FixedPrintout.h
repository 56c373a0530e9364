#pragma once
// The printout of one stored record and its lines, given as data: the paper, the captions, value
// boxes and ruled lines of its bands, the columns of its line, and the two queries that fill it.
// The builder lays the bands out on a report::ReportLayout, fills the value boxes from the
// record's columns (as text, as a date, as an amount or as rich text; "(作废)" after a voided
// record's number) and runs the preview. A printout is then a table of these and a short class:
//
//     class rptX : public SharedPrintout<rptX> { ... rptX() : SharedPrintout(kPlan) {} };
//
// Every value box and every line column grows with its text; the page setup lays the printout
// out again for the new paper, and from then on reports the paper's printable width as its own.
#include "client/reports/ReportHost.h"

#include <span>

namespace orvo::client {

namespace printout {

// A fixed text. No alignment: the printout's captionAlign; no font: the printout's font.
struct Caption {
    const char* name;
    const char* text;
    int left, top, width, height;
    Qt::Alignment align = {};
    const report::FontDef* font = nullptr;
};

// How a value box shows its column's value.
enum class Shows {
    Text,      // as it stands; Null as nothing
    Date,      // as the client writes a date
    Amount,    // through the money format; Null as the currency sign alone
    RichText,  // the stored formatted text, its formatting kept
};

// A value box filled from a column of the record.
struct Field {
    const char* name;
    const char* column;
    int left, top, width, height;
    Shows shows = Shows::Text;
    Qt::Alignment align = Qt::AlignLeft;
    const report::FontDef* font = nullptr;
    const char* prefix = "";  // printed before the value
};

// A ruled line from (x1, y1) to (x2, y2) of its band.
struct Rule {
    int x1, y1, x2, y2;
};

// Captions, value boxes and rules of one band (&report::ReportLayout::pageHeader, ...).
struct Block {
    report::Section report::ReportLayout::*band;
    int height;
    std::span<const Caption> captions;
    std::span<const Field> fields = {};
    std::span<const Rule> rules = {};
};

// A column of the line: a box bound to a column of the lines query.
struct Column {
    const char* name;
    const char* column;
    int left, width;
    Qt::Alignment align = Qt::AlignLeft;
    bool money = false;  // through the money format, in the printout's moneyFont
};

struct Plan {
    report::PageSetup page;  // the paper until a page setup
    int width = 0;           // the width the bands are laid out for
    report::FontDef font;    // of captions, value boxes and line columns
    Qt::Alignment captionAlign = Qt::AlignHCenter;
    std::span<const Block> blocks;
    int lineHeight = 0;     // the detail band
    int lineBoxHeight = 0;  // its boxes
    std::span<const Column> line;
    report::FontDef moneyFont;
    int numberedFooterHeight = 0;  // a page footer with "n/m"; 0: none
    // The record, by the id as its one value: a row whose `visible` is not 1 is voided.
    QString recordQuery;
    const char* voidMarkField = nullptr;  // the box that prints "(作废)" after a voided record
    QString missingMessage;               // what is said when the record is not found
    // The lines, by the id as its one value.
    QString linesQuery;
};

// How money prints on the printouts.
extern const QString kMoneyFormat;

// The printout's layout with its value boxes empty.
report::ReportLayout layoutOf(const Plan& plan);

}  // namespace printout

class FixedPrintout : public ReportHost {
public:
    qint32 id = 0;  // the record to print

    // Reads the record and its lines again, lays the printout out and shows the preview; a record
    // that no longer exists gives the printout's missing message and no preview.
    void setPrintInfo();

    const report::ReportLayout& layout() const { return m_layout; }

protected:
    explicit FixedPrintout(const printout::Plan& plan);
    ~FixedPrintout() override;
    void pageSetupConfirmed() override;

private:
    const printout::Plan& m_plan;
    report::ReportLayout m_layout;
    int m_printWidth;  // the layout's width until a page setup sets it anew
};

// A fixed printout that is one for the whole client, ended when its preview closes.
template <typename Report>
class SharedPrintout : public FixedPrintout, public SharedReport<Report> {
protected:
    explicit SharedPrintout(const printout::Plan& plan) : FixedPrintout(plan) {}
    void previewClosed() override { SharedReport<Report>::end(); }
};

}  // namespace orvo::client
