#!/usr/bin/env bash
# Builds and runs every benchmark (bench/) and prints their tables: latencies
# as a fraction of a 60 Hz frame and as a multiple of a floor measured in the
# same run. Not part of the test run.
#   scripts/bench.sh [--help] [--build-dir DIR] [-- benchmark options]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir="${KELTO_BUILD_DIR:-build}"
bench_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -h|--help)
            sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
            exit 0 ;;
        --build-dir) build_dir="$2"; shift 2 ;;
        --) shift; bench_args=("$@"); break ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j "$(nproc)" --target kelto_benchmarks
export QT_QPA_PLATFORM=offscreen
status=0
for bench in "$build_dir"/bench/bin/*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    # Isolated as the tests are: own runtime folder (pipes), HOME and TMPDIR.
    tests/run_isolated.sh "$bench" "${bench_args[@]+"${bench_args[@]}"}" || status=1
    echo
done
exit "$status"
