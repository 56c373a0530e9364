#pragma once
// The client's one shared database connection (the "data environment" of every window).
// Opened once at start-up with the connection string the server hands out.
#include "platform/db/Connection.h"

namespace orvo::DE {

db::Connection& cn();

}  // namespace orvo::DE
