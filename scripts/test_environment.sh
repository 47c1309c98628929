#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command in the environment the tests and benches give every program they start, the same
# from any shell on any machine: what is kept of the caller's is only where programs and the home
# are, who runs them, and the sanitizers', SDL's and Wine's settings that the project's scripts
# set; a fixed locale and TERM; and a session bus address that refuses at once, so that nothing a
# test starts (a terminal, a browser, Wine) launches a bus of its own for a test's X display. No
# INTRO_*, TMUX, STY, COLORTERM or DISPLAY of the caller's gets through. QUORVEL_TESTS, which picks
# the Python tests to run, is kept too.
#   scripts/test_environment.sh COMMAND [ARG...]
set -eu
[ $# -gt 0 ] || { echo "scripts/test_environment.sh: no command given" >&2; exit 2; }
for name in PATH HOME USER LOGNAME TMPDIR ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS \
  SDL_FRAMEBUFFER_ACCELERATION WINEPREFIX WINEDEBUG QUORVEL_TESTS; do
  eval "set=\${$name+1} value=\${$name-}"
  # shellcheck disable=SC2154
  [ -z "$set" ] || set -- "$name=$value" "$@"
done
exec env -i QUORVEL_TEST_ENVIRONMENT=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
