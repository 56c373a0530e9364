#pragma once
// The client's one shared database connection (the "data environment" of every window), opened
// by the connection window with the connection string the server hands out.
#include "platform/db/Connection.h"

namespace orvo::client::DE {

db::Connection& cn();

}  // namespace orvo::client::DE
