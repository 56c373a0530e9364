#pragma once
// The die scrap record (modelReject): a die scrapped on a day, by whom and why. A die counts as
// scrapped while it has a live scrap record; it can have one live scrap record only.
#include "client/dies/DieEvent.h"

namespace orvo::client {

const DieEventKind& dieRejectKind();

}  // namespace orvo::client
