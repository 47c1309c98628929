#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up what is missing, builds, and starts the intro.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
exec ./build/scroller
