#pragma once
// The die use record (modelUse): a die used on the press with the ingots pressed, the tonnes that
// passed through it (its throughput grows by them), the wall thickness, the press team and who drew
// the die.
#include "client/dies/DieEvent.h"

namespace orvo::client {

const DieEventKind& dieUseKind();

}  // namespace orvo::client
