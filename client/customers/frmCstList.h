#pragma once
// The customer list "客户列表": the live customers by page, by status (活动, 非活动, 全部), with
// quick search and query panel; voids a customer, opens the entry, edit and detail windows and
// prints the selected customer's sheet. Opened by the main window's command "cstList".
#include "client/customers/frmCstAdd.h"
#include "client/customers/frmCstDetail.h"
#include "client/customers/frmCstEdit.h"
#include "client/forms/DocListForm.h"

namespace orvo::client {

class frmCstList : public DocListForm<frmCstAdd, frmCstEdit, frmCstDetail> {
    Q_OBJECT
public:
    explicit frmCstList(QWidget* parent = nullptr);
    static ListSetup listSetup();

protected:
    void printSelected(qint32 id) override;
};

}  // namespace orvo::client
