#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the tests of one build folder with ctest, after a line that says how to run one of them
# again alone.   scripts/run_tests.sh BUILD JOBS
set -eu
build="$1"
jobs="$2"
echo "tests of $build/: one alone: ctest --test-dir $build -R '^NAME\$' --output-on-failure;" \
  "one class or test of a Python test alone: QUORVEL_TESTS='Class Class.test_name' before it"
cd "$build"
ctest --output-on-failure -j "$jobs"
