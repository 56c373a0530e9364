#pragma once
// The printed customer sheet: a ruled block of the customer's fields with its rich-text remark,
// and under it one line per live contact; "n/m" page numbers in the footer. One sheet for the
// whole client: the callers set id and call setPrintInfo, which fills it again and brings its
// preview to the front.
#include "client/reports/ReportHost.h"

namespace orvo::client {

class rptCst : public ReportHost, public SharedReport<rptCst> {
public:
    // instance(), current() and end(): one sheet for the whole client (SharedReport).

    qint32 id = 0;  // the customer to print

    // Reads the live customer and its live contacts, lays the sheet out and shows the preview.
    // A customer that is missing or voided gives "该客户已被其它用户删除!" and nothing else.
    void setPrintInfo();

    const report::ReportLayout& layout() const { return m_layout; }
    // The fixed layout, empty fields (tests read the geometry).
    static report::ReportLayout design();

protected:
    void pageSetupConfirmed() override;
    void previewClosed() override;

private:
    rptCst();
    friend class SharedReport<rptCst>;
    friend struct std::default_delete<rptCst>;
    ~rptCst() override = default;

    report::ReportLayout m_layout;
    int m_printWidth = 10095;  // until a page setup sets it anew
};

}  // namespace orvo::client
