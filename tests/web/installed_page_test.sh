#!/bin/sh
# SPDX-License-Identifier: MIT
# A page of one's own on the installed package: the native build and this page build installed
# into one prefix, neither overwriting the other; then a program found there by find_package
# under emcmake and made a page by quorvel_web_page, the installed examples built as pages, and
# the same program built natively on the native package (find_package and pkg-config) and run.
# The page tests then run the page in Chromium.
#   installed_page_test.sh BUILD_DIR SOURCE_DIR WORK_DIR NATIVE_BUILD_DIR
set -eu
build=$1
source_dir=$2
work=$3
native=$4
stage=$work/stage
rm -rf "$work"
mkdir -p "$work/project"
log=$work/install.log
# The page's package after the native one and then the native one again: each keeps its files.
for from in "$native" "$build" "$native"; do
  cmake --install "$from" --prefix "$stage" >> "$log" 2>&1 || { cat "$log"; exit 1; }
done
for f in lib/cmake/quorvel-web/quorvelConfig.cmake lib/cmake/quorvel-web/web.cmake \
         lib/cmake/quorvel-web/web/page.html.in lib/quorvel-web/libquorvel_host.a \
         lib/pkgconfig/quorvel-web.pc share/quorvel/quorvel.dat share/quorvel/web/start_web.js \
         include/quorvel/intro.h lib/cmake/quorvel/quorvelConfig.cmake lib/libquorvel_host.a \
         lib/pkgconfig/quorvel.pc; do
  [ -e "$stage/$f" ] || { echo "installed_page_test: $f is not installed"; exit 1; }
done
cmp -s "$stage/lib/quorvel-web/libquorvel_host.a" "$build/src/host/libquorvel_host.a" ||
  { echo "installed_page_test: the page's host library is not the page build's"; exit 1; }
web_pc=$(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --libs --static quorvel-web)
case "$web_pc" in
  *SDL2* | *png* | *gif*) echo "installed_page_test: quorvel-web.pc names $web_pc"; exit 1 ;;
esac

cp "$source_dir/examples/standalone/plasma.cpp" "$work/project/"
cat > "$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(installed_page LANGUAGES CXX)
find_package(quorvel 1.0 CONFIG REQUIRED)
add_executable(plasma plasma.cpp)
target_link_libraries(plasma PRIVATE quorvel::intro)
if(EMSCRIPTEN)
  quorvel_web_page(plasma TITLE "installed plasma" HINT "Any key ends it.")
else()
  quorvel_font(plasma)
endif()
END
# Emscripten's toolchain looks for packages only under its find roots: the prefix is one. Built
# twice: for Release, and for Debug, whose runtime checks its own assertions as the page runs.
for type in Release Debug; do
  emcmake cmake -S "$work/project" -B "$work/$type" -DCMAKE_BUILD_TYPE=$type \
    -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/$type" -j 4 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
  for f in plasma.html plasma.js plasma.wasm; do
    [ -s "$work/$type/$f" ] || { echo "installed_page_test: no $type/$f"; exit 1; }
  done
done

# The installed examples, as pages.
emcmake cmake -S "$stage/share/doc/quorvel/examples" -B "$work/examples" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
  > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/examples" -j 4 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for f in plasma.html mousesketch.html palettedemo.html; do
  [ -s "$work/examples/$f" ] || { echo "installed_page_test: the examples made no $f"; exit 1; }
done

# The same program natively, on the native package in the same prefix.
runs() {  # PROGRAM: runs it headless from an empty folder
  empty=$(mktemp -d)
  out=$(cd "$empty" && INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="x@5" "$1" 70 </dev/null)
  rmdir "$empty"
  case "$out" in
    *"plasma: the end"*) ;;
    *) echo "installed_page_test: $1 printed: $out"; exit 1 ;;
  esac
}
cmake -S "$work/project" -B "$work/native" -DCMAKE_PREFIX_PATH="$stage" \
  > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/native" -j 4 > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
runs "$work/native/plasma"
# shellcheck disable=SC2046
mkdir -p "$work/pc"
g++ -o "$work/pc/plasma" "$work/project/plasma.cpp" \
  $(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --cflags --libs --static quorvel)
# Without CMake the font goes beside the program by hand, from the package's data folder.
cp "$(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --variable=datadir quorvel)/quorvel.dat" "$work/pc/"
runs "$work/pc/plasma"
echo "installed_page_test: native and page packages in one prefix; plasma built as a page (Release, Debug), the examples as pages, plasma natively by find_package and pkg-config"
