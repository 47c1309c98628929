#!/bin/sh
# SPDX-License-Identifier: MIT
# usage: fontart_test.sh roundtrip|committed|rejects FONTART ART DAT WORKDIR
set -u
what=$1 fontart=$2 art=$3 dat=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Line number of "glyph NAME" in the good art.
line_of() { grep -n "^glyph $1\$" "$art" | cut -d: -f1; }

# Builds a damaged copy of the art (made by a sed script) and expects
# exit 1, no .dat, and a message naming the copy and LINE.
reject_art() {
  name=$1 script=$2 line=$3
  bad=$work/$name.art out=$work/$name.dat err=$work/$name.err
  sed "$script" "$art" > "$bad"
  [ "$line" = eof ] && line=$(($(wc -l < "$bad") + 1))
  "$fontart" build "$bad" "$out" 2> "$err"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1"
  [ ! -e "$out" ] || fail "$name: left $out behind"
  grep -qF "$bad:$line: " "$err" || fail "$name: expected a fault at $bad:$line, got: $(cat "$err")"
}

# Draws a damaged .dat and expects exit 1, a message naming it, no drawing.
reject_dat() {
  name=$1 bad=$work/$1.dat
  cat > "$bad"
  "$fontart" draw "$bad" > "$work/$name.out" 2> "$work/$name.err"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1"
  [ ! -s "$work/$name.out" ] || fail "$name: drew something anyway"
  grep -qF "$bad: " "$work/$name.err" || fail "$name: message does not name $bad"
}

case $what in
roundtrip)
  "$fontart" build "$art" "$work/font.dat" || fail "build failed"
  "$fontart" draw "$work/font.dat" > "$work/font.art" || fail "draw failed"
  # The art's comment header is not part of the font.
  sed -n '/^glyph /,$p' "$art" > "$work/expected.art"
  diff -u "$work/expected.art" "$work/font.art" >&2 || fail "draw does not give back the art"
  ;;
committed)
  "$fontart" build "$art" "$work/font.dat" || fail "build failed"
  cmp -s "$dat" "$work/font.dat" ||
    fail "$dat is not what $art builds: run fontart build $art $dat"
  ;;
rejects)
  reject_art wrong-order 's/^glyph b$/glyph z/;t;s/^glyph z$/glyph b/' "$(line_of b)"
  reject_art short-row '/^glyph k$/{n;n;n;s/.$//}' $(($(line_of k) + 3))
  reject_art stray-pixel '/^glyph m$/{n;s/^./x/}' $(($(line_of m) + 1))
  reject_art nine-rows '/^glyph q$/{n;p}' $(($(line_of q) + 9))
  reject_art 34-glyphs '/^glyph ü$/,$d' eof
  head -c 2239 "$dat" | reject_dat short-dat
  { cat "$dat"; echo; } | reject_dat dat-with-newline
  ;;
*)
  echo "unknown test $what" >&2
  exit 2
  ;;
esac
exit $failed
