#!/bin/sh
# SPDX-License-Identifier: MIT
# A program of one's own made a page by quorvel_web_page, with this tree as a subdirectory: the
# page, its script and its module are there, the page loads the script, the font is built in.
#   own_page_test.sh SOURCE_DIR HOST_TOOLS WORK_DIR
set -eu
source_dir=$1
tools=$2
work=$3
rm -rf "$work"
mkdir -p "$work/project"
cat > "$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(own_page LANGUAGES CXX)
add_subdirectory($source_dir quorvel)
add_executable(plasma $source_dir/examples/standalone/plasma.cpp)
target_link_libraries(plasma PRIVATE quorvel::intro)
quorvel_web_page(plasma TITLE "my plasma")
END
emcmake cmake -S "$work/project" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_HOST_TOOLS="$tools" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j 4 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for f in plasma.html plasma.js plasma.wasm; do
  [ -s "$work/build/$f" ] || { echo "own_page_test: no $f"; exit 1; }
done
grep -q '<title>my plasma</title>' "$work/build/plasma.html" || { echo "own_page_test: the title is not the one given"; exit 1; }
grep -q 'var script = "plasma.js"' "$work/build/plasma.html" || { echo "own_page_test: the page does not load plasma.js"; exit 1; }
# The font's first glyph columns, as they stand in the built font, inside the module.
start=$(head -c 48 "$work/build/quorvel/quorvel.dat")
grep -aqF "$start" "$work/build/plasma.wasm" || { echo "own_page_test: the font is not built in"; exit 1; }
echo "own_page_test: plasma.html, plasma.js and plasma.wasm made"
