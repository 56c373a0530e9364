#pragma once
// The customer detail window "客户详情": one customer read-only with its live contacts and, in the
// pane `bandOrder` that the tool `order` opens, its live saved sales orders; prints the customer
// sheet, hands the customer to the edit window, opens an order in the sales order detail window.
#include "client/forms/DetailForm.h"

class QTreeWidget;

namespace orvo::client {

class frmCstDetail : public DetailForm {
    Q_OBJECT
public:
    explicit frmCstDetail(QWidget* parent = nullptr);

    bool doPrint() override;
    // The orders list of the pane `bandOrder`.
    QTreeWidget* orderList() const { return ListView1; }
    // Opens the selected order (Enter, or a double-click over a row).
    void openOrder();
    void toggleOrders(bar::Tool* tool);

protected:
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    void loadLines(qint32 recordId) override;
    RecordWindow* editWindow() override;
    void extraTool(bar::Tool* tool) override;

private:
    void showOrderList(qint32 customerId);

    QTreeWidget* ListView1 = nullptr;
};

}  // namespace orvo::client
