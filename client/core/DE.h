#pragma once
// The client's one shared database connection (the "data environment" of every window), opened
// by the connection window with the connection string the server hands out.
//
// When the database server drops it (a restart), the connection opens itself again with that
// string, never inside an open transaction (platform/db/Connection.h): readers read again, and a
// save that failed is repeated by the user. While a statement waits for another workstation's write
// lock (SQLite), the status text says so and the windows keep painting; no input is taken meanwhile.
#include "platform/db/Connection.h"

namespace orvo::client::DE {

db::Connection& cn();

// The status text while a statement waits for another workstation's write lock.
QString lockWaitText();

}  // namespace orvo::client::DE
