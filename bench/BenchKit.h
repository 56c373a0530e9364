#pragma once
// What the benchmarks share: the best time of a few runs, and rows numbered 1..n in SQL.
#include "platform/db/Connection.h"
#include "tests/support/StockFixture.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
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

// One figure: what was measured and its time in seconds.
inline void line(const char* what, double sec) {
    std::printf("  %-52s %8.3f s\n", what, sec);
}

using test::numbered;  // rows numbered 1..n in SQL (tests/support/StockFixture.h)

}  // namespace orvo::bench
