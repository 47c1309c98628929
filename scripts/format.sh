#!/bin/sh
# SPDX-License-Identifier: MIT
# The project's one format (.clang-format), with Debian 12's clang-format 14, the version pinned.
#   scripts/format.sh           formats every C++ file of the tree in place
#   scripts/format.sh --check   fails, naming the files, if any file is not formatted
set -eu
cd "$(dirname "$0")/.."

mode="${1:-}"
case "$mode" in
  "" | --check) ;;
  *) echo "scripts/format.sh: unknown option \"$mode\"; it accepts --check" >&2; exit 2 ;;
esac

scripts/install.sh clang-format git
version="$(clang-format --version)"
case "$version" in
  *"clang-format version 14."*) ;;
  *) echo "scripts/format.sh: clang-format 14 is the project's format, found: $version" >&2; exit 2 ;;
esac

files="$(git ls-files '*.cpp' '*.h')"
if [ "$mode" = "--check" ]; then
  # shellcheck disable=SC2086
  log="$(mktemp)"
  if ! clang-format --dry-run --Werror $files 2> "$log"; then
    grep -E "(warning|error):" "$log" | cut -d: -f1 | sort -u >&2
    rm -f "$log"
    echo "scripts/format.sh: the files above differ from .clang-format; scripts/format.sh formats them" >&2
    exit 1
  fi
  rm -f "$log"
else
  # shellcheck disable=SC2086
  clang-format -i $files
fi
