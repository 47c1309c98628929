#!/bin/sh
# SPDX-License-Identifier: MIT
# A page of one's own on the installed package: this page build installed under a prefix of its
# own, then a program found there by find_package under emcmake and made a page by
# quorvel_web_page. The page tests then run it in Chromium.
#   installed_page_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -eu
build=$1
source_dir=$2
work=$3
rm -rf "$work"
mkdir -p "$work/project"
cmake --install "$build" --prefix "$work/stage" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for f in lib/cmake/quorvel/quorvelConfig.cmake lib/cmake/quorvel/web.cmake \
         lib/cmake/quorvel/web/page.html.in share/quorvel/quorvel.dat \
         share/quorvel/web/start_web.js include/quorvel/intro.h; do
  [ -e "$work/stage/$f" ] || { echo "installed_page_test: $f is not installed"; exit 1; }
done
cp "$source_dir/examples/standalone/plasma.cpp" "$work/project/"
cat > "$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(installed_page LANGUAGES CXX)
find_package(quorvel 1.0 CONFIG REQUIRED)
add_executable(plasma plasma.cpp)
target_link_libraries(plasma PRIVATE quorvel::intro)
quorvel_web_page(plasma TITLE "installed plasma" HINT "Any key ends it.")
END
# Emscripten's toolchain looks for packages only under its find roots: the prefix is one. Built
# twice: for Release, and for Debug, whose runtime checks its own assertions as the page runs.
for type in Release Debug; do
  emcmake cmake -S "$work/project" -B "$work/$type" -DCMAKE_BUILD_TYPE=$type \
    -DCMAKE_PREFIX_PATH="$work/stage" -DCMAKE_FIND_ROOT_PATH="$work/stage" \
    > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/$type" -j 4 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
  for f in plasma.html plasma.js plasma.wasm; do
    [ -s "$work/$type/$f" ] || { echo "installed_page_test: no $type/$f"; exit 1; }
  done
done
echo "installed_page_test: plasma.html built on the installed package, for Release and for Debug"
