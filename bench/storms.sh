#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints what a storm of window keys costs the show, in a window under Xvfb with no window
# manager (10 seconds at the real clock, 701 refreshes, ended by a scripted key): 201 presses of
# Alt+Enter, then 100 of Ctrl+F12 with the CRT look at 1280 x 960. Run after scripts/setup.sh
# --tests:
#   bench/storms.sh [BUILD_DIR]
# Goals: 701 of 701 frames and a worst interval under 20 ms in both; no retrace missed.
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="Key storms in a window"
. "$(dirname "$0")/bench_start.sh"
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
work=$(mktemp -d)
Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:97
sleep 1

storm() {  # storm NAME KEY PRESSES DELAY_MS VAR=VALUE...: the stats line of a show under the storm
  name=$1 key=$2 presses=$3 delay=$4
  shift 4
  (cd "$work" && env INTRO_DISPLAY=window INTRO_KEYS="enter@0 x@701" INTRO_STATS=1 "$@" \
    "$scroller" > /dev/null 2> "$work/stats") &
  show=$!
  for _ in $(seq 50); do
    wid=$(xdotool search --name '^quorvel$' 2>/dev/null | head -1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$wid"
  # A modifier is held over the whole storm, as a hand holds it.
  modifier=${key%%+*}
  xdotool keydown "$modifier"
  xdotool key --repeat "$presses" --delay "$delay" "${key#*+}"
  xdotool keyup "$modifier"
  wait $show
  echo "$name: $(grep 'frames presented' "$work/stats" | sed 's/^[^:]*: //')"
  grep -v "frames presented\|saved screenshot" "$work/stats" | sort | uniq -c | sed "s/^/  /" || true
}

echo "machine: $(nproc) cores, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
storm "201 x Alt+Enter, 20 ms apart" alt+Return 201 20
storm "100 x Ctrl+F12, CRT look at 1280 x 960, 50 ms apart" ctrl+F12 100 50 INTRO_SCALE=4 \
  INTRO_LOOK=crt
echo "screenshots written: $(ls "$work" | grep -c '\.png$')"
