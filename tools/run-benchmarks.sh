#!/usr/bin/env bash
# Runs the engine's benchmarks beside liboath and OpenSSL and prints the
# summary of ratios and speed targets at the end.
#
#   tools/run-benchmarks.sh <build-dir> [min-time-seconds] [benchmark flags...]
#
# <build-dir> is a Release build with QORVANE_BENCHMARKS=ON. A min time (for
# example 0.05) gives a quick, rougher run; without it each benchmark runs
# for the library's default time. Further flags go to the benchmark program.
set -u

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <build-dir> [min-time-seconds] [benchmark flags...]" >&2
  exit 2
fi
binary=$1/bench/qorvane_engine_bench
shift
if [[ ! -x $binary ]]; then
  echo "$0: $binary not built (configure with -DCMAKE_BUILD_TYPE=Release -DQORVANE_BENCHMARKS=ON and build)" >&2
  exit 2
fi
args=()
if [[ $# -ge 1 && $1 != -* ]]; then
  args+=("--benchmark_min_time=$1")
  shift
fi
exec "$binary" "${args[@]}" "$@"
