#!/bin/sh
# SPDX-License-Identifier: MIT
# The intro and the examples as web pages, built with Emscripten into build-web/: scroller.html
# with its .js and .wasm (the font built in), and examples/NAME.html; gathered with an index and a
# favicon, and nothing else, in build-web/site/, the folder to publish on any static web server.
# The build tools run natively, from build/ (set up here if missing).
#   scripts/web.sh           installs what is missing, builds
#   scripts/web.sh --serve   ... and serves build-web/site/ on http://127.0.0.1:8000/
#   scripts/web.sh --test    ... and runs the page tests in headless Chromium
#   scripts/web.sh --install P   ... and installs the WebAssembly libraries, the headers and the
#                                CMake package for pages of one's own under the prefix P
set -eu
cd "$(dirname "$0")/.."

script=scripts/web.sh
modes="--serve --test"
. scripts/build_option.sh

# The native build first (its packages and build/, by scripts/setup.sh), for the build tools and,
# for the tests, the native intro to compare with.
[ -f build/CMakeCache.txt ] || scripts/setup.sh
# The tests compare with the native build's tools (scaledpsnr), built with its tests.
if [ "$mode" = "--test" ] && ! grep -q "^INTRO_TESTS:BOOL=ON" build/CMakeCache.txt; then
  scripts/setup.sh --tests
fi

packages="emscripten"
[ "$mode" = "--test" ] && packages="$packages python3 chromium chromium-driver python3-selenium imagemagick"
# The page tests' npm packages come through npm: Debian's, where the machine has none of its own.
[ "$mode" = "--test" ] && ! command -v npm > /dev/null && packages="$packages npm"
# shellcheck disable=SC2086
scripts/install.sh $packages

targets="quorvel_fontart quorvel_embedtext quorvel_scroller"
[ "$mode" = "--test" ] && targets="$targets scaledpsnr"
# shellcheck disable=SC2086
cmake --build build -j "$(nproc)" --target $targets

# The tests compare the page with the native intro; without them CMake is told nothing of it.
set -- -DINTRO_TESTS=OFF
[ "$mode" = "--test" ] && set -- -DINTRO_TESTS=ON -DQUORVEL_NATIVE_SCROLLER="$PWD/build/scroller"
# Optimised across the libraries at the link (about a tenth more passes a second).
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUORVEL_HOST_TOOLS="$PWD/build/tools" \
  -DCMAKE_CXX_FLAGS=-flto -DCMAKE_EXE_LINKER_FLAGS=-flto "$@"
cmake --build build-web -j "$(nproc)"

case "$mode" in
  --serve)
    echo "serving build-web/site/ on http://127.0.0.1:8000/ (the intro: http://127.0.0.1:8000/scroller.html); Ctrl-C stops"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site ;;
  --test)
    scripts/run_tests.sh build-web 2 ;;
  --install)
    cmake --install build-web --prefix "$prefix" ;;
esac
