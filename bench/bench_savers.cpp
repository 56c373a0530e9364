// Concurrent savers on one SQLite file: 8 and then 20 workstations, each a process of its own,
// save receipts at once as the entry window's 保存并新增 does with the receipt list open beside it
// (the header and lines, the list read again, the next number). Printed per run: the saves, the
// failures (goal 0) and the worst single save (goal under 2 s).
//
//   bench_savers [--saves N] [--timeout S]
#include "bench/StatsBench.h"
#include "database/Creator.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/Savers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int saver = test::saverMain(app.arguments());
    if (saver >= 0)
        return saver;
    int saves = 100, timeout = 30;
    bench::readOptions(app.arguments(), {{"--saves", &saves}, {"--timeout", &timeout}});
    try {
        for (const int workstations : {8, 20}) {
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
            QString firstFailure;
            for (const test::SaverResult& r : results) {
                lost += r.ran ? 0 : 1;
                done += r.saves;
                failures += r.failures;
                worst = std::max(worst, r.worstMs);
                if (firstFailure.isEmpty())
                    firstFailure = r.firstFailure;
            }
            const int stored =
                cn.scalar(QStringLiteral("SELECT count(*) FROM sto_In WHERE madeBy IS NOT NULL")).toInt();
            std::printf(
                "%d workstations x %d saves on one SQLite file: %d saves in %.1f s (%.0f a second), "
                "%d failures, worst save %lld ms, %d receipts stored%s\n",
                workstations, saves, done, sec, done / sec, failures, static_cast<long long>(worst), stored,
                lost > 0 ? ", A WORKSTATION DID NOT REPORT" : "");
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
