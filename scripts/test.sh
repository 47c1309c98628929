#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up what is missing, builds with the tests, and runs them all.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
cd build
ctest --output-on-failure -j "$(nproc)"
