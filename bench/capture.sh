#!/bin/sh
# Prints what recording costs on this machine: 10 seconds of show (701 passes, ended by a
# scripted key) recorded as a GIF at the virtual clock, headless. Run after
# scripts/setup.sh --tests:
#   bench/capture.sh [BUILD_DIR]
# Goals: under 1 second and under 2 MB.
set -eu
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
passes=701
gif=$(mktemp --suffix=.gif)
trap 'rm -f "$gif"' EXIT

seconds() {  # seconds VAR=VALUE...: wall time of one virtual-clock show
  start=$(date +%s.%N)
  env INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="enter@0 x@$passes" "$@" \
    "$scroller" > /dev/null
  end=$(date +%s.%N)
  echo "$start $end" | awk '{printf "%.3f", $2 - $1}'
}

echo "machine: $(nproc) cores, $(uname -r)"
plain=$(seconds)
recorded=$(seconds INTRO_RECORD="$gif")
bytes=$(wc -c < "$gif")
echo "show of $passes passes without recording: $plain s"
echo "recorded as GIF: $recorded s, $bytes bytes"
