#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds a program of one's own on the toolkit by one route and runs it from a folder that holds
# no font:   run.sh stage|find_package|pkg-config|subdirectory|fetchcontent SOURCE WORK
#   stage: the toolkit built and installed into WORK/stage, for find_package, pkg-config,
#   crowded (a program whose own names are x, y, r, g, b, built with -Wshadow -Werror) and
#   examples (the installed examples built by their installed CMakeLists.txt).
set -eu
route=$1
source=$(cd "$2" && pwd)
work=$3
stage=$work/stage
mkdir -p "$work"

configure_and_build() {  # SOURCE_DIR BUILD_DIR [cmake options...]
  src=$1 bin=$2
  shift 2
  rm -rf "$bin"
  cmake -S "$src" -B "$bin" "$@" >"$bin.log" 2>&1 || { cat "$bin.log"; exit 1; }
  cmake --build "$bin" -j "$(nproc)" >>"$bin.log" 2>&1 || { cat "$bin.log"; exit 1; }
}

run_headless() {  # PROGRAM
  empty=$(mktemp -d)
  out=$(cd "$empty" && INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="x@5" "$1" 70 </dev/null)
  rmdir "$empty"
  case "$out" in
    *"plasma: the end"*) echo "$route: ran headless from an empty folder" ;;
    *) echo "$route: unexpected output: $out"; exit 1 ;;
  esac
}

case "$route" in
  stage)
    configure_and_build "$source" "$work/stage-build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$stage" -DINTRO_TESTS=OFF -DINTRO_PROGRAMS=ON
    rm -rf "$stage"
    cmake --install "$work/stage-build" >/dev/null
    for f in bin/scroller bin/picconv bin/fontart include/quorvel/intro.h include/quorvel/intro/screen.h \
             include/quorvel/host/vga.h lib/pkgconfig/quorvel.pc lib/cmake/quorvel/quorvelConfig.cmake \
             lib/cmake/quorvel/quorvelConfigVersion.cmake share/quorvel/quorvel.dat \
             share/doc/quorvel/LICENSE share/doc/quorvel/examples/CMakeLists.txt \
             share/doc/quorvel/examples/plasma.cpp share/doc/quorvel/examples/mousesketch.cpp; do
      [ -e "$stage/$f" ] || { echo "stage: $f is not installed"; exit 1; }
    done
    # The host's own rooms stay private.
    for f in machine.h presenter.h keyboard.h terminal.h settings.h; do
      if find "$stage/include" -name "$f" | grep -q .; then echo "stage: private $f installed"; exit 1; fi
    done
    cmp "$stage/share/quorvel/quorvel.dat" "$work/stage-build/quorvel.dat"
    # Installed under another prefix than the configured one, the pkg-config file names that one.
    rm -rf "$work/elsewhere"
    cmake --install "$work/stage-build" --prefix "$work/elsewhere" >/dev/null
    included=$(PKG_CONFIG_PATH="$work/elsewhere/lib/pkgconfig" pkg-config --variable=includedir quorvel)
    [ "$included" = "$work/elsewhere/include/quorvel" ] || { echo "stage: includedir $included"; exit 1; }
    echo "stage: installed into $stage"
    ;;
  find_package)
    configure_and_build "$source/examples/standalone" "$work/find_package" -DCMAKE_PREFIX_PATH="$stage"
    run_headless "$work/find_package/plasma"
    ;;
  pkg-config)
    mkdir -p "$work/pkg-config"
    # shellcheck disable=SC2046
    g++ -o "$work/pkg-config/plasma" "$source/examples/standalone/plasma.cpp" \
      $(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --cflags --libs --static quorvel)
    run_headless "$work/pkg-config/plasma"
    ;;
  crowded)
    mkdir -p "$work/crowded"
    # shellcheck disable=SC2046
    g++ -std=c++17 -Wall -Wextra -Wshadow -Werror -o "$work/crowded/crowded" \
      "$source/tests/consumer/crowded.cpp" \
      $(PKG_CONFIG_PATH="$stage/lib/pkgconfig" pkg-config --cflags --libs --static quorvel)
    out=$(INTRO_DISPLAY=headless INTRO_CLOCK=virtual "$work/crowded/crowded" </dev/null)
    [ "$out" = "crowded: the end" ] || { echo "crowded: unexpected output: $out"; exit 1; }
    echo "crowded: built with -Wshadow -Werror and ran"
    ;;
  examples)
    configure_and_build "$stage/share/doc/quorvel/examples" "$work/examples" \
      -DCMAKE_PREFIX_PATH="$stage"
    for p in plasma palettedemo mousesketch viewer; do
      [ -x "$work/examples/$p" ] || { echo "examples: $p was not built"; exit 1; }
    done
    INTRO_DISPLAY=headless INTRO_CLOCK=virtual INTRO_KEYS="x@100" "$work/examples/palettedemo" \
      </dev/null >/dev/null || { echo "examples: palettedemo failed"; exit 1; }
    echo "examples: the installed examples build and run"
    ;;
  subdirectory)
    configure_and_build "$source/tests/consumer/subdirectory" "$work/subdirectory" \
      -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SOURCE="$source"
    # The consumer's install installs the consumer's files, none of the toolkit's.
    rm -rf "$work/subdirectory-install"
    cmake --install "$work/subdirectory" --prefix "$work/subdirectory-install" >/dev/null
    installed=$(cd "$work/subdirectory-install" && find . -type f | sort | tr '\n' ' ')
    [ "$installed" = "./bin/plasma " ] || { echo "subdirectory: installed $installed"; exit 1; }
    # Nothing but what the consumer asked for: no intro, tests or examples of the toolkit's.
    for f in scroller quorvel/scroller quorvel/examples quorvel/tests quorvel/bench; do
      [ ! -e "$work/subdirectory/$f" ] || { echo "subdirectory: $f was built"; exit 1; }
    done
    run_headless "$work/subdirectory/plasma"
    ;;
  fetchcontent)
    commit=$(git -C "$source" rev-parse HEAD)
    configure_and_build "$source/tests/consumer/fetchcontent" "$work/fetchcontent" \
      -DQUORVEL_GIT="$source" -DQUORVEL_COMMIT="$commit"
    run_headless "$work/fetchcontent/plasma"
    ;;
  *) echo "run.sh: unknown route $route"; exit 2 ;;
esac
