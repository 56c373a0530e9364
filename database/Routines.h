#pragma once
// The database's routines: the work the connection server and the login run by name
// (Connection::runRoutine). Every program calls installRoutines() once at start.
//
//   updateProStoreInfo    rebuilds sto_proStoreInfo from the live product documents
//   updateIngotStoreInfo  rebuilds sto_IngotStoreInfo from the live ingot documents
//   ClearLog              the login's upkeep: brings a database an older program made up to this
//                         schema (upgradeSchema), keeps the database's log small; never fails
//
// A rebuild runs in one transaction of its own (or inside the caller's, when one is open): readers
// see the old table until it commits, never a half-rebuilt one, and two rebuilds never interleave.
#include "platform/db/Connection.h"

namespace orvo::database {

// Registers the three routines with Connection::registerRoutine. Safe to call more than once.
void installRoutines();

void updateProStoreInfo(db::Connection& cn);
void updateIngotStoreInfo(db::Connection& cn);
// Outside a transaction, upgradeSchema() first. Then SQLite: a WAL checkpoint that truncates the
// log; PostgreSQL: CHECKPOINT where the login may run it. Errors are swallowed: the login goes on
// whatever happens here.
void clearLog(db::Connection& cn);

}  // namespace orvo::database
