"""The intro under faults, each run on a pseudo-terminal: signals at the prompt, during the show and
during the farewell; stdin at its end; no display; files that cannot be written or read. After
every run the terminal's settings must be as they were before, the program and anything it started
must be gone, and the exit status must be the one the fault calls for. The figures of every run are
printed as a table at the end."""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

SCROLLER = os.environ["SCROLLER"]
SAVEPART_FULL = os.environ["SAVEPART_FULL"]

PROMPT = b"press enter to start....!"
FAREWELL = b"see you on planet quorvel"
DUMP_BYTES = 65536 + 768
TEXT_COLOUR = 33  # every text of the show; the stars are 1-3
NOBODY = 65534

results = []  # (fault, phase, exit status, terminal restored, nothing left running)


def environment(**settings):
    """No INTRO_* of the caller's, headless unless asked otherwise."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("INTRO_")}
    env.setdefault("INTRO_DISPLAY", "headless")
    env.update(settings)
    return env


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


class Run:
    """The program (or `argv`) started in a session of its own with its output on a fresh
    pseudo-terminal; stdin is the terminal too unless given."""

    def __init__(self, argv=None, stdin=None, cwd=None, env=None, **settings):
        self.master, self.slave = pty.openpty()
        self.before = termios.tcgetattr(self.slave)
        self.output = b""
        self.proc = subprocess.Popen(argv or [SCROLLER], stdin=self.slave if stdin is None else stdin,
                                     stdout=self.slave, stderr=subprocess.PIPE, cwd=cwd,
                                     env=env or environment(**settings), start_new_session=True)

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
        # Its session's process group: the program and anything it started.
        left = group_alive(self.proc.pid)
        if left:
            os.killpg(self.proc.pid, signal.SIGKILL)
        err = self.proc.stderr.read()
        self.proc.stderr.close()
        termios.tcflow(self.slave, termios.TCOON)
        self.read_available()
        restored = termios.tcgetattr(self.slave) == self.before
        os.close(self.slave)
        os.close(self.master)
        return status, restored, not left, err


class FaultTest(unittest.TestCase):
    def check(self, fault, phase, run, want, read=True, timeout=30):
        """Ends `run`, records its row and checks the status, the terminal and what is left."""
        status, restored, gone, err = run.finish(timeout=timeout, read=read)
        results.append((fault, phase, status_text(status), "yes" if restored else "NO",
                        "yes" if gone else "NO"))
        where = "%s, %s: stderr %r" % (fault, phase, err[-400:])
        self.assertIsNotNone(status, "the program did not end; " + where)
        self.assertEqual(status_text(status), status_text(want), where)
        self.assertTrue(restored, "the terminal was left changed; " + where)
        self.assertTrue(gone, "something of the program is still running; " + where)
        return err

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
                self.check(sig.name, "show", run, -sig)
                self.assertNotIn(FAREWELL, run.output)
                # Written on the way out of mode 13h: the signal came during the show.
                self.assertEqual(os.path.getsize(dump), DUMP_BYTES)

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

    def test_savepart_to_a_full_device(self):
        run = Run(argv=[SAVEPART_FULL, "/dev/full"], INTRO_CLOCK="virtual")
        self.check("savepart to /dev/full", "write", run, 0)

    def test_font_files_that_cannot_be_read(self):
        cases = (
            ("font file missing", None, 1),
            ("font file a folder", "folder", 1),
            ("font file unreadable", "unreadable", 1),
            ("font file empty", "empty", 0),
        )
        for fault, kind, want in cases:
            with self.subTest(fault=fault), tempfile.TemporaryDirectory() as tmp:
                argv = [self.lonely_scroller(tmp)]
                font = os.path.join(tmp, "quorvel.dat")
                if kind == "folder":
                    os.mkdir(font)
                elif kind in ("unreadable", "empty"):
                    open(font, "wb").close()
                if kind == "unreadable":
                    os.chmod(font, 0)
                    if os.geteuid() == 0:
                        # Root reads the file all the same: run as nobody.
                        if shutil.which("setpriv") is None:
                            results.append((fault, "font load", "skipped", "-", "-"))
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
                    run.type(b"\r")
                err = self.check(fault, "font load", run, want)
                if want == 0:
                    self.assertIn(FAREWELL, run.output)
                    with open(dump, "rb") as f:
                        window = f.read()[:64000]
                    self.assertNotIn(TEXT_COLOUR, window, "text was drawn without a font")
                else:
                    self.assertRegex(err.decode(), r"quorvel\.dat: cannot open the font file; "
                                     r"looked in \., %s and " % re.escape(tmp))


def tearDownModule():
    header = ("fault", "phase", "exit status", "terminal restored", "nothing left running")
    rows = [header] + results
    widths = [max(len(r[i]) for r in rows) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
    print("\n" + line(header) + "\n" + "  ".join("-" * w for w in widths), file=sys.stderr)
    for r in results:
        print(line(r), file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
