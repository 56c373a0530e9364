#pragma once
// What the benchmarks share: the best time of a few runs, and rows numbered 1..n in SQL.
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>

namespace orvo::bench {

// The best of `runs` timings of work, in seconds.
inline double seconds(const std::function<void()>& work, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// `SELECT <columns> FROM` a run of numbers i = 1..n (n bound as the one parameter), in the engine's
// own way.
inline QString numbered(db::Engine engine, const QString& columns) {
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("SELECT %1 FROM generate_series(1, ?) AS n(i)").arg(columns);
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "SELECT %1 FROM n")
        .arg(columns);
}

}  // namespace orvo::bench
