#!/usr/bin/env bash
# Runs each of the engine's fuzz targets for a while, each on a fresh copy of
# its seed corpus, and fails if any of them finds a crash, a mismatch with its
# reference, a leak or a time-out.
#
#   tools/run-fuzzers.sh <build-dir> <seconds-per-target>
#
# <build-dir> is a build configured with QORVANE_FUZZERS=ON (see
# tests/fuzz/CMakeLists.txt). The inputs that fail are kept under
# <build-dir>/fuzz-artifacts/<target>/ and each run's log beside them.
set -u

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <build-dir> <seconds-per-target>" >&2
  exit 2
fi
build_dir=$(cd "$1" && pwd) || exit 2
seconds=$2
if ! [[ $seconds =~ ^[0-9]+$ ]] || [[ $seconds -lt 1 ]]; then
  echo "$0: seconds per target must be a whole number of at least 1" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
targets=(fuzz_sha1_hmac fuzz_one_time_code)

for target in "${targets[@]}"; do
  if [[ ! -x $build_dir/tests/fuzz/$target ]]; then
    echo "$0: $build_dir/tests/fuzz/$target not built (configure with QORVANE_FUZZERS=ON and build)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qorvane-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=()
for target in "${targets[@]}"; do
  corpus=$work/$target
  artifacts=$build_dir/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  if [[ -d $source_dir/tests/fuzz/corpus/$target ]]; then
    cp "$source_dir/tests/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  fi
  log=$artifacts/last-run.log
  echo "== $target: ${seconds} s, seeds $(ls "$corpus" | wc -l), log $log"
  "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  rc=$?
  grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' "$log" | sed 's/^/   /'
  echo "   corpus after the run: $(ls "$corpus" | wc -l) inputs"
  if [[ $rc -ne 0 ]]; then
    echo "   FAILED (exit $rc); the end of the log:"
    tail -n 40 "$log" | sed 's/^/   | /'
    failed+=("$target")
  else
    echo "   ok"
  fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs under $build_dir/fuzz-artifacts/)"
  exit 1
fi
echo "all fuzz targets ran clean"
