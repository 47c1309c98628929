#!/bin/sh
# SPDX-License-Identifier: MIT
# usage: fontart_test.sh roundtrip|committed|rejects|failed-writes FONTART ART DAT WORKDIR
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
  # DAT naming ART's file (by name or through a link) would replace the art: refused, art kept.
  cp "$art" "$work/same.art"
  ln -s same.art "$work/link.art"
  for out in same.art ./same.art link.art; do
    "$fontart" build "$work/same.art" "$work/$out" 2> "$work/same.err"
    status=$?
    [ "$status" -eq 2 ] || fail "DAT $out is ART: exit status $status, expected 2"
    cmp -s "$art" "$work/same.art" || fail "DAT $out is ART: the art was changed"
    grep -qF "DAT names ART's file" "$work/same.err" || fail "DAT $out is ART: $(cat "$work/same.err")"
  done
  ;;
failed-writes)
  # A build that cannot write leaves DAT as it was, with the system's reason, and no temporary
  # file beside it: past a file size limit (ulimit -f, SIGXFSZ left at its default), and with a
  # folder named as DAT.
  cp "$dat" "$work/font.dat"
  (ulimit -f 1; exec "$fontart" build "$art" "$work/font.dat") 2> "$work/limit.err"
  status=$?
  [ "$status" -eq 1 ] || fail "past the size limit: exit status $status, expected 1"
  cmp -s "$dat" "$work/font.dat" || fail "past the size limit: font.dat was changed"
  grep -qF "font.dat: cannot write: File too large" "$work/limit.err" ||
    fail "past the size limit: $(cat "$work/limit.err")"
  mkdir "$work/folder.dat"
  "$fontart" build "$art" "$work/folder.dat" 2> "$work/folder.err"
  [ $? -eq 1 ] || fail "a folder as DAT: not refused"
  [ -d "$work/folder.dat" ] || fail "a folder as DAT: the folder is gone"
  grep -qF "folder.dat: cannot write: Is a directory" "$work/folder.err" ||
    fail "a folder as DAT: $(cat "$work/folder.err")"
  left=$(ls -A "$work" | grep -v '^\(font.dat\|folder.dat\|limit.err\|folder.err\)$')
  [ -z "$left" ] || fail "left behind: $left"
  # Drawing reads no further than a font's size and one more: a file of 100 MB of ones, or an
  # endless FIFO, is refused at once.
  yes 1 | tr -d '\n' | head -c 100000000 > "$work/huge.dat"
  "$fontart" draw "$work/huge.dat" > /dev/null 2> "$work/huge.err"
  grep -qF "more than 2240 characters" "$work/huge.err" || fail "huge: $(cat "$work/huge.err")"
  rm -f "$work/huge.dat"
  mkfifo "$work/endless.dat"
  (yes 1 | tr -d '\n' > "$work/endless.dat" 2>/dev/null &)
  timeout 10 "$fontart" draw "$work/endless.dat" > /dev/null 2> "$work/endless.err"
  grep -qF "more than 2240 characters" "$work/endless.err" ||
    fail "endless: $(cat "$work/endless.err")"
  ;;
*)
  echo "unknown test $what" >&2
  exit 2
  ;;
esac
exit $failed
