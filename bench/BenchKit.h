#pragma once
// What the benchmarks share: the best time of a few runs, rows numbered 1..n in SQL, and many
// workstations at once, each a thread with its own connection.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/StockFixture.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace orvo::bench {

// Before the QApplication of a benchmark that opens windows: no screen unless one is named, and the
// test mode (questions take their default answer or a scripted one, nothing is launched).
inline void headless() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVO_TEST_MODE", "1");
}

// What the event loop does while the user pauses between two steps: the waiting events handled and
// the objects given up deleted. processEvents() alone leaves deferred deletions waiting, so a
// benchmark that never runs an event loop would pile up every closed popup and time the pile.
inline void pause() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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

// What one workstation managed.
struct Saved {
    int saves = 0;
    QString error;
};

// `clients` workstations at once, each with its own connection, each doing `work` for its
// documents 0..documents-1; the seconds it took, and what each managed.
inline double workstations(const test::TestDb& db, int clients, int documents, std::vector<Saved>& results,
                           const std::function<void(db::Connection&, int client, int r)>& work) {
    results.assign(static_cast<size_t>(clients), Saved{});
    std::vector<std::thread> threads;
    QElapsedTimer t;
    t.start();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Saved& out = results[size_t(c)];
            try {
                db::Connection cn;
                cn.open(db.connectionString());
                for (int r = 0; r < documents; ++r) {
                    work(cn, c, r);
                    ++out.saves;
                }
            } catch (const db::DbError& e) {
                out.error = e.description;
            } catch (const std::exception& e) {
                out.error = QString::fromUtf8(e.what());
            }
        });
    for (std::thread& th : threads)
        th.join();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace orvo::bench
