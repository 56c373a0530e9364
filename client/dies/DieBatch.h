#pragma once
// Registering a batch of dies: one new die for each number, with the values the batch shares.
#include "client/forms/RecordWrite.h"
#include "platform/db/Connection.h"

#include <QStringList>

namespace orvo::client::dierecord {

// Registers a die for each of `numbers` (trimmed) in one transaction on `cn`, with no passing
// weight and the `shared` columns' values; a number another workstation registered since the
// caller checked it is passed over. Returns how many were registered. Any failure rolls back
// before it reaches the caller (DbError).
int registerDies(db::Connection& cn, const QStringList& numbers, const ColumnValues& shared);

}  // namespace orvo::client::dierecord
