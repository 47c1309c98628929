#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the golden files anew from a build: run it after a change of the message, the font or the
# show that is meant, then review `git diff --stat tests/golden`.
#   tests/golden/regenerate.sh build
set -eu
build=${1:?usage: regenerate.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
scroller=$(cd "$build" && pwd)/scroller
cd "$here"
env -u INTRO_SCALE -u INTRO_STATS INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_CONSOLE=dos \
  INTRO_KEYS="enter@0 x@3" "$scroller" > console.dos
env -u INTRO_SCALE -u INTRO_STATS -u INTRO_CONSOLE INTRO_DISPLAY=headless INTRO_CLOCK=virtual \
  INTRO_KEYS="enter@0 x@300" INTRO_DUMP="$here/show-300.dump" "$scroller" > /dev/null
echo "wrote $here/console.dos and $here/show-300.dump"
