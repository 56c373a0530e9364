#pragma once
// A large stock fixture: live documents of every stock kind with their lines, spread over about
// 5,000 stock keys and 20 storage positions, written in one transaction with the engine's own
// number series (no statement per line). The stock benchmarks and the tests of rebuilds under
// load share it.
#include "platform/db/Connection.h"

#include <QString>

#include <vector>

namespace orvo::test {

struct StockDocumentKind {
    const char* header;
    const char* lines;
    const char* dateColumn;
    double share;  // of all lines
    bool product;
    bool move;    // relocation: has toPosID
    bool weight;  // has a weight column
};

// `SELECT <columns> FROM` a run of numbers i = 1..n (n bound as the one parameter), in the engine's
// own way: fills large fixtures with one statement instead of one per row.
QString numbered(db::Engine engine, const QString& columns);

const std::vector<StockDocumentKind>& stockDocumentKinds();

// Fills an empty ORVO database (schema created) with `total` document lines, ten to a document,
// and fresh planner statistics. With `ingotsOnly` only the ingot documents get their share of
// `total` (and the product documents none).
void fillStockLines(db::Connection& cn, qint64 total, bool ingotsOnly = false);

// How many of `total` lines are product (or ingot) lines.
qint64 stockLinesOf(bool product, qint64 total);

}  // namespace orvo::test
