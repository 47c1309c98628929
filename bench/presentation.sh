#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints what the presentation costs on this machine, every figure in one run. Run after
# scripts/setup.sh --tests:
#   bench/presentation.sh [BUILD_DIR]
# Each show runs 10 seconds at the real clock (701 refreshes, ended by a scripted key): headless,
# beside a loop that only sleeps to the same retrace edges (bench/edge_sleep), the floor of its CPU;
# in a window under Xvfb at 640 x 480, 1280 x 960 and 2880 x 2160 (a 4K screen in full screen):
# as a user gets it, beside a bare SDL loop (bench/bare_loop) at the same size with SDL's software
# renderer and with its OpenGL renderer (on Mesa's software rasteriser where there is no GPU),
# then on the GPU path (and in the way it takes on a GPU, INTRO_GL_SCALING=shader) and the CPU
# path asked for, with the X server's CPU for each; at 1280 x 960
# and 2880 x 2160 the CRT look beside the sharp look on each path (INTRO_LOOK); in pseudo-terminals
# (bench/terminal.sh). Then passes per second at the
# virtual clock beside the floor (bench/floor_loop: a pass's work with no machine behind it), and
# the cost of recording a GIF and videos (bench/capture.sh).
# Goals: the window as a user gets it at most 0.7 x the bare software loop's CPU with 701 of 701
# frames at every size and the worst interval under 20 ms; the GPU path at most 1.2 x the bare
# OpenGL loop; the CRT look at most 1.3 x the sharp look on the same path (and within the same
# budgets against the bare loops); headless at most 0.3 % of a core; the virtual clock at least
# 1,000,000 passes a second.
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="The window, the terminal, the virtual clock and the recordings"
. "$(dirname "$0")/bench_start.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
frames=701
seconds=10.0
ticks=$(getconf CLK_TCK)

cpu_of() {  # the CPU seconds of the stats line on stdin ("... cpu 0.123 s ...")
  sed -n 's/.*cpu \([0-9.]*\) s.*/\1/p'
}

share() {  # share CPU_SECONDS: as a percentage of one core over the show
  echo "$1 $seconds" | awk '{printf "%.2f", 100 * $1 / $2}'
}

xvfb_pid=""
x_cpu() {  # the X server's CPU seconds so far, from /proc
  if [ -z "$xvfb_pid" ]; then echo 0; return; fi
  awk -v t="$ticks" '{printf "%.3f", ($14 + $15) / t}' "/proc/$xvfb_pid/stat"
}

x_share_since() {  # x_share_since CPU_SECONDS_BEFORE
  echo "$(x_cpu) $1 $seconds" | awk '{printf "%.2f", 100 * ($1 - $2) / $3}'
}

show() {  # show LABEL VAR=VALUE...: one 10-second show; sets $ours and $ours_x, prints the stats
  label=$1
  shift
  before=$(x_cpu)
  line=$(env "$@" INTRO_STATS=1 INTRO_KEYS="enter@0 x@$frames" "$scroller" 2>&1 >/dev/null | tail -n 1)
  ours_x=$(x_share_since "$before")
  ours=$(share "$(echo "$line" | cpu_of)")
  echo "$label: $ours % of a core (+$ours_x % X); ${line#*: }"
}

bare() {  # bare WIDTH HEIGHT VAR=VALUE...: the bare loop; sets $bare and $bare_x
  w=$1
  h=$2
  shift 2
  before=$(x_cpu)
  cpu=$(env "$@" "$build/bench/bare_loop" "$w" "$h" "$seconds" | cpu_of)
  bare_x=$(x_share_since "$before")
  bare=$(share "$cpu")
}

start_xvfb() {
  Xvfb -displayfd 1 -screen 0 3840x2160x24 -nolisten tcp -noreset > "$build/bench/.display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$build/bench/.display" ] && break
    sleep 0.1
  done
  xvfb_display=":$(cat "$build/bench/.display")"
}

echo "machine: $(nproc) cores, $(uname -r)"
show "headless" INTRO_DISPLAY=headless
# The process's start alone (loading its libraries, the font), which the figure above includes.
start_cpu=$(env INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="enter@0 x@1" INTRO_STATS=1 \
  "$scroller" 2>&1 >/dev/null | cpu_of)
echo "  of which the start (a 1-pass run): $start_cpu s; the show alone:" \
  "$(echo "$ours $start_cpu $seconds" | awk '{printf "%.2f", $1 - 100 * $2 / $3}') % of a core"
edge_cpu=$("$build/bench/edge_sleep" "$seconds" | cpu_of)
echo "  a loop that only sleeps to the same retrace edges (bench/edge_sleep): $(share "$edge_cpu") % of a core"

if command -v Xvfb >/dev/null; then
  start_xvfb
  ratio() { echo "$1 $2" | awk '{printf "%.2f x", $1 / $2}'; }
  for size in "2 640 480" "4 1280 960" "9 2880 2160"; do
    set -- $size
    # The window as a user gets it (no SDL_RENDER_DRIVER: the path the window chooses) beside
    # both bare loops; then the GPU path asked for (OpenGL) beside the bare OpenGL loop.
    show "window $2x$3 default (Xvfb)" DISPLAY=$xvfb_display INTRO_DISPLAY=window INTRO_SCALE=$1
    default=$ours
    bare "$2" "$3" DISPLAY=$xvfb_display SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
    bare_software=$bare
    bare "$2" "$3" DISPLAY=$xvfb_display SDL_RENDER_DRIVER=opengl
    bare_gl=$bare
    echo "  bare SDL loop $2x$3: software $bare_software %, OpenGL $bare_gl % of a core;" \
      "the default against them: $(ratio "$default" "$bare_software") (goal at most 0.7)," \
      "$(ratio "$default" "$bare_gl")"
    show "window $2x$3 GPU path, SDL_RENDER_DRIVER=opengl, sharp look (Xvfb)" \
      DISPLAY=$xvfb_display SDL_RENDER_DRIVER=opengl INTRO_LOOK=sharp INTRO_DISPLAY=window \
      INTRO_SCALE=$1
    gpu_sharp=$ours
    echo "  the GPU path against the bare OpenGL loop: $(ratio "$ours" "$bare_gl") (goal at most 1.2)"
    # What a GPU's ways (the rows stretched, at these sizes) cost on this OpenGL.
    show "window $2x$3 GPU path, INTRO_GL_SCALING=shader, sharp look (Xvfb)" \
      DISPLAY=$xvfb_display SDL_RENDER_DRIVER=opengl INTRO_GL_SCALING=shader INTRO_LOOK=sharp \
      INTRO_DISPLAY=window INTRO_SCALE=$1
    echo "  a GPU's way against the bare OpenGL loop: $(ratio "$ours" "$bare_gl")"
    show "window $2x$3 CPU path, SDL_RENDER_DRIVER=software, sharp look (Xvfb)" \
      DISPLAY=$xvfb_display SDL_RENDER_DRIVER=software INTRO_LOOK=sharp INTRO_DISPLAY=window \
      INTRO_SCALE=$1
    cpu_sharp=$ours
    echo "  the CPU path against the bare software loop: $(ratio "$ours" "$bare_software")"
    [ "$2" = 640 ] && continue
    # The CRT look beside the sharp on each path, and against the same bare loops.
    show "window $2x$3 CPU path, CRT look" DISPLAY=$xvfb_display SDL_RENDER_DRIVER=software \
      INTRO_LOOK=crt INTRO_DISPLAY=window INTRO_SCALE=$1
    echo "  the CRT look against the sharp: $(ratio "$ours" "$cpu_sharp") (goal at most 1.3);" \
      "against the bare software loop: $(ratio "$ours" "$bare_software") (goal at most 0.7)"
    show "window $2x$3 GPU path, CRT look" DISPLAY=$xvfb_display SDL_RENDER_DRIVER=opengl \
      INTRO_LOOK=crt INTRO_DISPLAY=window INTRO_SCALE=$1
    echo "  the CRT look against the sharp: $(ratio "$ours" "$gpu_sharp") (goal at most 1.3);" \
      "against the bare OpenGL loop: $(ratio "$ours" "$bare_gl") (goal at most 1.2)"
  done
  kill "$xvfb_pid"
  xvfb_pid=""
else
  echo "window: skipped (no Xvfb)"
fi

passes=2000000
start=$(date +%s.%N)
INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="enter@0 x@$passes" "$scroller" > /dev/null
end=$(date +%s.%N)
rate=$(echo "$passes $start $end" | awk '{printf "%.0f", $1 / ($3 - $2)}')
floor=$("$build/bench/floor_loop" "$build/quorvel.dat" "$passes" | sed -n 's/.*s, \([0-9]*\) passes per second.*/\1/p')
echo "virtual clock: $rate passes per second; the floor (a pass's work alone): $floor;" \
  "$(echo "$rate $floor" | awk '{printf "%.2f", $1 / $2}') of the floor"

"$here/terminal.sh" "$build" | grep -v '^machine:'
"$here/terminal_slow.sh" "$build" | grep -v '^machine:'
"$here/capture.sh" "$build" | grep -v '^machine:'
