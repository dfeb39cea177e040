#!/usr/bin/env bash
# Builds the program and its tests and runs every test.
#   tools/test.sh [build-dir]        (default: build)
# QORVANE_WERROR=ON turns warnings into errors.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
"$top/tools/deps.sh" test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORVANE_TESTS=ON -DQORVANE_WERROR="${QORVANE_WERROR:-OFF}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
