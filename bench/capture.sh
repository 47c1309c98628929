#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints what recording costs on this machine: 10 seconds of show (701 passes, ended by a
# scripted key) recorded headless in every format at the virtual clock (wall time and size), then
# at the real clock (what the show presented, worst interval, frames the file holds). Run after
# scripts/setup.sh --tests:
#   bench/capture.sh [BUILD_DIR]
# Goals: GIF under 1 second and 2 MB; MP4 at most 2 seconds and 1.5 MB; MKV at most 1 second; an
# MP4 of 1920 x 1080 at 60 fps with the CRT look in less than 10 seconds, of 3840 x 2160 in less
# than 20; at the real clock every presented frame in the file (frames recorded = frames presented).
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="Recordings"
. "$(dirname "$0")/bench_start.sh"
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
passes=701
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {  # seconds VAR=VALUE...: wall time of one virtual-clock show
  start=$(date +%s.%N)
  env INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="enter@0 x@$passes" "$@" \
    "$scroller" > /dev/null
  end=$(date +%s.%N)
  echo "$start $end" | awk '{printf "%.3f", $2 - $1}'
}

frames_in() {  # frames_in FILE: frames a video holds, as FFmpeg decodes them
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1"
}

echo "machine: $(nproc) cores, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
plain=$(seconds)
echo "show of $passes passes without recording: $plain s"
for format in gif mp4 webm mkv; do
  file=$work/show.$format
  took=$(seconds INTRO_RECORD="$file")
  echo "recorded as $format: $took s, $(wc -c < "$file") bytes"
done
# Videos to share: the window's picture at 1080p and 4K, 60 frames a second.
for shape in "mp4 1920x1080 crt" "mp4 3840x2160 crt" "mp4 3840x2160 sharp" "webm 1920x1080 crt" \
             "mkv 1920x1080 crt"; do
  set -- $shape
  file=$work/shared.$1
  took=$(seconds INTRO_RECORD="$file" INTRO_RECORD_SIZE="$2" INTRO_RECORD_LOOK="$3" INTRO_RECORD_FPS=60)
  echo "recorded as $1 at $2, $3 look, 60 fps: $took s, $(wc -c < "$file") bytes, $(frames_in "$file") frames"
done
for format in mp4 webm mkv; do
  file=$work/real.$format
  stats=$(env INTRO_DISPLAY=headless INTRO_KEYS="enter@0 x@$passes" INTRO_STATS=1 \
    INTRO_RECORD="$file" "$scroller" 2>&1 > /dev/null | sed 's/^[^:]*: //')
  echo "real clock, $format: $stats; $(frames_in "$file") frames recorded"
done
file=$work/real-shared.mp4
stats=$(env INTRO_DISPLAY=headless INTRO_KEYS="enter@0 x@$passes" INTRO_STATS=1 INTRO_RECORD="$file" \
  INTRO_RECORD_SIZE=3840x2160 INTRO_RECORD_LOOK=crt INTRO_RECORD_FPS=60 "$scroller" 2>&1 > /dev/null |
  sed 's/^[^:]*: //')
echo "real clock, mp4 at 3840x2160, crt look, 60 fps: $stats; $(frames_in "$file") frames recorded"
