#!/usr/bin/env bash
# Runs the start-up benchmark of the window program against the minimal Qt
# window on a private Xvfb display with no window manager.
#   bench/startup/run-startup-bench.sh <build-dir> [runs [bench options]]
# Default 10 runs; with the default one-minute idle window it takes about three
# minutes. Options go to qorvane_startup_bench, e.g. --idle-seconds 10.
# The build dir must hold app/qorvane and bench/startup/{qorvane_startup_bench,
# qorvane_minimal_window}; build it with -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir> [runs [bench options]]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-10}
shift $(($# >= 2 ? 2 : 1))

# The named place first, else anywhere in the build dir (other generators and
# layouts put executables elsewhere).
find_executable() {
  local name=$1 expected=$2 found
  if [ -x "$expected" ] && [ -f "$expected" ]; then
    echo "$expected"
    return
  fi
  found=$(find "$build" -type f -name "$name" -perm -u+x -not -path '*/CMakeFiles/*' -print -quit 2>/dev/null || true)
  if [ -z "$found" ]; then
    echo "$name not found under $build; build it first:" >&2
    echo "  cmake -S <source> -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build" >&2
    exit 2
  fi
  echo "$found"
}
bench=$(find_executable qorvane_startup_bench "$build/bench/startup/qorvane_startup_bench")
program=$(find_executable qorvane "$build/app/qorvane")
floor=$(find_executable qorvane_minimal_window "$build/bench/startup/qorvane_minimal_window")

command -v Xvfb >/dev/null || { echo "Xvfb is not installed (tools/deps.sh test)" >&2; exit 2; }

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$build_type" ] && [ "$build_type" != Release ]; then
  echo "note: $build is a $build_type build; the figures are meant for Release" >&2
fi

# Xvfb picks a free display number and writes it to fd 3 once it is ready.
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  grep -q '[0-9]' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '[0-9]' "$work/display" 2>/dev/null; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

echo "X server: Xvfb $DISPLAY, 1024x768x24, no window manager (top-level windows are the"
echo "root's children and map at once, so the figures leave out a window manager's work)"
echo "program:  $program"
echo "floor:    $floor"
echo "machine:  $(nproc) CPUs, $(uname -r), Qt $(pkg-config --modversion Qt6Widgets 2>/dev/null || echo '?')"
echo

# A fontconfig cache that is rebuilt during the run (a font package being
# installed, another program rescanning) makes text-showing programs pay for
# a font scan; say so when it happens, since the figures are then not typical.
font_caches() {
  stat -c '%n %Y' /var/cache/fontconfig "${XDG_CACHE_HOME:-$HOME/.cache}/fontconfig" 2>/dev/null || true
}
caches_before=$(font_caches)
status=0
"$bench" "$program" "$floor" "$runs" "$@" || status=$?
if [ "$(font_caches)" != "$caches_before" ]; then
  echo
  echo "warning: the fontconfig caches were rewritten during the run; start-up figures of"
  echo "programs that show text may include a font scan. Run again on a quiet machine."
fi
exit "$status"
