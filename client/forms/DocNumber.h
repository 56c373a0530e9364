#pragma once
// Document numbers of the stock and sales documents (receipts, issues, relocations, sales orders
// and returns, the ingot documents), and the reserved header row that carries a number while its
// entry window is open.
//
// A number is the server's date as eight digits (yyyyMMdd) followed by the day's sequence with at
// least three digits: 20031201001, 20031201002 ... 20031201999, 200312011000. The sequence is a
// 16-bit signed number: 32767 is the day's last one, after which no number can be reserved in that
// table until the next day.
//
// The next number continues from the newest live header of the table (the highest id with
// visible = 1, whatever its number): reserved rows of windows still open count, voided documents
// and removed reservations do not, so their numbers can be issued again.
//
// Reserving inserts a header row that holds only the number; every other column takes the
// table's default (madeBy NULL, valid 0, visible 1): no list shows it, and it counts for the next
// reservation. The entry window's first save fills that row; closing the window before that save
// removes it again (removeUnsaved).
//
// Reservations are serialised per table: the read of the newest live header and the insert run in
// one short transaction that first takes a lock only one reservation of the table holds at a time
// (on SQLite the database's write lock, waiting up to the busy time-out; on PostgreSQL a
// transaction advisory lock on the table's name, which leaves saves and voids free meanwhile).
// Two workstations that reserve at the same moment therefore get consecutive numbers, never the
// same one. On PostgreSQL a reservation is one call of the database's routine (database/Schema.h,
// routineStatements) that takes the lock, reads, inserts and commits inside the server, so that the
// lock is never held through a round trip to a workstation; a case the routine does not number
// (a sequence that is no number, the day's last) is reserved step by step, as nextToken says.
// The reservation's commit does not wait for the disk on either engine: on PostgreSQL the number
// is handed out after a durable commit outside the lock; on SQLite the next save's durable commit
// writes the reservation to disk with it.
#include "client/forms/RecordWrite.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

namespace orvo::client::docnumber {

// The highest sequence of a day.
constexpr int kLastSequence = 32767;

struct Reserved {
    qint32 id = 0;  // the reserved header row
    QString token;  // its number
};

// "20031201" for 1 December 2003.
QString tokenPrefix(const QDate& serverDate);

// The number after `newest` (the newest live header's token; null when there is none) on the day
// `prefix`: the prefix and "001" when newest is null or of another day (its first eight characters
// differ), otherwise the prefix and its sequence plus one, with at least three digits. Throws
// db::DbError when the sequence after the eighth character is not a number, or is the day's last.
QString nextToken(const QString& prefix, const QVariant& newest);

// Reserves the next number of `table` (a document header table) on the day `prefix`: ends what the
// connection still has open (rollback), then in one serialised transaction reads the newest live
// header, inserts the reserved row and commits. Any failure rolls back and reaches the caller.
Reserved reserveToken(db::Connection& cn, const QString& table, const QString& prefix);

// Whether a save of 保存并新增 reserves the next number in its own transaction (reserveInSave) on
// this engine. On SQLite, where a save holds the database's write lock anyway, the number then
// costs no write lock and no commit of its own. On PostgreSQL the reservations' lock would be held
// through the save's durable commit, making every save of the table wait for the one before it to
// reach the disk; there the number is reserved after the save (reserveToken).
bool reservesInSave(db::Engine engine);

// The next number of a save's header table, reserved inside that save's open transaction just
// before its commit, so that both commit together: a save that fails reserves nothing, and a
// number that cannot go on (the day's last one issued, nextToken) leaves the save alone and is
// given back in `failure`; a statement of the reservation that fails fails the save (errors reach
// the caller). The transaction must already hold what serialises the table's reservations: on
// SQLite the database's write lock, which every save takes first.
struct NextNumber {
    Reserved reserved;           // id 0: none
    std::exception_ptr failure;  // why none was reserved
};
NextNumber reserveInSave(db::Connection& cn, const QString& table, const QString& prefix);

// 保存并新增 apart from any window (programs that save as the entry window saves): `write` written
// and committed by writeRecord, and the next number of its header table on the day `prefix`,
// reserved in the save's transaction where reservesInSave allows, otherwise by reserveToken after
// the commit. Save failures reach the caller (nothing reserved); a reservation's failure is in
// `next.failure`.
struct SavedAndNext {
    RecordWritten written;
    NextNumber next;
};
SavedAndNext saveAndReserve(db::Connection& cn, RecordWrite write, const QString& prefix);

// Removes the reserved row `id` of `table` while it has never been saved (madeBy is NULL); a saved
// document, or an id without a row, is left alone. True when a row was removed. Errors reach the
// caller.
bool removeUnsaved(db::Connection& cn, const QString& table, qint32 id);

// Tests: a function run inside reserveToken between the read of the newest header and the insert,
// on the reserving connection (on PostgreSQL a reservation then goes step by step, not by the
// routine). An empty function removes it.
void setReserveHook(std::function<void(db::Connection&)> hook);

}  // namespace orvo::client::docnumber
