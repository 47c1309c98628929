#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/, replays every input of their
# corpora (tests/corpus/<target>/), then fuzzes each target for SECONDS (default 30).
#   scripts/fuzz.sh [SECONDS]
# Fails on any crash, leak or sanitizer report; the input that caused it is left in
# build-fuzz/artifacts/<target>/, to be added to tests/corpus/<target>/ once the cause is fixed.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-30}"
targets="font picture parts settings keys terminal_input"

scripts/setup.sh --tests
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_FUZZ=ON -DINTRO_TESTS=OFF
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Absolute paths only: the file readers' targets work in a private folder of their own.
for t in $targets; do
  echo "fuzz: replaying tests/corpus/$t"
  build-fuzz/fuzz/fuzz_$t "$root"/tests/corpus/$t/* > "build-fuzz/replay-$t.log" 2>&1 || {
    cat "build-fuzz/replay-$t.log"
    echo "fuzz: $t fails on an input of tests/corpus/$t" >&2
    exit 1
  }
done

for t in $targets; do
  echo "fuzz: $t for $seconds s"
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  # New inputs go to build-fuzz/corpus; the committed corpus only seeds the run.
  build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$root/build-fuzz/artifacts/$t/" "$root/build-fuzz/corpus/$t" \
    "$root/tests/corpus/$t" \
    > "build-fuzz/fuzz-$t.log" 2>&1 || {
    tail -n 60 "build-fuzz/fuzz-$t.log"
    echo "fuzz: $t failed; the input is in build-fuzz/artifacts/$t/" >&2
    exit 1
  }
  grep -E '^#[0-9]+[[:space:]]+DONE' "build-fuzz/fuzz-$t.log" || true
done
