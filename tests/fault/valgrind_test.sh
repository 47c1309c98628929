#!/bin/sh
# SPDX-License-Identifier: MIT
# A headless show of 200 passes under valgrind's memcheck: any error, or memory lost for good
# (definitely or indirectly), ends valgrind with status 9.
#   valgrind_test.sh SCROLLER SANITIZED(0|1)
set -u
if ! command -v valgrind > /dev/null; then
  echo "skipped: valgrind is not installed"
  exit 77
fi
if [ "$2" = 1 ]; then
  echo "skipped: this scroller is built with AddressSanitizer, which does not run under valgrind"
  exit 77
fi
for v in $(env | sed -n 's/^\(INTRO_[A-Z_]*\)=.*/\1/p'); do unset "$v"; done
INTRO_CLOCK=virtual INTRO_DISPLAY=headless INTRO_KEYS="enter@0 x@200" \
  valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  "$1" > /dev/null
status=$?
[ $status -eq 0 ] || echo "valgrind_test: the show under memcheck ended with status $status" >&2
exit $status
