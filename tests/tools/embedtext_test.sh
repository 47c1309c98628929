#!/bin/sh
# SPDX-License-Identifier: MIT
# usage: embedtext_test.sh EMBEDTEXT WORKDIR
set -u
embedtext=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
n=0

# accept PRINTF_FORMAT EXPECTED_LINES...: the message's initializer.
accept() {
  n=$((n + 1))
  in=$work/accept$n.txt out=$work/accept$n.inc
  printf "$1" > "$in"
  shift
  "$embedtext" "$in" "$out" || { fail "accept $n: rejected"; return; }
  [ "$(cat "$out")" = "$(printf '%s\n' "$@")" ] ||
    fail "accept $n: got $(cat "$out")"
}

# reject FILE_CONTENT_CMD FRAGMENT: exit 1, no output, a message naming
# the file and containing FRAGMENT.
reject() {
  n=$((n + 1))
  in=$work/reject$n.txt out=$work/reject$n.inc err=$work/reject$n.err
  sh -c "$1" > "$in"
  "$embedtext" "$in" "$out" 2> "$err"
  status=$?
  [ "$status" -eq 1 ] || fail "reject $n ($1): exit status $status, expected 1"
  [ ! -e "$out" ] || fail "reject $n ($1): wrote $out"
  grep -qF "$in: " "$err" && grep -qF "$2" "$err" ||
    fail "reject $n ($1): expected '$in: ...$2...', got: $(cat "$err")"
}

# Line breaks become spaces, only one final one is dropped, umlauts become
# code page 437 bytes, and 16 bytes make a line.
accept 'hä ö\nü!\n' "0x68, '\\x84', 0x20, '\\x94', 0x20, '\\x81', 0x21," "'<'"
accept 'a\n\n' '0x61, 0x20,' "'<'"
accept '@/:-.\nz' '0x40, 0x2f, 0x3a, 0x2d, 0x2e, 0x20, 0x7a,' "'<'"
accept 'abcdefghijklmnop' \
  '0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70,' "'<'"

reject "printf 'ok\\nhello World\\n'" 'line 2, column 7'
reject "printf 'mode 13h'" 'line 1, column 6'
reject "printf 'a<b'" "'<'"
reject "printf 'a>b'" "'>'"
reject "printf 'stra\\303\\237e'" 'line 1, column 5'
reject "printf 'k\\344se'" 'column 2'
reject "printf ''" 'empty'
reject "printf '\\n'" 'empty'

# The buffer holds 3,800 bytes, the terminator included.
head -c 3799 /dev/zero | tr '\0' a > "$work/longest.txt"
"$embedtext" "$work/longest.txt" "$work/longest.inc" || fail "3799 bytes rejected"
reject "head -c 3800 /dev/zero | tr '\\0' a" '3800'

exit $failed
