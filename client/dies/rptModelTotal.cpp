/*
 * Lays out and prints the die ledger. print() copies the rows and builds a fresh layout, then
 * runAgain() runs the two together. Both are kept as members, so a confirmed page setup can run
 * the report again without the caller's recordset.
 */
#include "client/dies/rptModelTotal.h"

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;

report::ReportLayout rptModelTotal::design() {
    report::ReportLayout layout;
    const int width = layout.page.printableWidth();
    FontDef titleFont;
    titleFont.pointSize = 14;
    titleFont.bold = true;
    layout.pageHeader.height = 600;
    // print() looks this control up by its name "title" and uses the result unchecked, so the name
    // must stay the same in both places.
    Control title =
        report::makeControl(Kind::Label, QStringLiteral("title"), QRect(0, 100, width, 400), titleFont);
    title.alignment = Qt::AlignHCenter;
    layout.pageHeader.add(title);
    FontDef bold;
    bold.pointSize = 10;
    bold.bold = true;
    report::Group series;
    series.field = QStringLiteral("系列");
    series.header.name = QStringLiteral("GroupHeader1");
    series.header.height = 360;
    Control heading =
        report::makeControl(Kind::Field, QStringLiteral("Field3"), QRect(0, 60, width, 300), bold);
    heading.dataField = QStringLiteral("系列");
    // A long series or die number takes more lines and its band grows; nothing is cut.
    heading.canGrow = true;
    series.header.add(heading);
    layout.groups << series;
    FontDef plain;
    plain.pointSize = 10;
    layout.detail.height = 300;
    // Indented by 400 under the series heading; the width is cut by the same 400 so that the right
    // edge still ends at the printable width.
    Control number =
        report::makeControl(Kind::Field, QStringLiteral("Field1"), QRect(400, 0, width - 400, 300), plain);
    number.dataField = QStringLiteral("模具编号");
    number.canGrow = true;
    layout.detail.add(number);
    layout.printWidth = width;
    return layout;
}

// Starts from empty row data, otherwise the field names of an earlier print would pile up in front
// of the new ones. The title is set after design(), which leaves it blank.
void rptModelTotal::print(const db::Recordset& rows, const QString& title) {
    m_rows = report::RowData();
    for (const db::Field& f : rows.fields())
        m_rows.fields << f.name;
    m_rows.rows = rows.visibleRows();
    m_layout = design();
    m_layout.pageHeader.find(QStringLiteral("title"))->text = title;
    runAgain();
}

// Takes over the host's current page on each run; this is how a confirmed page setup reaches the
// layout.
void rptModelTotal::runAgain() {
    m_layout.page = page;
    run(m_layout, m_rows, QStringLiteral("打印预览"));
}

void rptModelTotal::pageSetupConfirmed() {
    runAgain();
}

void rptModelTotal::previewClosed() {
    end();
}

}  // namespace orvo::client
