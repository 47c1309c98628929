#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite there; the program and fault tests run the sanitized intro.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_SANITIZE=ON
cmake --build build-asan -j "$(nproc)"

# A report ends the program with status 86, which no test expects of it. Leaks inside libraries
# outside the project are suppressed in scripts/lsan.supp, with the reason.
export ASAN_OPTIONS="exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export ASAN_OPTIONS="$ASAN_OPTIONS:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
# The window tests run under Xvfb, where the manual's advice (docs/settings.md) holds: no OpenGL for the window's
# framebuffer. Mesa's software rasteriser would otherwise load, keep a few blocks to the end and be
# unloaded before LeakSanitizer could name it in a report.
export SDL_FRAMEBUFFER_ACCELERATION=0
scripts/run_tests.sh build-asan "$(nproc)"
