#pragma once
// The die ledger: the rows of a die statistics run as die numbers listed under their series, a
// series heading (bold) wherever the series changes from one row to the next, under a title the
// caller gives ("库存模具台帐", "试模台帐", "报废模具台帐"). One ledger for the whole client; a new
// print replaces the pages of the last one in the same preview.
#include "client/reports/ReportHost.h"
#include "platform/db/Recordset.h"

namespace orvo::client {

class rptModelTotal : public ReportHost, public SharedReport<rptModelTotal> {
public:
    // Prints the rows' columns "系列" and "模具编号" (others are ignored), in the rows' order.
    void print(const db::Recordset& rows, const QString& title);

    const report::ReportLayout& layout() const { return m_layout; }
    static report::ReportLayout design();

protected:
    void pageSetupConfirmed() override;
    void previewClosed() override;

private:
    rptModelTotal() = default;
    friend class SharedReport<rptModelTotal>;
    friend struct std::default_delete<rptModelTotal>;
    ~rptModelTotal() override = default;

    void runAgain();

    report::ReportLayout m_layout;
    report::RowData m_rows;
};

}  // namespace orvo::client
