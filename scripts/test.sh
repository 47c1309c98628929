#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up what is missing, builds with the tests, and runs them all.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
scripts/run_tests.sh build "$(nproc)"
