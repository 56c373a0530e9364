#pragma once
// The product balance "型材结存报表": the finished-product stock as it stood at the end of a day,
// a month or a year, summed from the dated stock movements (view_stoInfo) and grouped by any mix of
// position, series, product code, cut length, colour, alloy and batch, each with its filter; or,
// as its second view "库存实际重量", the book balance of the receipts, issues, sales orders and
// sales returns dated up to the end. Opened by "instoreProExists"; no pivot, no stock wait.
#include "client/forms/BalanceForm.h"

namespace orvo::client {

class frmInstoreProExists : public BalanceForm {
    Q_OBJECT
public:
    explicit frmInstoreProExists(QWidget* parent = nullptr);
    static BalanceSetup balanceSetup();
};

}  // namespace orvo::client
