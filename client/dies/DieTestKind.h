#pragma once
// The die trial record (modelTest): a trial pressing of a die, when it went on the press, who ran
// and inspected it, the result, the remedy, who reworks the die, the press and why it failed.
#include "client/dies/DieEvent.h"

namespace orvo::client {

const DieEventKind& dieTestKind();

}  // namespace orvo::client
