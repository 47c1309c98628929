#!/bin/sh
# SPDX-License-Identifier: MIT
# A Windows program of one's own on the installed package: the native build and this Windows build
# installed into one prefix, neither overwriting the other; then plasma built by the installed
# toolchain file and find_package, its font put beside it by quorvel_font, run under Wine, its
# dump held against the same program built natively on the native package.
#   installed_test.sh NATIVE_BUILD WINDOWS_BUILD SOURCE_DIR WORK_DIR WINE
set -eu
native=$1
build=$2
source_dir=$3
work=$4
wine=$5
stage=$work/stage
rm -rf "$work"
mkdir -p "$work/project" "$work/run-windows" "$work/run-native"
log=$work/install.log
for from in "$native" "$build" "$native"; do
  cmake --install "$from" --prefix "$stage" >> "$log" 2>&1 || { cat "$log"; exit 1; }
done
for f in lib/quorvel-windows/libquorvel_host.a lib/cmake/quorvel-windows/quorvelConfig.cmake \
         lib/pkgconfig/quorvel-windows.pc share/quorvel/mingw-w64.cmake bin/scroller.exe \
         lib/libquorvel_host.a lib/cmake/quorvel/quorvelConfig.cmake lib/pkgconfig/quorvel.pc \
         bin/scroller share/quorvel/quorvel.dat include/quorvel/intro.h; do
  [ -e "$stage/$f" ] || { echo "installed_test: $f is not installed"; exit 1; }
done
cmp -s "$stage/lib/quorvel-windows/libquorvel_host.a" "$build/src/host/libquorvel_host.a" ||
  { echo "installed_test: the Windows host library is not the Windows build's"; exit 1; }
windows_pc=$(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --libs --static quorvel-windows)
case "$windows_pc" in
  *-lwinmm*) ;;
  *) echo "installed_test: quorvel-windows.pc names $windows_pc"; exit 1 ;;
esac
case "$windows_pc" in
  *SDL2* | *png* | *gif*) echo "installed_test: quorvel-windows.pc names $windows_pc"; exit 1 ;;
esac

cp "$source_dir/examples/standalone/plasma.cpp" "$work/project/"
cat > "$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(installed_windows LANGUAGES CXX)
find_package(quorvel 1.0 CONFIG REQUIRED)
add_executable(plasma plasma.cpp)
target_link_libraries(plasma PRIVATE quorvel::intro)
quorvel_font(plasma)
END
build_with() {  # BUILD_DIR [cmake options...]
  dir=$1
  shift
  cmake -S "$work/project" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$stage" "$@" \
    > "$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
  cmake --build "$dir" -j 4 >> "$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
}
build_with "$work/windows" -DCMAKE_TOOLCHAIN_FILE="$stage/share/quorvel/mingw-w64.cmake"
build_with "$work/native"
for f in plasma.exe quorvel.dat; do
  [ -s "$work/windows/$f" ] || { echo "installed_test: no windows/$f"; exit 1; }
done

# The installed examples, for Windows, the same way.
cmake -S "$stage/share/doc/quorvel/examples" -B "$work/examples" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_TOOLCHAIN_FILE="$stage/share/quorvel/mingw-w64.cmake" \
  > "$work/examples.log" 2>&1 || { cat "$work/examples.log"; exit 1; }
cmake --build "$work/examples" -j 4 >> "$work/examples.log" 2>&1 || { cat "$work/examples.log"; exit 1; }
for f in plasma.exe mousesketch.exe palettedemo.exe viewer.exe quorvel.dat; do
  [ -s "$work/examples/$f" ] || { echo "installed_test: the examples made no $f"; exit 1; }
done

# Both from a folder of their own with no font in it: each finds its font beside itself.
(cd "$work/run-windows" && INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="x@5" \
  INTRO_DUMP=plasma.dump "$wine" "$work/windows/plasma.exe" 70 > out.txt 2>&1) ||
  { cat "$work/run-windows/out.txt"; exit 1; }
(cd "$work/run-native" && INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="x@5" \
  INTRO_DUMP=plasma.dump "$work/native/plasma" 70 > out.txt 2>&1) ||
  { cat "$work/run-native/out.txt"; exit 1; }
grep -q "plasma: the end" "$work/run-windows/out.txt" ||
  { echo "installed_test: plasma.exe printed:"; cat "$work/run-windows/out.txt"; exit 1; }
cmp "$work/run-windows/plasma.dump" "$work/run-native/plasma.dump"
echo "installed_test: native and Windows packages in one prefix; plasma.exe and the examples built on the installed package, plasma's dump the native one's"
