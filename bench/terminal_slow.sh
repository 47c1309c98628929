#!/bin/sh
# SPDX-License-Identifier: MIT
# The terminal display under a terminal slower than the show: bench/palette_cycle (every cell of
# the picture changes every pass) for ten seconds at 160 x 50 cells, in a pseudo-terminal whose
# reader takes RATE bytes a second (default 1,000,000, about what tmux takes), and in tmux itself
# if it is installed. Prints the program's own pass count (70.086 a second when it misses no
# retrace) and the display's frames sent of those presented.
#   bench/terminal_slow.sh [BUILD_DIR] [RATE]
set -eu
# The programs run in the tests' environment, the same from any shell (scripts/test_environment.sh).
[ -n "${QUORVEL_TEST_ENVIRONMENT:-}" ] ||
  exec "$(dirname "$0")/../scripts/test_environment.sh" "$0" "$@"
build=$(cd "${1:-build}" && pwd)
rate=${2:-1000000}
program=$build/bench/palette_cycle

echo "machine: $(nproc) cores, $(uname -r)"
python3 - "$program" "$rate" <<'PY'
import fcntl, os, pty, re, struct, subprocess, sys, termios, time
program, rate = sys.argv[1], int(sys.argv[2])
master, slave = pty.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 160, 0, 0))
env = {k: v for k, v in os.environ.items() if not k.startswith("INTRO_")}
env.update(INTRO_DISPLAY="terminal", INTRO_TERMINAL="blocks", INTRO_STATS="1")
proc = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.PIPE,
                        env=env)
os.close(slave)
out, chunk, started = b"", 4096, time.time()
while True:
    try:
        data = os.read(master, chunk)
    except OSError:  # EIO: the program has ended and closed the terminal
        break
    if not data:
        break
    out += data
    time.sleep(len(data) / rate)  # a reader of `rate` bytes a second
stats = proc.stderr.read().decode().strip().splitlines()
proc.wait()
passes = re.findall(rb"passes [^\r\n]*", out)
print("slow reader (%d bytes/s), 160x50: %s" % (rate, passes[-1].decode() if passes else "no count"))
for line in stats:
    print("  " + line)
PY

if command -v tmux >/dev/null; then
  log=$(mktemp -d)
  tmux -L quorvel-bench new-session -d -x 160 -y 50 \
    "env INTRO_DISPLAY=terminal INTRO_TERMINAL=blocks INTRO_STATS=1 '$program' 2> '$log/err'; \
     tmux -L quorvel-bench capture-pane -p > '$log/out'; sleep 1"
  for _ in $(seq 150); do
    [ -s "$log/out" ] && break
    sleep 0.1
  done
  tmux -L quorvel-bench kill-server 2>/dev/null || true
  echo "tmux, 160x50: $(grep -o 'passes.*' "$log/out" | tail -n 1)"
  sed 's/^/  /' "$log/err"
  rm -rf "$log"
fi
