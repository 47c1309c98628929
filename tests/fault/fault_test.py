# SPDX-License-Identifier: MIT
"""The intro under faults, each run on a pseudo-terminal: signals at the prompt, during the show and
during the farewell; stdin at its end; no display; files that cannot be written or read. After
every run the terminal's settings must be as they were before, the program and anything it started
must be gone, and the exit status must be the one the fault calls for. The figures of every run are
printed as a table at the end."""
import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from common import (DUMP_BYTES, SCROLLER, environment, helper_environment, start_xvfb,  # noqa: E402
                    run_tests)

SAVEPART_FULL = os.environ["SAVEPART_FULL"]
SANITIZED = os.environ.get("SANITIZED") == "1"
PICCONV = os.environ.get("PICCONV")  # empty where the tools are not built

PROMPT = b"press enter to start....!"
FAREWELL = b"see you on planet quorvel"
TEXT_COLOUR = 33  # every text of the show; the stars are 1-3
NOBODY = 65534
LAST_FRAME = 323216023145  # the last retrace a script may name
GRACE_SECONDS = 5  # how long the way out may take after a signal before the program dies at once
SCREEN_ENTER = b"\033[?1049h"  # the terminal display's alternate screen, and back
SCREEN_LEAVE = b"\033[?1049l"

results = []  # (fault, phase, exit status, stty -g as before, nothing left running, outputs)


def rss_limit_kb():
    """The memory a run may take: 64 MB, and AddressSanitizer's shadow and quarantine beside."""
    return (64 + (512 if SANITIZED else 0)) * 1024


def status_text(code):
    if code is None:
        return "still running"
    if code < 0:
        return signal.Signals(-code).name
    return str(code)


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


def blocked_writing_stdout(pid):
    """Whether the process sleeps in write(1, ...), from Linux's /proc/PID/syscall; None where
    that cannot be read."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return None
    return len(fields) > 1 and fields[0] == "1" and int(fields[1], 16) == 1


def started(pid):
    """When the process `pid` started, in clock ticks since the machine did."""
    with open("/proc/%s/stat" % pid, "rb") as f:
        return int(f.read().rsplit(b")", 1)[1].split()[19])


def processes_on_display(display, server):
    """[(pid, command)] of the processes started after the X server `server` (a pid) whose
    environment names its display `display`: a process of another test's, left behind with an
    earlier server's display of that number, started before it."""
    found, wanted, since = [], b"DISPLAY=" + display.encode(), started(server)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if pid == str(server) or started(pid) < since:
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                found.append((pid, f.read().replace(b"\0", b" ").decode(errors="replace").strip()))
        except OSError:  # gone meanwhile, or not ours to read
            pass
    return found


def stty_g(fd):
    """The terminal's settings as `stty -g` prints them."""
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, check=True).stdout.strip()


def cpu_seconds(pid):
    """User and system time of a running process, from /proc/PID/stat."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def wait_for_state(pid, states, timeout=10, run=None):
    """Waits for the process state (as /proc shows it), reading `run`'s terminal meanwhile as a
    terminal would."""
    end = time.time() + timeout
    while process_state(pid) not in states:
        if time.time() > end:
            raise AssertionError("the program stays in state %s" % process_state(pid))
        if run:
            run.read_available(0.02)
        else:
            time.sleep(0.02)


class Run:
    """The program (or `argv`) started in a session of its own with its output on a fresh
    pseudo-terminal; stdin is the terminal too unless given. `job`: in a process group of its own
    inside the test's session instead, so that a stop signal stops it as it would under a shell."""

    def __init__(self, argv=None, stdin=None, stdout=None, cwd=None, env=None, job=False,
                 preexec_fn=None, **settings):
        self.master, self.slave = pty.openpty()
        self.before = termios.tcgetattr(self.slave)
        self.stty_before = stty_g(self.slave)
        self.output = b""
        group = {"process_group": 0} if job else {"start_new_session": True}
        self.proc = subprocess.Popen(argv or [SCROLLER], stdin=self.slave if stdin is None else stdin,
                                     stdout=self.slave if stdout is None else stdout,
                                     stderr=subprocess.PIPE, cwd=cwd,
                                     env=env or environment(**settings), preexec_fn=preexec_fn,
                                     **group)

    def read_available(self, wait=0.1):
        while select.select([self.master], [], [], wait)[0]:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk
            wait = 0

    def read_until(self, text, timeout=20):
        end = time.time() + timeout
        while text not in self.output:
            if time.time() > end or self.proc.poll() is not None:
                self.read_available()
                if text in self.output:
                    return
                raise AssertionError("no %r on the terminal; it shows %r" % (text, self.output[-300:]))
            self.read_available()

    def type(self, keys):
        os.write(self.master, keys)

    def show_running(self):
        """Starts the show from the prompt and lets it run a little."""
        self.read_until(PROMPT)
        self.type(b"\r")
        time.sleep(0.5)
        assert self.proc.poll() is None, "the program ended at the start of the show"

    def finish(self, timeout=30, read=True):
        """Waits for the end (reading the terminal unless told not to); returns (status, terminal
        restored, nothing left running, stderr)."""
        end = time.time() + timeout
        status = None
        while status is None and time.time() < end:
            if read:
                self.read_available(0.05)
            else:
                time.sleep(0.05)
            status = self.proc.poll()
        if status is None:  # still running: take it down so that the test run goes on
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        # Its process group: the program and anything it started.
        left = group_alive(self.proc.pid)
        if left:
            os.killpg(self.proc.pid, signal.SIGKILL)
        err = self.proc.stderr.read()
        self.proc.stderr.close()
        termios.tcflow(self.slave, termios.TCOON)
        self.read_available()
        self.stty_after = stty_g(self.slave)
        restored = termios.tcgetattr(self.slave) == self.before and self.stty_after == self.stty_before
        os.close(self.slave)
        os.close(self.master)
        return status, restored, not left, err


def read_all_in_background(source):
    """Reads a pipe's descriptor, or a FIFO by its path, to its end in a thread; returns a function
    to call once the writer has ended, which returns the bytes. The FIFO is opened at once (without
    waiting), so that a writer opening it finds its reader."""
    import threading
    fifo = isinstance(source, str)
    fd = os.open(source, os.O_RDONLY | os.O_NONBLOCK) if fifo else source
    got, ended = [], threading.Event()

    def read():
        chunks = []
        while True:
            select.select([fd], [], [], 0.05)
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                continue
            if chunk:
                chunks.append(chunk)
            elif not fifo or ended.is_set():  # a FIFO reads as ended while no writer has it open
                break
            else:
                time.sleep(0.01)
        os.close(fd)
        got.append(b"".join(chunks))

    thread = threading.Thread(target=read, daemon=True)
    thread.start()

    def wait():
        ended.set()
        thread.join(30)
        return got[0] if got else b""
    return wait


def wait_for_raw(fd, raw, timeout=5):
    """Waits until the terminal's echo is off (raw) or on; whether it came."""
    end = time.time() + timeout
    while time.time() < end:
        if (not termios.tcgetattr(fd)[3] & termios.ECHO) == raw:
            return True
        time.sleep(0.02)
    return False


def cells_drawn(data):
    """The cells a terminal's output writes a character into, up to the first cell written twice
    (so, for frames sent one after another, at least the first frame's cells): cursor positions
    (CUP, CUF, CUB, CHA, VPA), carriage returns and line feeds followed; colours and other
    sequences skipped."""
    drawn, row, col, i = set(), 1, 1, 0
    text = data.decode("utf-8", "replace")
    while i < len(text):
        c = text[i]
        if c == "\033" and i + 1 < len(text) and text[i + 1] == "[":
            m = re.match(r"\033\[([0-9;?]*)([@-~])", text[i:])
            if not m:
                break
            args = [int(a) if a.isdigit() else 0 for a in m.group(1).split(";")]
            n = args[0] or 1
            final = m.group(2)
            if final in "Hf":
                row, col = args[0] or 1, (args[1] if len(args) > 1 else 0) or 1
            elif final == "C":
                col += n
            elif final == "D":
                col = max(1, col - n)
            elif final == "G":
                col = n
            elif final == "d":
                row = n
            i += m.end()
            continue
        if c == "\r":
            col = 1
        elif c == "\n":
            row += 1
        elif c >= " ":
            if (row, col) in drawn:
                break
            drawn.add((row, col))
            col += 1
        i += 1
    return drawn


def destroy_x_window(display, window):
    """XDestroyWindow from another client, as a window manager's kill or `xdotool windowclose`."""
    import ctypes
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = xlib.XOpenDisplay(display.encode())
    assert d, "cannot open the X display " + display
    xlib.XDestroyWindow(d, window)
    xlib.XSync(d, 0)
    xlib.XCloseDisplay(d)


def output_summary(path, data):
    name = os.path.basename(path)
    return "%s none" % name if data is None else "%s %d B" % (name, len(data))


class FaultTest(unittest.TestCase):
    def check(self, fault, phase, run, want, read=True, timeout=30, outputs=None):
        """Ends `run`, records its row and checks the status, the terminal, what is left and the
        outputs: {path: None (no file), an int (its size), bytes (its bytes) or a function that
        takes them and returns what is wrong, or None}."""
        status, restored, gone, err = run.finish(timeout=timeout, read=read)
        found = {}
        for path in outputs or {}:
            try:
                with open(path, "rb") as f:
                    found[path] = f.read()
            except FileNotFoundError:
                found[path] = None
        results.append((fault, phase, status_text(status), "yes" if restored else "NO",
                        "yes" if gone else "NO",
                        ", ".join(output_summary(p, d) for p, d in found.items()) or "-"))
        where = "%s, %s: stderr %r" % (fault, phase, err[-400:])
        self.assertIsNotNone(status, "the program did not end; " + where)
        self.assertEqual(status_text(status), status_text(want), where)
        self.assertTrue(restored, "the terminal was left changed (stty -g %s, then %s); %s"
                        % (run.stty_before.decode(), run.stty_after.decode(), where))
        self.assertTrue(gone, "something of the program is still running; " + where)
        for path, expected in (outputs or {}).items():
            data = found[path]
            if expected is None:
                self.assertIsNone(data, "%s was left behind; %s" % (path, where))
                continue
            self.assertIsNotNone(data, "no %s; %s" % (path, where))
            if isinstance(expected, int):
                self.assertEqual(len(data), expected, "%s; %s" % (path, where))
            elif isinstance(expected, bytes):
                self.assertEqual(data, expected, "%s; %s" % (path, where))
            else:
                self.assertIsNone(expected(data), "%s; %s" % (path, where))
        return err

    def refresh_kept(self, err, rss_kb=None):
        """The stats line of a run that must keep its refresh: its figures go into the row's phase,
        and the rate and the worst interval are checked (a sanitizer build runs at its own speed,
        so there they are only shown); the memory, if given, is checked too."""
        m = re.search(rb"refresh ([0-9.]+) Hz, worst interval ([0-9.]+) ms", err)
        self.assertIsNotNone(m, err)
        figures = "show, %s Hz, worst %s ms" % (m.group(1).decode(), m.group(2).decode())
        if rss_kb is not None:
            figures += ", RSS %d kB" % rss_kb
            self.assertLess(rss_kb, rss_limit_kb(), "RSS %d kB" % rss_kb)
        results[-1] = results[-1][:1] + (figures,) + results[-1][2:]
        if not SANITIZED:
            self.assertGreater(float(m.group(1)), 60.0)
            self.assertLess(float(m.group(2)), 500.0)

    def lonely_scroller(self, tmp):
        """A copy of the program in a folder of its own, so that no font lies beside it."""
        os.chmod(tmp, 0o755)
        lonely = os.path.join(tmp, "scroller")
        shutil.copyfile(SCROLLER, lonely)
        os.chmod(lonely, 0o755)
        return lonely

    def test_signals_in_every_phase(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name, phase="prompt"):
                run = Run()
                run.read_until(PROMPT)
                run.proc.send_signal(sig)
                self.check(sig.name, "prompt", run, -sig)
                self.assertNotIn(FAREWELL, run.output)

            with self.subTest(signal=sig.name, phase="show"), tempfile.TemporaryDirectory() as tmp:
                dump = os.path.join(tmp, "show.dump")
                run = Run(INTRO_DUMP=dump)
                run.show_running()
                run.proc.send_signal(sig)
                # Written on the way out of mode 13h: the signal came during the show.
                self.check(sig.name, "show", run, -sig, outputs={dump: DUMP_BYTES})
                self.assertNotIn(FAREWELL, run.output)

            with self.subTest(signal=sig.name, phase="farewell"):
                # Output to the terminal is stopped (as Ctrl-S would stop it, were IXON on), so the
                # program blocks writing the farewell's first bytes; the signal comes then.
                run = Run()
                run.show_running()
                termios.tcflow(run.slave, termios.TCOOFF)
                run.type(b"q")
                end = time.time() + 20
                while blocked_writing_stdout(run.proc.pid) is False and time.time() < end:
                    time.sleep(0.02)
                if blocked_writing_stdout(run.proc.pid) is None:
                    time.sleep(1)  # no way to see the write: give it time to get there
                self.assertIsNot(blocked_writing_stdout(run.proc.pid), False,
                                 "the program does not block on the stopped terminal")
                run.proc.send_signal(sig)
                self.check(sig.name, "farewell", run, -sig, read=False, timeout=10)
                self.assertNotIn(FAREWELL, run.output)

    def test_stdin_at_its_end(self):
        with open(os.devnull, "rb") as null:
            run = Run(stdin=null)
            err = self.check("stdin from /dev/null", "prompt", run, 3)
        self.assertIn(b"stdin", err)

        r, w = os.pipe()
        run = Run(stdin=r)
        os.close(r)
        run.read_until(PROMPT)
        os.write(w, b"\r")
        time.sleep(0.5)
        self.assertIsNone(run.proc.poll(), "the show did not start")
        os.close(w)
        err = self.check("stdin from a pipe that closes", "show", run, 3)
        self.assertIn(b"stdin", err)

    def test_job_control(self):
        """A stop signal at the prompt and during the show leaves the terminal as the program found
        it; after SIGCONT it is raw again and the show's screen is drawn whole."""
        for display in ("headless", "terminal"):
            with self.subTest(display=display):
                run = Run(job=True, INTRO_DISPLAY=display, INTRO_TERMINAL="blocks")
                fcntl.ioctl(run.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
                run.read_until(PROMPT)
                self.assertTrue(wait_for_raw(run.slave, True), "not raw at the prompt")
                for phase in ("prompt", "show"):
                    if phase == "show":
                        run.type(b"\r")
                        end = time.time() + 0.5
                        while time.time() < end:  # read as a terminal does, so no frame waits
                            run.read_available(0.02)
                    run.proc.send_signal(signal.SIGTSTP)
                    wait_for_state(run.proc.pid, "T", run=run)
                    run.read_available()
                    self.assertEqual(stty_g(run.slave), run.stty_before,
                                     "stopped at the %s with the terminal changed" % phase)
                    if display == "terminal" and phase == "show":
                        shown = run.output[run.output.rfind(SCREEN_ENTER):]
                        self.assertIn(SCREEN_LEAVE, shown, "the show's screen stayed up")
                    mark = len(run.output)
                    run.proc.send_signal(signal.SIGCONT)
                    self.assertTrue(wait_for_raw(run.slave, True),
                                    "not raw again after SIGCONT at the %s" % phase)
                    if display == "terminal" and phase == "show":
                        # 80 x 24 cells hold a 64 x 48 picture: 64 x 24 cells, every one redrawn.
                        drawn, end = set(), time.time() + 5
                        while len(drawn) < 64 * 24 and time.time() < end:
                            run.read_available(0.1)
                            after = run.output[mark:]
                            if SCREEN_ENTER in after:
                                drawn = cells_drawn(after[after.find(SCREEN_ENTER):])
                        self.assertIn(SCREEN_ENTER, run.output[mark:], "the show's screen did not come back")
                        self.assertGreaterEqual(len(drawn), 64 * 24, "the frame was not sent whole")
                run.type(b"q")
                self.check("SIGTSTP, SIGCONT (%s)" % display, "prompt, show", run, 0)
                self.assertIn(FAREWELL, run.output)

    def test_a_stop_while_the_terminal_takes_no_output(self):
        """SIGTSTP while the terminal's output is stopped (Ctrl-S), with the show drawn on it: the
        restore waits for the terminal no longer than the ways out do, the program stops with the
        terminal's modes as it found them, and after SIGCONT and the output going on a key ends
        the show."""
        run = Run(job=True, INTRO_DISPLAY="terminal", INTRO_TERMINAL="blocks")
        fcntl.ioctl(run.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        run.read_until(PROMPT)
        run.type(b"\r")
        end = time.time() + 0.5
        while time.time() < end:
            run.read_available(0.02)
        termios.tcflow(run.slave, termios.TCOOFF)
        time.sleep(0.3)
        start = time.time()
        run.proc.send_signal(signal.SIGTSTP)
        wait_for_state(run.proc.pid, "T", timeout=GRACE_SECONDS + 5)
        took = time.time() - start
        self.assertEqual(stty_g(run.slave), run.stty_before, "stopped with the terminal changed")
        termios.tcflow(run.slave, termios.TCOON)
        run.proc.send_signal(signal.SIGCONT)
        self.assertTrue(wait_for_raw(run.slave, True), "not raw again after SIGCONT")
        end = time.time() + 0.5
        while time.time() < end:
            run.read_available(0.02)
        run.type(b"q")
        self.check("SIGTSTP, terminal output stopped", "show, stopped in %.1f s" % took, run, 0)
        self.assertIn(FAREWELL, run.output)
        self.assertLess(took, GRACE_SECONDS + 2)

    def test_the_terminal_display_on_a_socket_that_is_not_read(self):
        """stdout a socket whose reader stops after a second: the terminal display never waits
        for it (frames are dropped), the show keeps its refresh, and once the reader goes on the
        farewell arrives."""
        import socket
        ours, theirs = socket.socketpair()
        run = Run(stdout=theirs.fileno(), INTRO_DISPLAY="terminal", INTRO_TERMINAL="blocks",
                  INTRO_STATS="1")
        theirs.close()
        ours.setblocking(False)
        got = b""

        def read_for(seconds):
            nonlocal got
            end = time.time() + seconds
            while time.time() < end:
                select.select([ours], [], [], 0.05)
                try:
                    got += ours.recv(1 << 16)
                except BlockingIOError:
                    pass

        read_for(1)
        run.type(b"\r")
        read_for(1)
        time.sleep(3)  # nobody reads
        run.type(b"q")
        time.sleep(1)
        read_for(2)
        err = self.check("terminal display, stdout a socket not read", "show", run, 0)
        ours.close()
        self.assertIn(FAREWELL, got)
        self.refresh_kept(err)

    def test_pictures_on_a_huge_terminal(self):
        """sixel and kitty pictures on a terminal of 9,999 x 9,999 cells that answers a cell of
        999 x 999 pixels, and kitty while the terminal is resized every 50 ms: the image sent stays
        bounded, memory under 64 MB, the refresh kept, and a key ends the show."""
        huge = struct.pack("HHHH", 9999, 9999, 0, 0)
        for fault, drawing, answer, resizing in (
                ("sixel, 9999 x 9999 cells of 999 x 999 px", "sixel",
                 b"\033[6;999;999t\033[?62;4c", False),
                ("kitty, 9999 x 9999 cells of 999 x 999 px", "kitty",
                 b"\033_Gi=31;OK\033\\\033[6;999;999t\033[?62c", False),
                ("kitty, resized every 50 ms", "kitty", b"\033_Gi=31;OK\033\\\033[?62c", True)):
            with self.subTest(fault):
                run = Run(INTRO_DISPLAY="terminal", INTRO_TERMINAL=drawing, INTRO_STATS="1")
                fcntl.ioctl(run.slave, termios.TIOCSWINSZ, huge)
                run.read_until(PROMPT)
                run.type(b"\r")
                run.read_until(b"\033[c", timeout=10)  # the display asks what the terminal is
                run.type(answer)
                rss_kb, end, n = 0, time.time() + 3, 0
                while time.time() < end:
                    run.read_available(0.05)
                    if resizing:
                        n += 1
                        size = (9999, 9999) if n % 2 else (50, 160)
                        fcntl.ioctl(run.slave, termios.TIOCSWINSZ, struct.pack("HHHH", *size, 0, 0))
                    with open("/proc/%d/status" % run.proc.pid) as f:
                        rss_kb = max(rss_kb, int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)))
                start = time.time()
                run.type(b"q")
                err = self.check(fault, "show", run, 0)
                self.refresh_kept(err, rss_kb)
                self.assertLess(time.time() - start, 5, "the key was acted on late")

    def test_a_broken_console_pipe(self):
        """SIGPIPE ends the program through the tidy way out, then it dies of SIGPIPE."""
        r, w = os.pipe()
        os.close(r)  # as `scroller | head -c 0`
        run = Run(stdout=w)
        os.close(w)
        self.check("SIGPIPE, stdout a closed pipe", "prompt", run, -signal.SIGPIPE)

        with tempfile.TemporaryDirectory() as tmp:
            gif, png, dump = (os.path.join(tmp, n) for n in ("show.gif", "last.png", "show.dump"))
            r, w = os.pipe()
            run = Run(stdout=w, INTRO_RECORD=gif, INTRO_SCREENSHOT=png, INTRO_DUMP=dump,
                      INTRO_STATS="1")
            os.close(w)
            got = b""
            while PROMPT not in got:
                chunk = os.read(r, 65536)
                self.assertTrue(chunk, "no prompt on the pipe")
                got += chunk
            run.type(b"\r")
            time.sleep(0.5)
            os.close(r)  # the reader goes, as head does after its bytes
            run.type(b"q")  # the farewell goes into the broken pipe
            err = self.check("SIGPIPE at the farewell", "farewell", run, -signal.SIGPIPE, outputs={
                gif: lambda d: None if d[:6] == b"GIF89a" and d[-1:] == b";" else "not whole",
                png: lambda d: None if d[:8] == b"\x89PNG\r\n\x1a\n" else "not a PNG",
                dump: DUMP_BYTES})
            self.assertIn(b"frames presented", err)

    def test_an_output_pipe_whose_reader_leaves(self):
        """A recording or a dump into a FIFO whose reader goes away: that output's write error,
        one line, the show goes on to its end, exit status 4; only the console's own broken pipe
        ends the program as SIGPIPE does."""
        with tempfile.TemporaryDirectory() as tmp:
            for var, keys in (("INTRO_RECORD", "enter@0 x@3000"), ("INTRO_DUMP", "enter@0 x@20")):
                with self.subTest(var=var):
                    fifo = os.path.join(tmp, var.lower() + ".fifo")
                    os.mkfifo(fifo)
                    # As `head -c 1000 FIFO`: a reader that takes a little and goes.
                    reader = subprocess.Popen(["head", "-c", "1000", fifo],
                                              stdout=subprocess.DEVNULL)
                    time.sleep(0.2)
                    run = Run(**{var: fifo, "INTRO_CLOCK": "virtual", "INTRO_KEYS": keys})
                    err = self.check(var + " a FIFO whose reader leaves", "end", run, 4,
                                     timeout=60)
                    reader.wait(timeout=10)
                    self.assertIn(var.encode() + b": cannot write " + fifo.encode() +
                                  b": Broken pipe", err)
                    self.assertIn(FAREWELL, run.output)

    def test_a_flood_of_mouse_reports(self):
        """30,000 SGR mouse reports a second on the terminal while the show runs: the program keeps
        its refresh and its memory, and a key still ends it."""
        run = Run(INTRO_DISPLAY="headless", INTRO_STATS="1")
        run.show_running()
        # What the terminal does not take now is lost, but whole reports at a time: a report cut
        # short would be keys of its own, and a key ends the show.
        report = b"\033[<35;10;10M"
        burst = report * 300
        end = time.time() + 3
        while time.time() < end:
            self.write_whole(run, burst, report)
            run.read_available(0)
            time.sleep(0.01)
        self.assertIsNone(run.proc.poll(), "the show ended during the flood")
        with open("/proc/%d/status" % run.proc.pid) as f:
            rss_kb = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        run.type(b"\033[Aq")  # a whole key sequence, then a key
        err = self.check("30,000 mouse reports a second", "show", run, 0)
        self.refresh_kept(err, rss_kb)

    def write_whole(self, run, burst, unit):
        """Writes what the terminal takes of `burst` now, never a cut `unit`: the rest of a cut one
        follows at once, as a terminal sends a report in one piece."""
        os.set_blocking(run.master, False)
        try:
            cut = os.write(run.master, burst) % len(unit)
        except BlockingIOError:
            cut = 0
        os.set_blocking(run.master, True)
        if cut:
            os.write(run.master, unit[cut:])

    def test_a_flood_of_answers_to_the_displays_query(self):
        """`CSI 6;20;10 t` by the hundred thousand while the terminal display asks its question:
        the flood is bounded (past a few answers only the one that ends the question is kept),
        none of it becomes keys, and a key still ends the show."""
        run = Run(INTRO_DISPLAY="terminal")
        run.read_until(PROMPT)
        run.type(b"\r")
        run.read_until(b"\033_G")
        answer = b"\033[6;20;10t"
        end = time.time() + 0.5
        while time.time() < end:
            self.write_whole(run, answer * 300, answer)
            run.read_available(0)
        run.type(b"\033[?62;22c")
        run.read_available(1)
        self.assertIsNone(run.proc.poll(), "the show ended: an answer was taken for keys")
        with open("/proc/%d/status" % run.proc.pid) as f:
            peak_kb = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
        run.type(b"q")
        self.check("a flood of answers to the query", "show", run, 0)
        results[-1] = results[-1][:1] + ("show, peak RSS %d kB" % peak_kb,) + results[-1][2:]
        if not SANITIZED:
            self.assertLess(peak_kb, 20 * 1024, "peak RSS %d kB" % peak_kb)

    def test_an_endless_escape_sequence_on_stdin(self):
        """`printf '\\r\\033['` and then 20 MB of "1" on stdin: the sequence is given up once it
        is longer than any real one, the first "1" is a key that ends the show, and the memory
        stays flat."""
        proc = subprocess.Popen([SCROLLER], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=environment(INTRO_DISPLAY="headless"))

        def feed():
            try:
                proc.stdin.write(b"\r\033[")
                for _ in range(20):
                    proc.stdin.write(b"1" * (1 << 20))
                proc.stdin.close()
            except (BrokenPipeError, ValueError):
                pass

        import threading
        writer = threading.Thread(target=feed, daemon=True)
        writer.start()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        err = proc.stderr.read()
        writer.join(timeout=10)
        rss_kb = usage.ru_maxrss
        results.append(("an endless CSI sequence on stdin", "show, RSS %d kB" % rss_kb,
                        status_text(proc.returncode), "-", "yes", "-"))
        self.assertEqual(proc.returncode, 0, err)
        self.assertLess(rss_kb, rss_limit_kb(), "RSS %d kB" % rss_kb)

    def test_signals_while_the_way_out_is_blocked(self):
        """The terminal's output stopped, or a pipe nobody reads, while the terminal display is
        up: the first signal ends the program within the grace time, a second one at once."""
        for fault, second in (("terminal output stopped", None),
                              ("terminal output stopped, a second signal", signal.SIGINT),
                              ("a pipe nobody reads", None)):
            with self.subTest(fault):
                r = w = None
                if fault.startswith("a pipe"):
                    r, w = os.pipe()
                run = Run(stdout=w, INTRO_DISPLAY="terminal", INTRO_TERMINAL="blocks")
                if w is not None:
                    os.close(w)
                run.read_until(PROMPT) if w is None else time.sleep(0.5)
                run.type(b"\r")
                time.sleep(0.5)
                if w is None:
                    termios.tcflow(run.slave, termios.TCOOFF)
                time.sleep(1)  # the frames fill what the terminal or the pipe holds
                start = time.time()
                run.proc.send_signal(signal.SIGTERM)
                if second:
                    time.sleep(0.2)
                    run.proc.send_signal(second)
                self.check("SIGTERM, " + fault, "show", run, -signal.SIGTERM, read=False, timeout=15)
                took = time.time() - start
                results[-1] = results[-1][:1] + ("show, ended in %.1f s" % took,) + results[-1][2:]
                self.assertLess(took, 1.5 if second else GRACE_SECONDS + 2, "took %.1f s" % took)
                if r is not None:
                    os.close(r)

    def test_signals_while_the_x_server_is_stopped(self):
        if shutil.which("Xvfb") is None:
            results.append(("SIGINT, X server stopped", "show", "skipped", "-", "-", "-"))
            self.skipTest("no Xvfb")
        for fault, second in (("SIGINT, X server stopped", None),
                              ("SIGINT then SIGTERM, X server stopped", signal.SIGTERM)):
            with self.subTest(fault), tempfile.TemporaryDirectory() as tmp:
                xvfb, display = start_xvfb()
                try:
                    dump = os.path.join(tmp, "show.dump")
                    run = Run(env=environment(INTRO_DISPLAY="window", DISPLAY=display,
                                              SDL_RENDER_DRIVER="software", INTRO_DUMP=dump,
                                              SDL_FRAMEBUFFER_ACCELERATION="0"))
                    run.show_running()
                    time.sleep(0.5)
                    xvfb.send_signal(signal.SIGSTOP)
                    time.sleep(0.5)
                    start = time.time()
                    run.proc.send_signal(signal.SIGINT)
                    if second:
                        time.sleep(0.2)
                        run.proc.send_signal(second)
                    # Cut short, the run leaves no half-written dump under the name.
                    err = self.check(fault, "show", run, -signal.SIGINT, timeout=15,
                                     outputs={dump: None})
                    took = time.time() - start
                    why = (b"a second signal ended the way out" if second
                           else b"the way out took longer than 5 seconds")
                    self.assertIn(dump.encode() + b" is not written: " + why, err)
                    results[-1] = results[-1][:1] + ("show, ended in %.1f s" % took,) + results[-1][2:]
                    self.assertLess(took, 1.5 if second else GRACE_SECONDS + 2, "took %.1f s" % took)
                    self.assertEqual(os.listdir(tmp), [], "a temporary file was left")
                finally:
                    xvfb.send_signal(signal.SIGCONT)
                    xvfb.kill()
                    xvfb.wait()

    def test_a_window_destroyed_by_another_program(self):
        if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
            results.append(("window destroyed by another program", "show", "skipped", "-", "-", "-"))
            self.skipTest("no Xvfb or xdotool")
        xvfb, display = start_xvfb()
        try:
            run = Run(env=environment(INTRO_DISPLAY="window", DISPLAY=display,
                                      SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0"))
            run.show_running()
            ids = b""
            for _ in range(50):
                ids = subprocess.run(["xdotool", "search", "--name", "quorvel"], capture_output=True,
                                     env=helper_environment(DISPLAY=display)).stdout.split()
                if ids:
                    break
                time.sleep(0.1)
            self.assertTrue(ids, "no window named quorvel")
            destroy_x_window(display, int(ids[0]))
            err = self.check("window destroyed by another program", "show", run, 0)
            self.assertIn(FAREWELL, run.output)
            self.assertIn(b"destroyed by another program", err)
            self.assertNotIn(b"X Error", err)
        finally:
            xvfb.kill()
            xvfb.wait()

    def test_no_display_for_a_window_asked_for(self):
        env = environment(INTRO_DISPLAY="window")
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(var, None)
        run = Run(env=env)
        err = self.check("INTRO_DISPLAY=window, no display", "start", run, 2, timeout=10)
        self.assertIn(b"INTRO_DISPLAY=window", err)
        self.assertEqual(run.output, b"")

    def test_output_files_that_cannot_be_written(self):
        with tempfile.TemporaryDirectory() as tmp:
            for fault, var, path in (
                    ("INTRO_DUMP in no folder", "INTRO_DUMP", "/nonexistent/folder/show.dump"),
                    ("INTRO_DUMP a folder", "INTRO_DUMP", tmp),
                    ("INTRO_RECORD in no folder", "INTRO_RECORD", "/nonexistent/folder/show.gif")):
                with self.subTest(fault):
                    run = Run(**{var: path, "INTRO_CLOCK": "virtual", "INTRO_KEYS": "enter@0 x@5"})
                    err = self.check(fault, "start", run, 2, timeout=10)
                    self.assertIn(var.encode(), err)
                    self.assertIn(path.encode(), err)
                    self.assertEqual(run.output, b"")

    def test_closed_standard_streams(self):
        """Each closed descriptor of 0, 1 and 2 is /dev/null to the program, so that nothing it
        opens takes its place and receives the console's text."""
        def no_text(data):
            for text in (PROMPT, FAREWELL, b"frames presented"):
                if text in data:
                    return "holds %r" % text
            return None

        def whole_gif(data):
            return no_text(data) or (None if data[:6] == b"GIF89a" and data[-1:] == b";"
                                     else "not a whole GIF: %r ... %r" % (data[:6], data[-4:]))

        def whole_dump(data):
            return no_text(data) or (None if len(data) == DUMP_BYTES else "%d bytes" % len(data))

        for fault, closing, want in (("stdout closed", ">&-", 0), ("stderr closed", "2>&-", 0),
                                     ("stdout and stderr closed", ">&- 2>&-", 0),
                                     ("stdin closed", "<&-", 3)):
            with self.subTest(fault), tempfile.TemporaryDirectory() as tmp:
                dump, gif = os.path.join(tmp, "show.dump"), os.path.join(tmp, "show.gif")
                keys = {} if want == 3 else {"INTRO_KEYS": "enter@0 x@20"}
                run = Run(argv=["sh", "-c", 'exec "$0" ' + closing, SCROLLER], INTRO_CLOCK="virtual",
                          INTRO_DUMP=dump, INTRO_RECORD=gif, INTRO_STATS="1", **keys)
                if want == 3:  # stdin at its end at the prompt: never in mode 13h, no dump
                    self.check(fault, "prompt", run, want, outputs={dump: None, gif: whole_gif})
                else:
                    self.check(fault, "show", run, want, outputs={dump: whole_dump, gif: whole_gif})

    def test_closed_stdout_with_a_window(self):
        """With stdout closed the X connection must not become descriptor 1: the greeting would go
        down the socket and the program hang."""
        if shutil.which("Xvfb") is None:
            results.append(("stdout closed, window", "show", "skipped", "-", "-", "-"))
            self.skipTest("no Xvfb")
        xvfb, display = start_xvfb()
        try:
            env = environment(INTRO_DISPLAY="window", DISPLAY=display, SDL_RENDER_DRIVER="software",
                              SDL_FRAMEBUFFER_ACCELERATION="0", INTRO_CLOCK="virtual",
                              INTRO_KEYS="enter@0 x@30")
            run = Run(argv=["sh", "-c", 'exec "$0" >&-', SCROLLER], env=env)
            self.check("stdout closed, window", "show", run, 0, timeout=60)
        finally:
            xvfb.kill()
            xvfb.wait()

    def test_a_window_with_no_session_bus_launches_none(self):
        """With no session bus named (CI, ssh, a cron job) SDL's start would have libdbus launch one
        for the X display (dbus-launch --autolaunch): a daemon in a session of its own, which
        outlives the program for as long as the display lives. After the run, no process but the
        X server has the display in its environment."""
        self.assertIsNotNone(shutil.which("dbus-launch"),
                             "no dbus-launch, which scripts/setup.sh --tests installs (dbus-x11)")
        xvfb, display = start_xvfb()
        try:
            env = environment(INTRO_DISPLAY="window", DISPLAY=display, INTRO_CLOCK="virtual",
                              INTRO_KEYS="enter@0 x@30")
            env.pop("XDG_RUNTIME_DIR", None)
            run = Run(env=env)
            self.check("a window, no session bus", "show", run, 0, timeout=60)
            left = [" ".join(p) for p in processes_on_display(display, xvfb.pid)]
            self.assertEqual(left, [], "left running with the program's display")
        finally:
            xvfb.kill()
            xvfb.wait()

    def test_frame_numbers_at_the_limit(self):
        """A scripted key far in the future at the real clock: the program sleeps until then, and a
        frame whose time the clock cannot hold is a bad value."""
        for fault, frame in (("INTRO_KEYS enter@650000000", 650000000),
                             ("INTRO_KEYS at the last frame", LAST_FRAME)):
            with self.subTest(fault):
                run = Run(INTRO_KEYS="enter@%d" % frame)
                run.read_until(PROMPT)
                used = cpu_seconds(run.proc.pid)
                time.sleep(1.5)
                used = cpu_seconds(run.proc.pid) - used
                run.proc.send_signal(signal.SIGTERM)
                self.check(fault, "prompt", run, -signal.SIGTERM)
                self.assertLess(used, 0.3, "the program does not sleep while it waits: %.2f s of "
                                "CPU in 1.5 s" % used)
        for fault, keys, message in (
                ("INTRO_KEYS past the last frame", "enter@%d" % (LAST_FRAME + 1), b"past the last"),
                ("INTRO_KEYS 13-digit frame", "enter@1000000000000", b"past the last")):
            with self.subTest(fault):
                run = Run(INTRO_KEYS=keys)
                err = self.check(fault, "start", run, 2)
                self.assertIn(message, err)
                self.assertIn(b"0 to %d" % LAST_FRAME, err)
                self.assertEqual(run.output, b"")
        run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@0000000000005", INTRO_STATS="1")
        err = self.check("INTRO_KEYS 13-digit frame 5", "show", run, 0)
        self.assertIn(b"frames presented 5,", err)

    def test_messages_of_bad_values(self):
        """Bad values are refused whole and shown escaped; the stats line names its rate."""
        for fault, settings, shown in (
                ("INTRO_SCALE leading blank", {"INTRO_SCALE": " 2"}, b'INTRO_SCALE=" 2"'),
                ("INTRO_SCALE trailing blank", {"INTRO_SCALE": "2 "}, b'INTRO_SCALE="2 "'),
                ("INTRO_SCALE signed", {"INTRO_SCALE": "+2"}, b'INTRO_SCALE="+2"'),
                ("INTRO_DISPLAY control bytes", {"INTRO_DISPLAY": "\x1b[2J\x07x"},
                 b'INTRO_DISPLAY="\\x1B[2J\\x07x"'),
                ("INTRO_CLOCK invalid UTF-8", {"INTRO_CLOCK": b"r\xffe\xc3".decode("utf-8", "surrogateescape")},
                 b'INTRO_CLOCK="r\\xFFe\\xC3"'),
                ("INTRO_KEYS C1 control", {"INTRO_KEYS": "\u009b2J@5"}, b'"\\xC2\\x9B2J@5"')):
            with self.subTest(fault):
                env = environment(**settings)
                run = Run(env={k: v.encode("utf-8", "surrogateescape") if isinstance(v, str) else v
                               for k, v in env.items()})
                err = self.check(fault, "start", run, 2)
                self.assertIn(shown, err)
                self.assertFalse(set(err) & (set(range(32)) - {10}) or b"\x7f" in err
                                 or b"\xc2\x9b" in err, "a control byte reached stderr: %r" % err)
                self.assertEqual(run.output, b"")

        run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20", INTRO_STATS="1")
        err = self.check("INTRO_STATS at the virtual clock", "show", run, 0)
        self.assertRegex(err.decode(), r"frames presented 20, [0-9.]+ frames a second of real time,")
        self.assertNotIn(b"refresh", err)

    def test_outputs_that_fail_while_written(self):
        """A full device, or a file the system will not let grow: a message, exit status 4, and
        under the asked name what was there before (or nothing), with no temporary file left."""
        for var in ("INTRO_DUMP", "INTRO_RECORD", "INTRO_SCREENSHOT"):
            with self.subTest(var=var, where="/dev/full"):
                run = Run(**{var: "/dev/full", "INTRO_CLOCK": "virtual", "INTRO_KEYS": "enter@0 x@20"})
                err = self.check(var + " /dev/full", "end", run, 4)
                self.assertIn(var.encode() + b": cannot write /dev/full: No space left on device", err)
                self.assertIn(FAREWELL, run.output)
        self.other_outputs_written_when_one_fails()
        # A file size limit as `ulimit -f` sets it, SIGXFSZ at its default: the program ignores
        # the signal itself, so the write fails with EFBIG and the output takes its own way out.
        limit = lambda: (signal.signal(signal.SIGXFSZ, signal.SIG_DFL),
                         resource.setrlimit(resource.RLIMIT_FSIZE, (200, 200)))
        for var, name in (("INTRO_DUMP", "out"), ("INTRO_RECORD", "out"),
                          ("INTRO_RECORD", "out.mp4"), ("INTRO_RECORD", "out.mkv"),
                          ("INTRO_SCREENSHOT", "out.png")):
            with self.subTest(var=var, name=name, where="a file that cannot grow"), \
                    tempfile.TemporaryDirectory() as tmp:
                out = os.path.join(tmp, name)
                with open(out, "wb") as f:
                    f.write(b"what the user had")
                run = Run(preexec_fn=limit, **{var: out, "INTRO_CLOCK": "virtual",
                                               "INTRO_KEYS": "enter@0 x@20"})
                err = self.check("%s=%s past the file size limit (ulimit -f)" % (var, name),
                                 "end", run, 4, outputs={out: b"what the user had"})
                self.assertIn(var.encode() + b": cannot write " + out.encode() + b": File too large", err)
                self.assertEqual(os.listdir(tmp), [name], "a temporary file was left")

    def other_outputs_written_when_one_fails(self):
        """One output on a full device: it is said on stderr and the run ends with 4, and each
        other output is still written whole under its name, with no temporary file left."""
        whole = {
            "INTRO_DUMP": ("show.dump", lambda d: None if len(d) == DUMP_BYTES else "%d bytes" % len(d)),
            "INTRO_SCREENSHOT": ("shot.png", lambda d: None if d[:8] == b"\x89PNG\r\n\x1a\n" else "no PNG"),
            "INTRO_RECORD_INPUT": ("keys.txt", lambda d: None if b"INTRO_KEYS=" in d else "no keys: %r" % d),
            "INTRO_RECORD": ("show.gif", lambda d: None if d[:6] == b"GIF89a" and d[-1:] == b";"
                             else "not a whole GIF"),
        }
        for failing in whole:
            with self.subTest(failing=failing, others="written"), tempfile.TemporaryDirectory() as tmp:
                paths = {var: os.path.join(tmp, name) for var, (name, _) in whole.items() if var != failing}
                run = Run(**{failing: "/dev/full"}, **paths, INTRO_CLOCK="virtual",
                          INTRO_KEYS="enter@0 x@20")
                err = self.check(failing + " /dev/full beside the others", "end", run, 4,
                                 outputs={path: whole[var][1] for var, path in paths.items()})
                self.assertIn(failing.encode() + b": cannot write /dev/full: No space left on device", err)
                self.assertEqual(sorted(os.listdir(tmp)), sorted(whole[v][0] for v in paths),
                                 "a temporary file was left")

    def test_outputs_into_pipes(self):
        """A dump into a pipe (/dev/stdout), a recording into a FIFO a process reads: written in
        order, whole; a FIFO that no process reads is refused at the start."""
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "show.dump")
            reference = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20", INTRO_DUMP=dump)
            self.check("INTRO_DUMP a file", "end", reference, 0, outputs={dump: DUMP_BYTES})
            with open(dump, "rb") as f:
                dump_bytes = f.read()

            r, w = os.pipe()
            run = Run(stdout=w, INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20",
                      INTRO_DUMP="/dev/stdout")
            os.close(w)
            piped = read_all_in_background(r)
            self.check("INTRO_DUMP=/dev/stdout into a pipe", "end", run, 0)
            out = piped()
            self.assertIn(FAREWELL, out)
            self.assertEqual(out[-DUMP_BYTES:], dump_bytes, "the pipe does not end with the dump")

            fifo = os.path.join(tmp, "show.fifo")
            os.mkfifo(fifo)
            reader = read_all_in_background(fifo)
            run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20", INTRO_RECORD=fifo)
            self.check("INTRO_RECORD a FIFO read", "end", run, 0)
            gif = reader()
            self.assertEqual((gif[:6], gif[-1:]), (b"GIF89a", b";"))

            # A reader that opens the FIFO and reads nothing: the dump (more than a pipe holds)
            # blocks the way out after the farewell, and a signal there still ends the program.
            reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            run = Run(INTRO_DUMP=fifo)
            run.show_running()
            run.type(b"q")
            run.read_until(FAREWELL)
            time.sleep(0.3)
            self.assertTrue(wait_for_raw(run.slave, False), "the terminal stays raw while it waits")
            start = time.time()
            run.proc.send_signal(signal.SIGTERM)
            self.check("SIGTERM, INTRO_DUMP a FIFO not read", "exit", run, -signal.SIGTERM,
                       timeout=15)
            took = time.time() - start
            results[-1] = results[-1][:1] + ("exit, ended in %.1f s" % took,) + results[-1][2:]
            self.assertLess(took, GRACE_SECONDS + 2)
            os.close(reader)

            for var in ("INTRO_DUMP", "INTRO_RECORD", "INTRO_SCREENSHOT"):
                with self.subTest(var=var):
                    run = Run(**{var: fifo, "INTRO_CLOCK": "virtual", "INTRO_KEYS": "enter@0 x@20"})
                    err = self.check(var + " a FIFO nobody reads", "start", run, 2, timeout=10)
                    self.assertIn(var.encode() + b": cannot write " + fifo.encode(), err)
                    self.assertIn(b"no process reads", err)
                    self.assertEqual(run.output, b"")

    def test_two_outputs_on_one_file(self):
        """Two outputs naming one file, or an output naming the font the program reads, are bad
        values: exit 2 before anything is written under any name."""
        with tempfile.TemporaryDirectory() as tmp:
            argv = [self.lonely_scroller(tmp)]
            font = os.path.join(tmp, "quorvel.dat")
            shutil.copyfile(os.path.join(os.path.dirname(SCROLLER), "quorvel.dat"), font)
            with open(font, "rb") as f:
                font_bytes = f.read()
            shot = os.path.join(tmp, "shot.png")
            with open(shot, "wb") as f:
                f.write(b"an old picture")
            os.link(shot, os.path.join(tmp, "other-name.png"))
            os.symlink("target.gif", os.path.join(tmp, "link.gif"))  # to a file not yet there
            keys = {"INTRO_CLOCK": "virtual", "INTRO_KEYS": "enter@0 x@20"}
            for fault, settings in (
                    ("INTRO_DUMP and INTRO_RECORD one path", {"INTRO_DUMP": "x", "INTRO_RECORD": "x"}),
                    ("INTRO_RECORD and INTRO_SCREENSHOT ./x and x",
                     {"INTRO_RECORD": "./x", "INTRO_SCREENSHOT": "x"}),
                    ("INTRO_DUMP and INTRO_SCREENSHOT hard links",
                     {"INTRO_DUMP": "other-name.png", "INTRO_SCREENSHOT": "shot.png"}),
                    ("INTRO_RECORD a file, INTRO_DUMP a dangling link to it",
                     {"INTRO_RECORD": "target.gif", "INTRO_DUMP": "link.gif"})):
                with self.subTest(fault):
                    run = Run(argv=argv, cwd=tmp, **settings, **keys)
                    err = self.check(fault, "start", run, 2, outputs={
                        os.path.join(tmp, "x"): None, shot: b"an old picture"})
                    self.assertIn(b"name one file", err)
                    self.assertEqual(run.output, b"")
            run = Run(argv=argv, cwd=tmp, INTRO_DUMP="quorvel.dat", **keys)
            err = self.check("INTRO_DUMP=quorvel.dat, the font", "font load", run, 2,
                             outputs={font: font_bytes})
            self.assertIn(b"INTRO_DUMP names ./quorvel.dat, a file the program reads", err)
            self.assertNotIn(FAREWELL, run.output)
            replay = os.path.join(tmp, "rec.txt")
            recorded = b"INTRO_KEYS=enter@0 x@20\nINTRO_MOUSE=\n"
            with open(replay, "wb") as f:
                f.write(recorded)
            for var in ("INTRO_DUMP", "INTRO_SCREENSHOT", "INTRO_RECORD", "INTRO_RECORD_INPUT"):
                with self.subTest(var):
                    run = Run(argv=argv, cwd=tmp, INTRO_CLOCK="virtual", INTRO_REPLAY="rec.txt",
                              **{var: "./rec.txt"})
                    err = self.check(var + " names the INTRO_REPLAY file", "start", run, 2,
                                     outputs={replay: recorded})
                    self.assertIn(b"the file INTRO_REPLAY reads", err)
                    self.assertEqual(run.output, b"")
            os.remove(replay)
            self.assertEqual(sorted(os.listdir(tmp)), ["link.gif", "other-name.png", "quorvel.dat",
                                                       "scroller", "shot.png"])

    def test_outputs_through_dangling_links(self):
        """An output named by a symbolic link whose target does not exist yet is written as that
        target, and the link stays; a target that cannot be written is a bad value, the link
        untouched."""
        with tempfile.TemporaryDirectory() as tmp:
            link, target = os.path.join(tmp, "link.dump"), os.path.join(tmp, "target.dump")
            os.symlink("target.dump", link)
            run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20", INTRO_DUMP=link)
            self.check("INTRO_DUMP a dangling link", "end", run, 0, outputs={target: DUMP_BYTES})
            self.assertTrue(os.path.islink(link), "the link was replaced")
            self.assertEqual(os.readlink(link), "target.dump")
            # A chain of two links, the last dangling, into a folder of its own.
            os.mkdir(os.path.join(tmp, "sub"))
            os.symlink("sub/middle.png", os.path.join(tmp, "first.png"))
            os.symlink("../shot.png", os.path.join(tmp, "sub", "middle.png"))
            run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20",
                      INTRO_SCREENSHOT=os.path.join(tmp, "first.png"))
            self.check("INTRO_SCREENSHOT a chain of links, the last dangling", "end", run, 0,
                       outputs={os.path.join(tmp, "shot.png"):
                                lambda d: None if d[:4] == b"\x89PNG" else "not a PNG"})
            self.assertTrue(os.path.islink(os.path.join(tmp, "first.png")))
            nowhere = os.path.join(tmp, "nowhere.dump")
            os.symlink("/nonexistent-folder/x.dump", nowhere)
            run = Run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@20", INTRO_DUMP=nowhere)
            err = self.check("INTRO_DUMP a link into no folder", "start", run, 2)
            self.assertIn(b"INTRO_DUMP: cannot write " + nowhere.encode(), err)
            self.assertEqual(os.readlink(nowhere), "/nonexistent-folder/x.dump")
            if PICCONV:
                png = os.path.join(tmp, "shot.png")
                bad = os.path.join(tmp, "bad.pic")
                os.symlink("/nonexistent-folder/x.pic", bad)
                r = subprocess.run([PICCONV, "topic", png, bad], capture_output=True)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(bad.encode() + b": cannot write", r.stderr)
                self.assertEqual(os.readlink(bad), "/nonexistent-folder/x.pic")
                good = os.path.join(tmp, "good.pic")
                os.symlink("made.pic", good)
                r = subprocess.run([PICCONV, "topic", png, good], capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(os.path.islink(good))
                self.assertEqual(os.path.getsize(os.path.join(tmp, "made.pic")), 64800)

    def test_picconv_leaves_what_it_could_not_write(self):
        """A write that fails leaves OUT as it was: a device node, a file the user had."""
        picconv = os.environ.get("PICCONV")
        if not picconv:
            results.append(("picconv into /dev/full", "write", "skipped", "-", "-", "-"))
            self.skipTest("picconv is not built")
        with tempfile.TemporaryDirectory() as tmp:
            pic, png = os.path.join(tmp, "in.pic"), os.path.join(tmp, "in.png")
            with open(pic, "wb") as f:
                f.write(bytes(32) + bytes(range(256)) * 3 + bytes(i % 256 for i in range(64000)))
            self.check("picconv topng", "write", Run(argv=[picconv, "topng", pic, png]), 0)
            for fault, argv in (("picconv topic into /dev/full", [picconv, "topic", png, "/dev/full"]),
                                ("picconv topng into /dev/full", [picconv, "topng", pic, "/dev/full"])):
                with self.subTest(fault):
                    err = self.check(fault, "write", Run(argv=argv), 1)
                    self.assertIn(b"/dev/full: cannot write", err)
                    self.assertIn(b"No space left on device", err)
                    self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode), "/dev/full is gone")
            self.assertEqual(sorted(os.listdir(tmp)), ["in.pic", "in.png"])

    def test_presentation_slower_than_the_refresh(self):
        """INTRO_SCALE=16 on a screen big enough for it: presenting a frame takes longer than a
        refresh, so the presenter skips retraces and the show keeps its pace; on a smaller screen
        the window is no bigger than the screen."""
        if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
            results.append(("slow presentation", "show", "skipped", "-", "-", "-"))
            self.skipTest("no Xvfb or xdotool")
        window = dict(INTRO_DISPLAY="window", INTRO_SCALE="16", INTRO_STATS="1",
                      SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
        for screen, passes in (("5120x3840", 140), ("1280x1024", 140)):
            with self.subTest(screen=screen), tempfile.TemporaryDirectory() as tmp:
                xvfb, display = start_xvfb(screen)
                self.addCleanup(xvfb.wait)
                self.addCleanup(xvfb.terminate)
                shot = os.path.join(tmp, "last.png")
                began = time.time()
                run = Run(DISPLAY=display, INTRO_KEYS="enter@0 x@%d" % passes,
                          INTRO_SCREENSHOT=shot, **window)
                geometry = ""
                while run.proc.poll() is None and not geometry:
                    found = subprocess.run(["xdotool", "search", "--name", "^quorvel$",
                                            "getwindowgeometry"], capture_output=True,
                                           env=helper_environment(DISPLAY=display)).stdout.decode()
                    geometry = re.search(r"Geometry: (\d+)x(\d+)", found)
                    run.read_available(0.05)
                png = lambda data: None if data.startswith(b"\x89PNG") else "not a PNG"
                err = self.check("slow presentation, %s screen" % screen, "show", run, 0,
                                 outputs={shot: png})
                took = time.time() - began
                # 140 refreshes are two seconds; stalled on the presenter it took minutes.
                self.assertLess(took, 20, err)
                self.assertRegex(err.decode(), r"retraces skipped \d+")
                self.assertIn(FAREWELL, run.output)
                self.assertTrue(geometry, "no window was seen")
                w, h = int(geometry.group(1)), int(geometry.group(2))
                sw, sh = (int(v) for v in screen.split("x"))
                self.assertLessEqual(w, sw)
                self.assertLessEqual(h, sh)

    def test_savepart_to_a_full_device(self):
        run = Run(argv=[SAVEPART_FULL, "/dev/full"], INTRO_CLOCK="virtual")
        self.check("savepart to /dev/full", "write", run, 0)

    def test_font_files_that_cannot_be_read(self):
        cases = (
            ("font file missing", None, 1, "No such file or directory"),
            ("font file a folder", "folder", 1, "Is a directory"),
            ("font file unreadable", "unreadable", 1, "Permission denied"),
            ("font file a FIFO", "fifo", 1, "not a regular file"),
            ("font file a terminal", "terminal", 1, "not a regular file"),
            ("font file, no descriptor free", "no descriptor", 1, "Too many open files"),
            ("font file empty", "empty", 0, None),
        )
        for fault, kind, want, why in cases:
            with self.subTest(fault=fault), tempfile.TemporaryDirectory() as tmp:
                argv = [self.lonely_scroller(tmp)]
                font = os.path.join(tmp, "quorvel.dat")
                if kind == "no descriptor" and SANITIZED:
                    # The sanitizers' own checks need descriptors, and report their lack.
                    results.append((fault, "font load", "skipped", "-", "-", "-"))
                    continue
                if kind == "folder":
                    os.mkdir(font)
                elif kind == "fifo":
                    os.mkfifo(font)  # nobody writes into it: a read would wait for ever
                elif kind == "terminal":
                    terminal, other = pty.openpty()  # nobody types on it
                    os.symlink(os.ttyname(other), font)
                elif kind == "no descriptor":
                    open(font, "wb").close()
                elif kind in ("unreadable", "empty"):
                    open(font, "wb").close()
                if kind == "unreadable":
                    os.chmod(font, 0)
                    if os.geteuid() == 0:
                        # Root reads the file all the same: run as nobody.
                        if shutil.which("setpriv") is None:
                            results.append((fault, "font load", "skipped", "-", "-", "-"))
                            self.skipTest("running as root and no setpriv to become nobody")
                        argv = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                                "--clear-groups"] + argv
                dump = os.path.join(tmp, "show.dump")
                run = Run(argv=argv, cwd=tmp, **({"INTRO_DUMP": dump} if want == 0 else {}))
                if want == 0:  # the show runs with blank text, and a key ends it
                    run.show_running()
                    run.type(b"q")
                else:
                    run.read_until(PROMPT)
                    if kind == "no descriptor":  # every descriptor it may have is taken now
                        taken = len(os.listdir("/proc/%d/fd" % run.proc.pid))
                        resource.prlimit(run.proc.pid, resource.RLIMIT_NOFILE, (taken, taken))
                    run.type(b"\r")
                err = self.check(fault, "font load", run, want)
                if want == 0:
                    self.assertIn(FAREWELL, run.output)
                    with open(dump, "rb") as f:
                        window = f.read()[:64000]
                    self.assertNotIn(TEXT_COLOUR, window, "text was drawn without a font")
                else:
                    self.assertRegex(err.decode(), r"quorvel\.dat: cannot open the font file; "
                                     r"looked in \. \(%s\), %s \(" % (why, re.escape(tmp)))
                if kind == "terminal":
                    os.close(terminal)
                    os.close(other)


def tearDownModule():
    header = ("fault", "phase", "exit status", "stty -g as before", "nothing left running",
              "outputs")
    rows = [header] + results
    widths = [max(len(r[i]) for r in rows) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
    print("\n" + line(header) + "\n" + "  ".join("-" * w for w in widths), file=sys.stderr)
    for r in results:
        print(line(r), file=sys.stderr)


if __name__ == "__main__":
    run_tests()
