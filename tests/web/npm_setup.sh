#!/bin/sh
# SPDX-License-Identifier: MIT
# The npm packages the page tests use, at the versions package-lock.json pins and with the
# checksums it records, into a folder of the build's: npm ci, with no package's own scripts run.
#   npm_setup.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2
command -v npm > /dev/null || { echo "npm_setup: npm is not installed (scripts/web.sh --test installs it)"; exit 1; }
mkdir -p "$work"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$work/"
cd "$work"
npm ci --ignore-scripts --no-audit --no-fund
[ -s node_modules/axe-core/axe.min.js ] || { echo "npm_setup: no node_modules/axe-core/axe.min.js"; exit 1; }
