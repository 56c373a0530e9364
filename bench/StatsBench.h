#pragma once
// A statistics window's run beside its own statement run bare on the same connection, as the
// document benchmarks measure it.
#include "bench/BenchKit.h"
#include "client/core/DE.h"
#include "client/core/var.h"
#include "client/forms/StatsForm.h"
#include "database/Creator.h"

#include <cstdio>

namespace orvo::bench {

// The client's connection (DE::cn) on the benchmark's database with the system's tables, for a
// user whom no role restricts, with exact filters.
inline void openClient(const test::TestDb& db) {
    client::DE::cn().open(db.connectionString());
    database::createSchema(client::DE::cn());
    client::var::warrantLoaded = true;
    client::var::queryFlag = true;
}

// Best of `runs` each: the window's current statement run bare, then the window's run
// (btnExe_Click: statement, detached result, grid); prints both, the groups and their ratio, and
// gives the run's seconds.
inline double runBesideStatement(client::StatsForm* window, const char* bareLabel, int runs) {
    const client::StatsQuery q = window->currentQuery();
    int groups = 0;
    const double bare =
        seconds([&] { groups = client::DE::cn().query(q.sql, q.params).recordCount(); }, runs);
    std::printf("%-52s %8.3f s\n", bareLabel, bare);
    const double run = seconds([&] { window->btnExe_Click(); }, runs);
    std::printf("%-52s %8.3f s\n", "statistics run (btnExe_Click)", run);
    std::printf("  groups: %d (window %d)   ratio run / GROUP BY: %.2f\n", groups,
                window->result().recordCount(), run / bare);
    return run;
}

// Reads "--engine <name>" (the engine of the test database) and each "--<name> <n>" of `options`
// (at least 1).
inline void readOptions(const QStringList& args,
                        std::initializer_list<std::pair<const char*, int*>> options) {
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--engine"))
            qputenv("ORVO_TEST_ENGINE", args[i + 1].toUtf8());
        for (const auto& [name, value] : options)
            if (args[i] == QLatin1String(name))
                *value = std::max(1, args[i + 1].toInt());
    }
}

}  // namespace orvo::bench
