#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there; the program and fault tests run the sanitized intro.
#   scripts/sanitize.sh            AddressSanitizer and UndefinedBehaviorSanitizer, every test
#   scripts/sanitize.sh --thread   ThreadSanitizer into build-tsan/, the tests whose code runs on
#                                  more than one thread: the worker and its queue, the recorders
#                                  (GIF and videos at the real clock), the video picture's stripes,
#                                  the window's screenshots, and the program under signals and faults
# A report, a data race among them, fails the test it came from.
set -eu
cd "$(dirname "$0")/.."

mode="${1:-}"
case "$mode" in
  "") build=build-asan option=INTRO_SANITIZE ;;
  --thread) build=build-tsan option=INTRO_TSAN ;;
  *) echo "scripts/sanitize.sh: unknown option \"$mode\"; it accepts --thread" >&2; exit 2 ;;
esac
scripts/setup.sh --tests
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -D$option=ON
cmake --build "$build" -j "$(nproc)"

# The window tests run under Xvfb, where the manual's advice (docs/settings.md) holds: no OpenGL for the window's
# framebuffer. Mesa's software rasteriser would otherwise load, keep a few blocks to the end and be
# unloaded before LeakSanitizer could name it in a report.
export SDL_FRAMEBUFFER_ACCELERATION=0
# A report ends the program with status 86, which no test expects of it. What is suppressed inside
# libraries outside the project is in scripts/lsan.supp and scripts/tsan.supp, with the reasons.
if [ "$mode" = --thread ]; then
  export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1"
  export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$(pwd)/scripts/tsan.supp"
  units="worker|queued_recorder|gif_recorder|png_writer|video_path|video_picture_test"
  units="$units|video_recorder_test|window_screenshot"
  scripts/run_tests.sh "$build" "$(nproc)" -R "^(($units)\\..*|program\\.(capture|video|window|replay))\$"
  # Of the faults, those that run beside other threads: the job control signals' handlers, the
  # window (SDL's and Mesa's threads, the screenshots' worker) and the recorders' outputs. The rest
  # wait for a signal to cut a blocked call short, which ThreadSanitizer holds back until a call it
  # intercepts.
  faults="test_job_control test_signals_while_the_x_server_is_stopped"
  faults="$faults test_a_window_destroyed_by_another_program test_closed_stdout_with_a_window"
  faults="$faults test_presentation_slower_than_the_refresh test_a_window_with_no_session_bus_launches_none"
  faults="$faults test_outputs_that_fail_while_written test_outputs_into_pipes test_two_outputs_on_one_file"
  # shellcheck disable=SC2086
  QUORVEL_TESTS="$(printf 'FaultTest.%s ' $faults)" scripts/run_tests.sh "$build" "$(nproc)" -R '^fault\.runs$'
  exit
fi
export ASAN_OPTIONS="exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export ASAN_OPTIONS="$ASAN_OPTIONS:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
scripts/run_tests.sh "$build" "$(nproc)"
