#!/usr/bin/env bash
# Runs every test: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, starts the tests' own PostgreSQL server in the build folder
# (scripts/pg.sh; no cluster of the machine is touched), runs the whole suite through ctest and
# stops that server again. Every database test runs once on SQLite and once on PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=${ORVO_TEST_BUILD_DIR:-build/test}
# The libraries are compiled in batches of files (ORVO_UNITY): the same code in far fewer compiler
# runs, which is most of the suite's time on a small machine.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_SANITIZE=ON -DORVO_UNITY=ON >/dev/null
jobs=${ORVO_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
export ORVO_TEST_BUILD_DIR=$build
trap 'scripts/pg.sh stop' EXIT
eval "$(scripts/pg.sh)"
export QT_QPA_PLATFORM=offscreen
# Qt keeps process-wide caches alive until exit, which the leak checker would report as leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$jobs" "$@"
