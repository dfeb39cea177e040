#!/usr/bin/env bash
# End-to-end test of the Qorvane window.
#
#   window_e2e.sh <path to the qorvane program>
#
# Starts a private X server (Xvfb) with a window manager (openbox), runs the
# program there with its wall clock faked by libfaketime, checks the window
# from the outside (xprop, xwininfo) and drives it like a user (xdotool).
# The codes it expects come from oathtool, never from the program.
# Prints one line per check; ends with a non-zero status at the first check
# that fails, saying what differed. Everything it starts is stopped on exit.
set -euo pipefail

program=${1:?usage: window_e2e.sh <path to the qorvane program>}
# The program runs from another directory, so a relative path is made whole.
[[ $program == /* ]] || program=$PWD/$program
readonly program

readonly title=Qorvane
readonly outer_width=214 outer_height=251
readonly icon_width=47 icon_height=48
# The height is odd so that the centred place is whole on both axes:
# (1024 - 214) / 2 = 405, (769 - 251) / 2 = 259.
readonly screen_width=1024 screen_height=769

readonly secret=JBSWY3DPEHPK3PXP
readonly second_secret=GEZDGNBVGY3TQOJQ
# The program's wall clock starts 18 s into a 30-second step; the step after
# it starts at 00:00:30, 12 s later.
readonly fake_start='2030-01-01 00:00:18'
readonly step_seconds=30

pass() { printf 'ok   %s\n' "$*"; }
note() { printf 'note %s\n' "$*"; }
fail() {
  printf 'FAIL %s\n' "$*" >&2
  exit 1
}

# wait_for <seconds> <command...>: runs the command every 0.1 s until it
# succeeds; returns 1 if it has not succeeded within the given time.
wait_for() {
  local seconds=$1
  shift
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  until "$@"; do
    (($(date +%s%N) < deadline)) || return 1
    sleep 0.1
  done
}

# running <pid>: the process exists and has not ended (a child that has
# ended but is not yet waited for is a zombie, "Z").
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

not_running() { ! running "$1"; }

# stop <pid>: asks the process to end, forces it after 5 s, and waits for it.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if running "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    wait_for 5 not_running "$pid" || kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# group_pids <id>: the processes in that process group, ended ones left out.
group_pids() {
  local stat line pid state pgrp
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${line%% *}
    read -r state _ pgrp _ <<<"${line##*) }"
    [ "$state" != Z ] && [ "$pgrp" = "$1" ] && echo "$pid"
  done
  return 0
}

group_ended() { [ -z "$(group_pids "$1")" ]; }

# stop_program: the faketime wrapper waits until everything under it has
# ended and then removes its shared memory, but not when it is killed itself;
# so the rest of its process group goes first, then (if need be) the wrapper.
stop_program() {
  [ -n "$program_pid" ] || return 0
  local member
  for member in $(group_pids "$program_pid"); do
    [ "$member" = "$program_pid" ] || kill -TERM "$member" 2>/dev/null
  done
  wait_for 5 not_running "$program_pid" || true
  # The group's id stays taken until the wrapper is waited for.
  if ! group_ended "$program_pid"; then
    kill -TERM -- "-$program_pid" 2>/dev/null
    wait_for 5 group_ended "$program_pid" || kill -KILL -- "-$program_pid" 2>/dev/null
  fi
  wait "$program_pid" 2>/dev/null
  program_pid=
}

work=
xvfb_pid=
wm_pid=
program_pid=
holders=()

cleanup() {
  local status=$?
  set +e
  trap - EXIT INT TERM HUP
  stop_program
  local holder
  for holder in "${holders[@]}"; do
    stop "$holder"
  done
  stop "$wm_pid"
  stop "$xvfb_pid"
  [ -n "$work" ] && rm -rf -- "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo xclip faketime oathtool setsid timeout; do
  command -v "$tool" >/dev/null || fail "the tool '$tool' is missing (tools/deps.sh test installs it)"
done
[ -f "$program" ] && [ -x "$program" ] || fail "not an executable program: $program"

# A private home, runtime directory and locale: nothing comes from a desktop
# session the test may have been started from.
work=$(mktemp -d "${TMPDIR:-/tmp}/qorvane-e2e.XXXXXX")
mkdir -m 700 "$work/home" "$work/wm-home" "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS \
  XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_SESSION_TYPE \
  XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
  QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE \
  QT_QPA_PLATFORMTHEME QT_IM_MODULE XMODIFIERS GTK_IM_MODULE LD_PRELOAD FAKETIME
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 TZ=UTC NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0

log_tail() { tail -n 20 "$1" 2>/dev/null | sed 's/^/    | /'; }

# --- the X server and the window manager -----------------------------------

# -displayfd: the server picks a free display itself and writes its number
# when it accepts connections, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_written() { grep -Eqx '[0-9]+' "$work/display" || not_running "$xvfb_pid"; }
wait_for 20 display_written || fail "Xvfb wrote no display number within 20 s"
grep -Eqx '[0-9]+' "$work/display" || fail "Xvfb ended at start:
$(log_tail "$work/xvfb.log")"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
dimensions=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p') || true
[ "$dimensions" = "${screen_width}x${screen_height}" ] ||
  fail "the X server's screen is '$dimensions', not ${screen_width}x${screen_height}"
pass "Xvfb on display $DISPLAY, screen $dimensions"

# openbox claims the screen (_NET_SUPPORTING_WM_CHECK) before it has taken
# over the windows already there; a window mapped in between can stay
# unmapped and unmanaged. Its --startup command runs once it is done.
HOME=$work/wm-home openbox --sm-disable --startup "touch '$work/wm-ready'" >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() {
  [ -e "$work/wm-ready" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for 20 wm_ready || fail "no window manager owns the screen within 20 s:
$(log_tail "$work/openbox.log")"
pass "openbox manages the screen"

# --- expected codes, from oathtool -----------------------------------------

# totp <Base32 secret> <Unix time>: the six-digit code, written "ddd ddd".
totp() {
  local code
  code=$(oathtool --totp -b "$1" --now "@$2") || fail "oathtool failed for $1 at @$2"
  [[ $code =~ ^[0-9]{6}$ ]] || fail "oathtool gave '$code' for $1 at @$2"
  printf '%s %s' "${code:0:3}" "${code:3:3}"
}

# RFC 6238, appendix B: the SHA-1 key "12345678901234567890" at T = 59 s.
[ "$(totp GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ 59)" = "287 082" ] ||
  fail "oathtool does not give the RFC 6238 test value 287 082"

start_epoch=$(date -u -d "$fake_start" +%s)
first_step=$((start_epoch / step_seconds))
next_step_epoch=$(((first_step + 1) * step_seconds))

# --- the program -----------------------------------------------------------

# The wall clock starts at fake_start and runs on ('@'); the monotonic clock
# stays real so that Qt's timers run at their normal pace.
started_at=$(date +%s)
# It runs in a process group of its own (setsid) with the wrapper as leader,
# so that nothing it starts can outlive the test.
(
  cd "$work/home"
  exec setsid env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -m -f "@$fake_start" "$program"
) >"$work/program.log" 2>&1 &
program_pid=$!

# fake_now_at_most: the latest the program's clock can show now (it starts
# no earlier than started_at), with a second to spare.
fake_now_at_most() { echo $((start_epoch + $(date +%s) - started_at + 1)); }

# expected_codes <secret>: the codes of every step the program's clock can
# have been in since it started, one a line (normally just one).
expected_codes() {
  local step last_step
  last_step=$(($(fake_now_at_most) / step_seconds))
  for ((step = first_step; step <= last_step; step++)); do
    totp "$1" $((step * step_seconds))
    echo
  done
}

# reap_program: waits for the ended program and sets its exit status. The
# faketime wrapper passes on an exit status; for a program ended by a signal
# it says "Caught <signal>" and ends with 1.
status=
reap_program() {
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  local caught
  caught=$(grep -o '^Caught .*' "$work/program.log" | tail -n 1) || true
  [ -z "$caught" ] || status="$status ($caught)"
}

window=
window_shown() {
  window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
shown_or_ended() { window_shown || not_running "$program_pid"; }
top_windows() {
  xwininfo -root -tree 2>/dev/null | grep -E '^ {5,8}0x' | sed 's/^ */    | /' | head -n 20
}
wait_for 30 shown_or_ended || fail "no visible window named '$title' within 30 s; the program's output:
$(log_tail "$work/program.log")
  the windows on the screen:
$(top_windows)"
if ! window_shown; then
  reap_program
  fail "the program ended with status $status before showing its window:
$(log_tail "$work/program.log")"
fi
pass "the window '$title' is shown (id $window)"

# --- the window from the outside -------------------------------------------

property() { xprop -id "$window" -notype "$@" 2>/dev/null; }

net_name=$(property _NET_WM_NAME)
wm_name=$(property WM_NAME)
[ "$net_name" = "_NET_WM_NAME = \"$title\"" ] || fail "title: expected _NET_WM_NAME \"$title\", got: $net_name"
[ "$wm_name" = "WM_NAME = \"$title\"" ] || fail "title: expected WM_NAME \"$title\", got: $wm_name"
pass "title is '$title' (_NET_WM_NAME and WM_NAME)"

frame_known() { property _NET_FRAME_EXTENTS | grep -Eq '= [0-9]+, [0-9]+, [0-9]+, [0-9]+$'; }
wait_for 10 frame_known || fail "the window manager set no _NET_FRAME_EXTENTS within 10 s"

# read_geometry: the client area (xwininfo) and the frame around it.
read_geometry() {
  local info extents
  info=$(xwininfo -id "$window")
  client_x=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
  client_y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
  client_width=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
  client_height=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
  extents=$(property _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
  outer_w=$((client_width + frame_left + frame_right))
  outer_h=$((client_height + frame_top + frame_bottom))
  outer_x=$((client_x - frame_left))
  outer_y=$((client_y - frame_top))
}

# Shell arithmetic rounds down, which is the centred place in whole pixels.
readonly centred_x=$(((screen_width - outer_width) / 2))
readonly centred_y=$(((screen_height - outer_height) / 2))
placed_as_expected() {
  read_geometry &&
    [ "$outer_w" -eq "$outer_width" ] && [ "$outer_h" -eq "$outer_height" ] &&
    [ "$outer_x" -eq "$centred_x" ] && [ "$outer_y" -eq "$centred_y" ]
}
# The window manager may still be placing the frame just after the map.
wait_for 5 placed_as_expected || true
read_geometry || fail "could not read the window's geometry (xwininfo, _NET_FRAME_EXTENTS)"
frame="frame $frame_left,$frame_right,$frame_top,$frame_bottom (left, right, top, bottom)"
[ "$outer_w" -eq "$outer_width" ] && [ "$outer_h" -eq "$outer_height" ] ||
  fail "outer size: expected $outer_width x $outer_height, got $outer_w x $outer_h (client $client_width x $client_height + $frame)"
pass "outer size $outer_w x $outer_h (client $client_width x $client_height + $frame)"
[ "$outer_x" -eq "$centred_x" ] && [ "$outer_y" -eq "$centred_y" ] ||
  fail "place: expected the frame's top-left at ($centred_x, $centred_y), got ($outer_x, $outer_y) (client at ($client_x, $client_y))"
pass "frame's top-left at ($outer_x, $outer_y): centred on the $dimensions screen"

hints=$(property WM_NORMAL_HINTS)
min_size=$(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 x \2/p' <<<"$hints")
max_size=$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\).*/\1 x \2/p' <<<"$hints")
client_size="$client_width x $client_height"
[ "$min_size" = "$client_size" ] && [ "$max_size" = "$client_size" ] ||
  fail "fixed size: expected WM_NORMAL_HINTS minimum = maximum = $client_size, got minimum '$min_size', maximum '$max_size'"
pass "fixed size: WM_NORMAL_HINTS minimum = maximum = $client_size"

actions=$(property _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_CLOSE\b' <<<"$actions" || fail "the window manager offers no close: $actions"
if grep -q '_NET_WM_ACTION_RESIZE\b' <<<"$actions"; then
  fail "the window manager offers resizing: $actions"
fi
pass "the window manager offers close and no resizing (_NET_WM_ALLOWED_ACTIONS)"

# _NET_WM_ICON: width, height and width * height ARGB pixels, for each icon.
icons=$(property 32c _NET_WM_ICON | awk -F' = ' 'NF == 2 {
  n = split($2, v, ", ")
  for (i = 1; i + 1 <= n; i += 2 + v[i] * v[i + 1]) {
    seen = 0
    for (j = i + 2; j < i + 2 + v[i] * v[i + 1] && j <= n; j++) if (v[j] >= 16777216) seen++
    printf "%d x %d (%d pixels not transparent)\n", v[i], v[i + 1], seen
  }
}')
[ -n "$icons" ] || fail "the window has no _NET_WM_ICON"
while read -r width _ height seen _; do
  [ "$width" -eq "$icon_width" ] && [ "$height" -eq "$icon_height" ] ||
    fail "icon: expected only $icon_width x $icon_height, the window has: $(paste -sd ';' <<<"$icons")"
  [ "${seen#(}" -gt 0 ] || fail "icon: the $width x $height icon is fully transparent"
done <<<"$icons"
pass "icon on the window (_NET_WM_ICON): $icons"

# --- driving the window ----------------------------------------------------

window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
if ! wait_for 10 window_active; then
  xdotool windowactivate "$window" 2>/dev/null || true
  wait_for 10 window_active || fail "the window does not get the keyboard focus"
fi

read_selection() { timeout 5 xclip -o -selection "$1" 2>/dev/null; }
selection_is() { [ "$(read_selection "$1")" = "$2" ]; }
selection_is_not() { ! selection_is "$1" "$2"; }

# hold_selection <selection> <marker>: a clipboard holder (xclip) takes the
# selection with a marker text; the program's next copy replaces it.
hold_selection() {
  printf '%s' "$2" | xclip -i -selection "$1" -quiet >/dev/null 2>&1 &
  holders+=($!)
  wait_for 10 selection_is "$1" "$2" || fail "could not put a marker on the $1 selection"
}

# copy_code: from the code box (which must have the focus), select all and
# copy; sets copied to what reached the clipboard.
copied=
copy_code() {
  local marker="marker-$RANDOM$RANDOM"
  hold_selection clipboard "$marker"
  xdotool key ctrl+a ctrl+c
  wait_for 10 selection_is_not clipboard "$marker" ||
    fail "nothing was copied from the code box within 10 s (is the focus there? does it show a code?)"
  copied=$(read_selection clipboard) || copied=
}

# check_code <what> <copied> <secret>: the copied text is the code of one of
# the steps the program's clock can be in.
check_code() {
  local what=$1 copied=$2 expected
  expected=$(expected_codes "$3")
  [[ $copied =~ ^[0-9]{3}\ [0-9]{3}$ ]] || fail "$what: expected a code 'ddd ddd' ($(paste -sd '|' <<<"$expected")), got '$copied'"
  grep -Fqx -- "$copied" <<<"$expected" ||
    fail "$what: expected $(paste -sd '|' <<<"$expected") (oathtool), got '$copied'"
  if [ "$(wc -l <<<"$expected")" -gt 1 ]; then
    note "$what: the run was slow, the clock passed a step boundary; any of $(paste -sd '|' <<<"$expected") was accepted"
  fi
  pass "$what: $copied (oathtool)"
}

# At start the secret box has the focus: the secret goes there. One Tab
# reaches Go, Space presses it; Shift+Tab twice goes back over the secret box
# to the code box.
xdotool type --delay 30 -- "$secret"
xdotool key Tab space shift+Tab shift+Tab
copy_code
check_code "typed into the focused secret box, Tab to Go, Space, Shift+Tab twice to the code box" "$copied" "$secret"

# Forward round: code box, Tab to the secret box, Tab to Go, Tab to 清 and
# Space empties the secret box; back with Shift+Tab twice to it, End (a box
# reached by Tab has all its text selected: typing would replace it even if
# it had not been emptied), a second secret, Tab to Go, Space, and Tab twice
# (over 清) to the code box.
xdotool key Tab Tab Tab space shift+Tab shift+Tab End
xdotool type --delay 30 -- "$second_secret"
xdotool key Tab space Tab Tab
copy_code
[ "$(totp "$secret" "$start_epoch")" != "$(totp "$second_secret" "$start_epoch")" ] ||
  fail "the two secrets give the same code; pick another second secret"
check_code "清 emptied the secret box, a second secret, Go, Tab over 清 to the code box" "$copied" "$second_secret"

# At the start of the next step the code box shows the new code by itself.
next_code=$(totp "$second_secret" "$next_step_epoch")
copied_next_code() {
  xdotool key ctrl+a ctrl+c
  copied=$(read_selection clipboard)
  [ "$copied" = "$next_code" ]
}
limit=$((next_step_epoch - start_epoch - ($(date +%s) - started_at) + 15))
((limit > 15)) || limit=15
wait_for "$limit" copied_next_code ||
  fail "at 00:00:30 the code box should show $next_code (oathtool) by itself; it shows '$copied'"
pass "at the start of the next step (00:00:30) the code box shows $next_code by itself"

# The secret box never gives its text away: with markers on the clipboard
# and the primary selection, select all and copy in it (Tab from the code
# box), then Esc. Key events are handled in order, so the copy was handled
# before the window closed.
hold_selection clipboard clipboard-marker
hold_selection primary primary-marker
xdotool key Tab ctrl+a ctrl+c Escape

window_gone() { ! window_shown; }
wait_for 10 window_gone || fail "Esc did not close the window within 10 s"
pass "Esc closed the window"
wait_for 10 not_running "$program_pid" || fail "the program did not end within 10 s of its window closing"
pass "the program ended"

clipboard=$(read_selection clipboard || true)
primary=$(read_selection primary || true)
[ "$clipboard" = clipboard-marker ] ||
  fail "copying in the secret box changed the clipboard: it holds '$clipboard'"
[ "$primary" = primary-marker ] ||
  fail "selecting in the secret box changed the primary selection: it holds '$primary'"
pass "select all and copy in the secret box put nothing on the clipboard or the primary selection"

reap_program
[ "$status" = 0 ] || fail "exit status: expected 0, got $status; the program's output:
$(log_tail "$work/program.log")"
pass "exit status 0"
