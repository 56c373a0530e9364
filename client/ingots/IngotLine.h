#pragma once
// What the ingot stock windows share: the dimensions of an ingot stock row (position,
// size, batch, alloy), each with its filter, over the columns of a source that has them.
#include "client/forms/StatsForm.h"

#include <QList>

namespace orvo::client::ingotline {

// 货位 (unticked), 铸锭规格 (ticked), 批号 (unticked), 合金牌 (ticked), in this order; the panel
// shows the alloy above the batch. `table` qualifies the size, batch and alloy
// ("view_IngotInfo"; empty: unqualified); `position` is the position name's expression.
QList<StatsDimension> stockDimensions(const QString& table, const QString& position);

}  // namespace orvo::client::ingotline
