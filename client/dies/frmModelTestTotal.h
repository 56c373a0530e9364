#pragma once
// The die trial statistics "试模情况统计": the live trial records counted by any of nine dimensions
// (trial date, die series and number, result, operator, inspector, handling, press, failure
// reason) over a range of trial dates (both pickers empty at opening). "自定义分析" opens
// frmModelTestAnaly; the hidden tool "printTotal" prints the die ledger "试模台帐" of the rows.
// Opened by "modelTestTotal".
#include "client/dies/DieStats.h"

namespace orvo::client {

class frmModelTestTotal : public DieLedgerStats {
    Q_OBJECT
public:
    explicit frmModelTestTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
