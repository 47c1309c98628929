#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows window under Wine beside the Linux window, at the same sizes, on this machine. Run
# after scripts/windows.sh --test:
#   bench/windows.sh [BUILD_DIR] [WINDOWS_BUILD_DIR]
# Each show runs 10 seconds at the real clock (701 refreshes, ended by a scripted key) in a window
# under Xvfb at 640 x 480, 1280 x 960 and 2880 x 2160, both on the CPU: Linux's with SDL's software
# renderer (its CPU path), Windows' scroller.exe with its DIB section and BitBlt. Printed: the
# frames presented, the worst interval, the program's CPU share of a core (from INTRO_STATS), and
# the CPU of the X server and of Wine's server beside it: the bench's own, by their PIDs (an X
# server on a display it finds free, a Wine server of its own prefix), never another program's.
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="Windows under Wine"
. "$(dirname "$0")/bench_start.sh"
build=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" && pwd)
seconds=10.0
ticks=$(getconf CLK_TCK)
export WINEPREFIX="$windows/wine-prefix-bench" WINEDEBUG=-all

cpu_of() { sed -n 's/.*cpu \([0-9.]*\) s.*/\1/p'; }
frames_of() { sed -n 's/.*frames presented \([0-9]*\),.*/\1/p'; }
worst_of() { sed -n 's/.*worst interval \([0-9.]*\) ms.*/\1/p'; }
share() { echo "$1 $seconds" | awk '{printf "%.1f", 100 * $1 / $2}'; }
pid_cpu() {  # the CPU seconds so far of process $1
  awk -v t="$ticks" '{printf "%.3f", ($14 + $15) / t}' "/proc/$1/stat"
}

work=$(mktemp -d)
# The X server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 \
  </dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  grep -q '[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.1
done
export DISPLAY=":$(tr -dc 0-9 < "$work/display")"
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
wineserver -w
# The prefix's Wine server, started here and kept for every show: its PID is the bench's.
wineserver -f -p >/dev/null 2>&1 </dev/null &
wine_server=$!
sleep 0.5

show() {  # show NAME SCALE COMMAND...: one 10-second show, its figures on one line
  name=$1 scale=$2
  shift 2
  x_before=$(pid_cpu "$xvfb")
  w_before=$(pid_cpu "$wine_server")
  # Into a file, not a pipe: Wine's own processes, which stay with the server, hold it open.
  INTRO_DISPLAY=window INTRO_SCALE=$scale INTRO_STATS=1 INTRO_KEYS="enter@0 x@701" \
    SDL_RENDER_DRIVER=software "$@" >/dev/null 2>"$work/stats" </dev/null
  stats=$(grep "frames presented" "$work/stats")
  x_after=$(pid_cpu "$xvfb")
  w_after=$(pid_cpu "$wine_server")
  cpu=$(echo "$stats" | cpu_of)
  x=$(echo "$x_after $x_before" | awk '{print $1 - $2}')
  w=$(echo "$w_after $w_before" | awk '{print $1 - $2}')
  wine_part=""
  [ "$name" = windows ] && wine_part=", wineserver $(share "$w") %"
  printf "%-8s %4d x %-4d frames %s, worst %s ms, program %s %%, X server %s %%%s\n" \
    "$name" $((320 * scale)) $((240 * scale)) "$(echo "$stats" | frames_of)" \
    "$(echo "$stats" | worst_of)" "$(share "$cpu")" "$(share "$x")" "$wine_part"
}

for scale in 2 4 9; do
  show windows "$scale" wine "$windows/scroller.exe"
  show linux "$scale" "$build/scroller"
done
# What a Windows user downloads: the zip (scripts/windows.sh --zip) and the intro in it.
if [ -f "$windows/quorvel-windows.zip" ]; then
  echo "zip: quorvel-windows.zip $(wc -c < "$windows/quorvel-windows.zip") bytes, scroller.exe $(wc -c < "$windows/scroller.exe") bytes (stripped)"
fi
