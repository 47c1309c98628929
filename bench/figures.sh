#!/bin/sh
# SPDX-License-Identifier: MIT
# docs/figures.md written anew from the benches' own output on this machine: the window, the
# terminal, the virtual clock and the recordings (presentation.sh, which runs terminal.sh and
# capture.sh), the page (web.sh) and Windows under Wine (windows.sh). Run after scripts/test.sh,
# scripts/web.sh --test and scripts/windows.sh --test:
#   bench/figures.sh [BUILD_DIR [BUILD_WEB_DIR [WINDOWS_BUILD_DIR]]]
set -eu
# The programs run in the tests' environment, the same from any shell (scripts/test_environment.sh).
[ -n "${QUORVEL_TEST_ENVIRONMENT:-}" ] ||
  exec "$(dirname "$0")/../scripts/test_environment.sh" "$0" "$@"
cd "$(dirname "$0")/.."
build=${1:-build}
build_web=${2:-build-web}
build_windows=${3:-build-windows}
out=docs/figures.md
{
  echo "# Figures"
  echo
  echo "What the benches in \`bench/\` measured, as they printed it: each section is written by its"
  echo "bench (\`--markdown\`), with the command, the date and the machine. \`bench/figures.sh\` runs"
  echo "them all and writes this file anew; the goals are in each bench's opening comment."
  echo
  cat bench/measured_once.md
  bench/presentation.sh --markdown "$build"
  bench/storms.sh --markdown "$build"
  bench/web.sh --markdown "$build_web" "$build"
  bench/windows.sh --markdown "$build" "$build_windows"
} > "$out.new"
mv "$out.new" "$out"
echo "wrote $out"
