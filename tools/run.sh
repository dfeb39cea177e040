#!/usr/bin/env bash
# Builds the program and starts its window. Where there is no display, the
# window starts on a virtual one (Xvfb), a screenshot of it is saved and its
# path printed, and the program is closed again.
#   tools/run.sh [build-dir]        (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
"$top/tools/deps.sh" run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target qorvane
program=$build/app/qorvane

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

# Xvfb picks a free display number and writes it to the file.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
program_pid=
trap 'kill $program_pid $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$number_file")

"$program" &
program_pid=$!
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Qorvane"' && break
  sleep 0.1
done
sleep 1.5  # one tick of the timer, so the progress bar has moved
shot=$build/qorvane-window.png
import -window root "$shot"
echo "No display here: the window ran on a virtual display; screenshot: $shot"
