#pragma once
// The die register statistics "库存模具情况统计": the dies in stock (live, without a live scrap
// record) grouped by any of eight register columns over a range of arrival dates (both pickers
// empty at opening), each group with its dies' throughput, every die counted once. "打印台帐"
// prints the ledger "库存模具台帐" of the rows when they are grouped by series and die number;
// "自定义分析" opens the pivot window frmModelCurAnaly. Opened by "curModelTotal".
#include "client/dies/DieStats.h"

namespace orvo::client {

class frmModelCurTotal : public DieLedgerStats {
    Q_OBJECT
public:
    explicit frmModelCurTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
