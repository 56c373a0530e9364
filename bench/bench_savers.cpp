// Concurrent savers on one SQLite file: 8 and then 20 workstations, each a process of its own,
// save receipts at once as the entry window's 保存并新增 does with the receipt list open beside it
// (the header and lines, the list read again, the next number). Printed per run: the saves, the
// failures (goal 0), the median, the 99th percentile and the worst single save (goal under 2 s).
//
//   bench_savers [--saves N] [--timeout S] [--workstations N (one run of N in place of 8 and 20)]
#include "bench/StatsBench.h"
#include "database/Creator.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/Savers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int saver = test::saverMain(app.arguments());
    if (saver >= 0)
        return saver;
    int saves = 100, timeout = 30, only = 0;
    bench::readOptions(app.arguments(),
                       {{"--saves", &saves}, {"--timeout", &timeout}, {"--workstations", &only}});
    const std::vector<int> runs = only > 0 ? std::vector<int>{only} : std::vector<int>{8, 20};
    try {
        for (const int workstations : runs) {
            QTemporaryDir dir;
            const QString file = db::ConnectionString::build(db::Engine::SQLite, QString(), QString(),
                                                             dir.filePath("orvo.db"));
            db::Connection cn;
            cn.open(file);
            database::createSchema(cn);
            QElapsedTimer clock;
            clock.start();
            const std::vector<test::SaverResult> results =
                test::runSavers(file, workstations, saves, timeout);
            const double sec = clock.elapsed() / 1000.0;
            int done = 0, failures = 0, lost = 0;
            qint64 worst = 0;
            std::vector<qint64> times;
            QString firstFailure;
            for (const test::SaverResult& r : results) {
                lost += r.ran ? 0 : 1;
                done += r.saves;
                failures += r.failures;
                worst = std::max(worst, r.worstMs);
                times.insert(times.end(), r.savesMs.begin(), r.savesMs.end());
                if (firstFailure.isEmpty())
                    firstFailure = r.firstFailure;
            }
            std::sort(times.begin(), times.end());
            const auto at = [&times](double share) {
                return times.empty() ? 0LL
                                     : static_cast<long long>(times[std::size_t(share * (times.size() - 1))]);
            };
            const int stored =
                cn.scalar(QStringLiteral("SELECT count(*) FROM sto_In WHERE madeBy IS NOT NULL")).toInt();
            std::printf(
                "%d workstations x %d saves on one SQLite file: %d saves in %.1f s (%.0f a second), "
                "%d failures, save median %lld ms, 99%% %lld ms, worst %lld ms, %d receipts stored%s\n",
                workstations, saves, done, sec, done / sec, failures, at(0.5), at(0.99),
                static_cast<long long>(worst), stored, lost > 0 ? ", A WORKSTATION DID NOT REPORT" : "");
            if (!firstFailure.isEmpty())
                std::printf("  first failure: %s\n", qPrintable(firstFailure));
            std::fflush(stdout);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
