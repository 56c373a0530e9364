#pragma once
// The die scrap statistics "模具报废情况统计": the scrapped dies (live, with a live scrap record)
// grouped by any of six dimensions (scrap date, die series and number, scrap reason, maker, who
// scrapped) over a range of scrap dates (both pickers empty at opening), each group with its dies'
// throughput. A die counts once, by its first live scrap record (the earliest scrap date, then the
// first entered), even where older data holds two. "打印台帐" prints the die ledger "报废模具台帐";
// "自定义分析" opens frmModelRejectAnaly. Opened by "rejectModelTotal".
#include "client/dies/DieStats.h"

namespace orvo::client {

class frmModelRejectTotal : public DieLedgerStats {
    Q_OBJECT
public:
    explicit frmModelRejectTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();
};

}  // namespace orvo::client
