#pragma once
// The current product stock statistics "型材库存情况统计": the rows of the product stock as the
// server last rebuilt it, grouped by any mix of position, series, product code, cut length, colour,
// alloy and batch, each with its filter, with the pieces and the theoretical weight in tonnes; or,
// as its second view "库存实际重量", the stock's actual weight. Opening waits for the server's
// stock rebuild first (giving up opens nothing). Opened by "proStoreTotal"; "自定义分析" opens the
// stock pivot window (frmInstoreAnly).
#include "client/forms/StatsForm.h"

namespace orvo::client {

class frmInstoreTotal : public StatsForm {
    Q_OBJECT
public:
    explicit frmInstoreTotal(QWidget* parent = nullptr);
    static StatsSetup statsSetup();

protected:
    bool beforeOpen() override;
};

}  // namespace orvo::client
