# SPDX-License-Identifier: MIT
# The start the benches share, sourced once a bench has set `title`, its section's title in
# docs/figures.md: the bench runs in the tests' environment, the same from any shell
# (scripts/test_environment.sh), and with --markdown prints its figures as that section
# (bench/figures.sh writes the file).
[ -n "${QUORVEL_TEST_ENVIRONMENT:-}" ] ||
  exec "$(dirname "$0")/../scripts/test_environment.sh" "$0" "$@"
if [ "${1:-}" = "--markdown" ]; then
  shift
  "$0" "$@" | python3 "$(dirname "$0")/markdown.py" "$title" "bench/$(basename "$0") $*"
  exit
fi
