#pragma once
// The current ingot stock statistics "铸锭库存情况统计": the rows of the ingot stock as the server
// last rebuilt it, grouped by any mix of position, size, batch and alloy, each with its
// filter, with the pieces and the weight in tonnes. Opening waits for the server's ingot stock
// rebuild first (giving up opens nothing). Opened by "ingotStoreTotal"; "自定义分析" opens the ingot
// stock pivot window (frmIngotStoreAnaly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmIngotStoreTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmIngotStoreTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();

protected:
    bool beforeOpen() override;
};

}  // namespace orvo::client
