#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the web page's figures in headless Chromium beside the native intro's: refresh and worst
# interval between presented frames over a 10-second show at the real clock, the browser's CPU
# over 8 seconds in its middle (beside the bare page's and the native window's at the same size
# under Xvfb), the scroller's step per drawn frame at each rate (rate=dos, rate=display), the CRT
# look beside the sharp one, the greeting's wait, then passes per second at the virtual clock.
# Run after scripts/web.sh --test:
#   bench/web.sh [BUILD_WEB_DIR [BUILD_DIR]]
# Goals: refresh within 0.1 % of 70.086 Hz; with rate=display the scroller 1 px in every drawn
# frame; the CRT look at most 1.3 x the sharp; the virtual clock at least a third of native's
# passes.
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="The page"
. "$(dirname "$0")/bench_start.sh"
here=$(cd "$(dirname "$0")" && pwd)
build_web=$(cd "${1:-build-web}" && pwd)
build=$(cd "${2:-build}" && pwd)
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
exec /usr/bin/python3 "$here/web_figures.py" "$build_web" "$build" "$@"
