#!/bin/sh
# Prints what the presentation costs on this machine, every figure in one run. Run after
# scripts/setup.sh --tests:
#   bench/presentation.sh [BUILD_DIR]
# Each show runs 10 seconds at the real clock (701 refreshes, ended by a scripted key): headless,
# in a window under Xvfb (and a bare SDL loop beside it), in pseudo-terminals (bench/terminal.sh);
# then passes per second at the virtual clock and the cost of a GIF recording (bench/capture.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
frames=701
seconds=10.0

show() {  # show LABEL VAR=VALUE...: one 10-second show, with its INTRO_STATS line
  label=$1
  shift
  line=$(env "$@" INTRO_STATS=1 INTRO_KEYS="enter@0 x@$frames" "$scroller" 2>&1 >/dev/null | tail -n 1)
  cpu=$(echo "$line" | sed -n 's/.*cpu \([0-9.]*\) s.*/\1/p')
  share=$(echo "$cpu $seconds" | awk '{printf "%.2f", 100 * $1 / $2}')
  echo "$label: $share % of a core; $line"
  echo "$share" > "$build/bench/.last_share"
}

xvfb_display=""
start_xvfb() {
  Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp > "$build/bench/.display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$build/bench/.display" ] && break
    sleep 0.1
  done
  xvfb_display=":$(cat "$build/bench/.display")"
}

echo "machine: $(nproc) cores, $(uname -r)"
show "headless" INTRO_DISPLAY=headless

if command -v Xvfb >/dev/null; then
  start_xvfb
  x="DISPLAY=$xvfb_display SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
  for size in "1 320 240" "4 1280 960"; do
    set -- $size
    # shellcheck disable=SC2086
    show "window $2x$3 (Xvfb)" $x INTRO_DISPLAY=window INTRO_SCALE=$1
    ours=$(cat "$build/bench/.last_share")
    # shellcheck disable=SC2086
    bare=$(env $x "$build/bench/bare_loop" "$2" "$3" "$seconds" | sed -n 's/.*cpu \([0-9.]*\) s.*/\1/p')
    bare_share=$(echo "$bare $seconds" | awk '{printf "%.2f", 100 * $1 / $2}')
    echo "bare SDL loop $2x$3 (Xvfb): $bare_share % of a core"
    echo "window $2x$3 against the bare loop: $(echo "$ours $bare_share" | awk '{printf "%+.1f %%", 100 * ($1 - $2) / $2}')"
  done
  kill "$xvfb_pid"
else
  echo "window: skipped (no Xvfb)"
fi

passes=200000
start=$(date +%s.%N)
INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="enter@0 x@$passes" "$scroller" > /dev/null
end=$(date +%s.%N)
echo "virtual clock: $(echo "$passes $start $end" | awk '{printf "%.0f", $1 / ($3 - $2)}') passes per second"

"$here/terminal.sh" "$build" | grep -v '^machine:'
"$here/capture.sh" "$build" | grep -v '^machine:'
