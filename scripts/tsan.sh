#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds everything with ThreadSanitizer into build-tsan/ and runs the tests whose code runs on more
# than one thread: the worker and its queue, the recorders behind it (GIF and videos at the real
# clock), the video picture's stripes, the window's screenshots, and the program under signals and
# faults (the handlers beside the program's thread). A data race, or any other report, fails them.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_TSAN=ON
cmake --build build-tsan -j "$(nproc)"

# A report ends the program with status 86, which no test expects of it. What is suppressed, in
# libraries outside the project, is in scripts/tsan.supp with the reason.
export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1"
export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$(pwd)/scripts/tsan.supp"
# As under the other sanitizers, the window under Xvfb draws on the CPU path, without Mesa.
export SDL_FRAMEBUFFER_ACCELERATION=0
units="worker|queued_recorder|gif_recorder|png_writer|video_path|video_picture_test|video_recorder_test"
units="$units|window_screenshot"
scripts/run_tests.sh build-tsan "$(nproc)" \
  -R "^(($units)\\..*|program\\.(capture|video|window|replay)|fault\\.runs)\$"
