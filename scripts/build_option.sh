# SPDX-License-Identifier: MIT
# The one option of a cross build's script (scripts/web.sh, scripts/windows.sh), sourced once the
# script has set `script` (its name) and `modes` (what it takes besides --install P): sets `mode`
# and `prefix`, or says what it accepts on stderr and exits with 2.
mode="${1:-}"
prefix="${2:-}"
known=false
[ -z "$mode" ] && known=true
for m in $modes; do [ "$mode" = "$m" ] && known=true; done
if [ "$mode" = "--install" ]; then
  [ -n "$prefix" ] || { echo "$script: --install needs a prefix: --install P" >&2; exit 2; }
elif ! $known; then
  accepted=""
  for m in $modes; do accepted="$accepted$m, "; done
  echo "$script: unknown option \"$mode\"; it accepts ${accepted%, } or --install P" >&2
  exit 2
fi
