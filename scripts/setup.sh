#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what the build needs from Debian's packages (what is missing only) and builds into
# build/.   scripts/setup.sh [--tests]   (--tests adds what the tests need: Xvfb, xdotool, ...)
set -eu
cd "$(dirname "$0")/.."

packages="cmake g++ make pkg-config libsdl2-dev libpng-dev libimagequant-dev libgif-dev zlib1g-dev libstb-dev"
packages="$packages libavformat-dev libavcodec-dev libavutil-dev"  # video recording
if [ "${1:-}" = "--tests" ]; then
  packages="$packages libgtest-dev python3 xvfb xdotool imagemagick x11-utils x11-apps tmux xterm kitty"
  # the user's screen kept (rxvt-unicode, st), 256 colours in screen, sixel, kitty and VTE pictures
  packages="$packages rxvt-unicode stterm screen mlterm konsole xfce4-terminal"
  # dbus-launch, so that a run of the window with no session bus would show a bus it launched
  packages="$packages dbus-x11"
  packages="$packages libgl1-mesa-dri"  # Mesa's software OpenGL, for the window's GPU way under Xvfb
  packages="$packages clang libclang-rt-14-dev valgrind"  # sanitizer, fuzzer and memcheck runs
  packages="$packages ffmpeg chromium chromium-driver python3-selenium"  # videos checked, played
fi

# shellcheck disable=SC2086
scripts/install.sh $packages

tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DINTRO_TESTS=$tests
cmake --build build -j "$(nproc)"
