#!/usr/bin/env bash
# The ThreadSanitizer configuration: the engine and shell suites, the tools' tests and one
# monkey seed, built with -DSANITIZE=thread and halting on the first report. The host's
# callbacks may come from other threads, so this is where a read without its lock shows.
#   tools/tsan.sh     configure, build and run in build-tsan/
# Environment: BUILD_DIR (default build-tsan), JOBS, MONKEY_SECONDS (default 300), MONKEY_SEED
# (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build-tsan}"
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON -DSANITIZE=thread \
    -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target engine_tests shell_tests tools_tests replay

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4"
# The jobs' own monkeys are left to the other builds; the one seed below plays the whole loop.
ctest --test-dir "$build_dir" -L '^(engine|shell|tools)$' -E 'JobMonkey' --output-on-failure -j "$jobs" --timeout 900

data="$(mktemp -d)"
out="$(mktemp -d)"
trap 'rm -rf "$data" "$out"' EXIT
"$build_dir/tools/replay/replay" --monkey "${MONKEY_SECONDS:-300}" --seed "${MONKEY_SEED:-1}" --data "$data" --out "$out"
