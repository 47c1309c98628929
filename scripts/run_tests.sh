#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the tests of one build folder with ctest, in the tests' own environment
# (scripts/test_environment.sh), after a line that says how to run one of them again alone; ctest's
# own options after JOBS (-R REGEX) choose among them.
#   scripts/run_tests.sh BUILD JOBS [CTEST_OPTION...]
set -eu
scripts="$(cd "$(dirname "$0")" && pwd)"
build="$1"
jobs="$2"
shift 2
echo "tests of $build/: one alone: scripts/test_environment.sh ctest --test-dir $build -R '^NAME\$'" \
  "--output-on-failure; one class or test of a Python test alone:" \
  "QUORVEL_TESTS='Class Class.test_name' before it"
cd "$build"
exec "$scripts/test_environment.sh" ctest --output-on-failure -j "$jobs" "$@"
