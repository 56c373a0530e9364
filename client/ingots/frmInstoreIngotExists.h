#pragma once
// The ingot balance "铸锭结存报表": the ingot stock as it stood at the end of a day, a month or a
// year, summed from the dated ingot movements (view_IngotInfo) and grouped by any mix of position,
// size, batch and alloy, each with its filter. Movements at a position the dictionary no
// longer holds stay (under an empty position); movements of neither pieces nor weight are left
// out, while a group that nets to nothing stays. No book balance, no pivot, no stock wait. Opened
// by "instoreIngotExists".
#include "client/forms/BalanceForm.h"

namespace orvo::client {

class frmInstoreIngotExists : public BalanceForm {
    Q_OBJECT
public:
    explicit frmInstoreIngotExists(QWidget* parent = nullptr);
    static BalanceSetup balanceSetup();
};

}  // namespace orvo::client
