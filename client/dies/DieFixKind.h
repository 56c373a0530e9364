#pragma once
// The die repair record (modelFix): a die sent for repair, the defect found, who repaired it, how,
// and who sent it. A repair does not change whether the die counts as scrapped.
#include "client/dies/DieEvent.h"

namespace orvo::client {

const DieEventKind& dieFixKind();

}  // namespace orvo::client
