#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints what the terminal presenter costs on this machine. Run after scripts/setup.sh --tests:
#   bench/terminal.sh [BUILD_DIR]
# Each show runs 10 seconds at the real clock (701 refreshes, ended by a scripted key) in a
# pseudo-terminal of the given size whose output is read and thrown away.
set -eu
# The tests' environment, and --markdown's section of docs/figures.md (bench/bench_start.sh).
title="The terminal display"
. "$(dirname "$0")/bench_start.sh"
build=$(cd "${1:-build}" && pwd)
scroller=$build/scroller
frames=701
seconds=10.0

show() {  # show COLUMNS ROWS: one 10-second show; prints the INTRO_STATS line and the bytes sent
  python3 - "$scroller" "$1" "$2" "$frames" <<'PY'
import fcntl, os, pty, struct, subprocess, sys, termios
scroller, columns, rows, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
master, slave = pty.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
env = {k: v for k, v in os.environ.items() if not k.startswith("INTRO_")}
env.update(INTRO_DISPLAY="terminal", INTRO_STATS="1", INTRO_KEYS="enter@0 x@" + frames)
proc = subprocess.Popen([scroller], stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env)
os.close(slave)
sent = 0
while True:
    try:
        chunk = os.read(master, 1 << 16)
    except OSError:  # EIO: the program has ended and closed the terminal
        break
    if not chunk:
        break
    sent += len(chunk)
stats = proc.stderr.read().decode().strip().splitlines()
proc.wait()
drawn = [line.split(": ", 1)[1] for line in stats if "terminal display" in line]
print("%s | %s" % (stats[-1] if stats else "no stats", drawn[-1] if drawn else "%d bytes sent" % sent))
PY
}

echo "machine: $(nproc) cores, $(uname -r)"
for size in "80 24" "200 60"; do
  # shellcheck disable=SC2086
  line=$(show $size)
  cpu=$(echo "$line" | sed -n 's/.*cpu \([0-9.]*\) s.*/\1/p')
  share=$(echo "$cpu $seconds" | awk '{printf "%.2f", 100 * $1 / $2}')
  echo "terminal $(echo "$size" | tr ' ' x): $share % of a core; $line"
done
