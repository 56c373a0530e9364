/*
 * Builds a letterhead of fixed controls, fills its text lines from a single company row and
 * previews it. The constructor does the placing and the reading; show only brings the page
 * settings up to date and runs the layout with one empty row. A confirmed page setup goes through
 * show again, so the texts read at construction are reused without a second query.
 */
#include "client/reports/rptCompanyInfo.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

namespace orvo::client {

using report::FontDef;
using report::Kind;

namespace {

// A NULL column gives an empty string, so a company without a fax still prints the label with
// nothing after it.
QString text(const db::Recordset& rs, const char* column) {
    return mainClass::nullToEmpty(rs.value(QString::fromLatin1(column))).toString();
}

}  // namespace

rptCompanyInfo::rptCompanyInfo() {
    const FontDef arial{QStringLiteral("Arial"), 8, false, false, false};
    const FontDef song{QStringLiteral("宋体"), 9.75, false, false, false};
    m_layout.page = page;
    m_layout.printWidth = page.printableWidth();
    m_layout.pageHeader.height = 360;
    m_layout.pageHeader.add(
        report::makeControl(Kind::Label, QStringLiteral("Label1"), QRect(324, 0, 1134, 324), arial));
    m_layout.detail.height = 1605;
    // These names are also the keys for the find calls below, whose results are used without a
    // test, so a name changed here must change there too. The lines are 405 apart: the fourth
    // starts at 1215 and ends at 1539, inside the band's 1605.
    const char* fields[] = {"companyName", "address", "phone", "http"};
    // A line longer than its box continues on the next one, and the lines under it move down.
    for (int i = 0; i < 4; ++i)
        m_layout.detail
            .add(report::makeControl(Kind::Field, QString::fromLatin1(fields[i]),
                                     QRect(0, 405 * i, 4454, 324), song))
            .canGrow = true;
    m_layout.detail.add(
        report::makeControl(Kind::Label, QStringLiteral("Label3"), QRect(4778, 162, 3483, 648), arial));
    m_layout.pageFooter.height = 375;
    m_layout.pageFooter.add(
        report::makeControl(Kind::Label, QStringLiteral("Label2"), QRect(0, 0, 1134, 324), arial));

    // All controls are in place before the query, so a failed read still leaves a complete layout,
    // only without the company's texts.
    try {
        const db::Recordset rs = DE::cn().query(
            QStringLiteral("select name, address, postCode, phone, fax, http from company order by id") +
            db::Sql::limit(1));
        // Without a company row the detail band gets no height, and the fields keep their empty
        // texts.
        if (rs.recordCount() == 0) {
            m_layout.detail.height = 0;
            return;
        }
        m_layout.detail.find(QStringLiteral("companyName"))->text = text(rs, "name");
        m_layout.detail.find(QStringLiteral("address"))->text =
            QStringLiteral("地址:") + text(rs, "address") + QLatin1Char('\t') + QStringLiteral("邮编:") +
            text(rs, "postCode");
        m_layout.detail.find(QStringLiteral("phone"))->text = QStringLiteral("电话:") + text(rs, "phone") +
                                                              QLatin1Char('\t') + QStringLiteral("传真:") +
                                                              text(rs, "fax");
        const QString http = text(rs, "http");
        // Trimming only decides whether the line is printed; the text itself goes in as stored.
        // For a blank value the field stays empty and the band shrinks from 1605 to 1305.
        if (!http.trimmed().isEmpty())
            m_layout.detail.find(QStringLiteral("http"))->text = QStringLiteral("网址:") + http;
        else
            m_layout.detail.height -= 300;
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("ActiveReport_Initialize"));
    }
}

void rptCompanyInfo::show() {
    // The constructor took page as it was then; it may have changed since, so both values are set
    // again before each run. The controls keep their fixed places whatever the new width.
    m_layout.page = page;
    m_layout.printWidth = page.printableWidth();
    report::RowData once;
    once.rows.append(QVariantList());  // the detail band prints once, with the company's lines
    run(m_layout, once, QStringLiteral("打印预览"));
}

void rptCompanyInfo::pageSetupConfirmed() {
    show();
}

}  // namespace orvo::client
