#!/bin/sh
# SPDX-License-Identifier: MIT
# The intro, the tools and the examples for 64-bit Windows, cross-compiled with MinGW-w64 into
# build-windows/ (static: nothing beside the .exe but Windows' own DLLs; the font beside them).
# The build tools run natively, from build/ (set up here if missing); Wine runs the tests.
#   scripts/windows.sh          installs what is missing, builds
#   scripts/windows.sh --test   ... and runs the tests under Wine (and Xvfb for the window)
#   scripts/windows.sh --zip    ... and makes build-windows/quorvel-windows.zip: the programs, the
#                               font and a README.txt
#   scripts/windows.sh --install P   ... and installs the Windows libraries, headers, font, CMake
#                               package, quorvel-windows.pc and the toolchain file under the prefix P
set -eu
cd "$(dirname "$0")/.."

script=scripts/windows.sh
modes="--test --zip"
. scripts/build_option.sh

# The native build first, for the build tools and, for the tests, the native intro to compare with.
[ -f build/CMakeCache.txt ] || scripts/setup.sh

packages="g++-mingw-w64-x86-64-posix libstb-dev"
[ "$mode" = "--test" ] && packages="$packages wine wine64 libgtest-dev python3 xvfb xdotool imagemagick x11-utils x11-apps"
# shellcheck disable=SC2086
scripts/install.sh $packages

cmake --build build -j "$(nproc)" --target quorvel_fontart quorvel_embedtext quorvel_iconart quorvel_scroller quorvel_picconv

# The tests compare the Windows build with the native one; without them CMake is told nothing of it.
set -- -DINTRO_TESTS=OFF
[ "$mode" = "--test" ] && set -- -DINTRO_TESTS=ON -DQUORVEL_NATIVE_BUILD="$PWD/build"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_HOST_TOOLS="$PWD/build/tools" "$@"
cmake --build build-windows -j "$(nproc)"

case "$mode" in
  --test)
    scripts/run_tests.sh build-windows 4 ;;
  --zip)
    cmake --build build-windows --target quorvel_windows_zip
    echo "made build-windows/quorvel-windows.zip" ;;
  --install)
    cmake --install build-windows --prefix "$prefix" ;;
esac
