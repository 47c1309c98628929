# SPDX-License-Identifier: MIT
"""What the program tests share: where the intro is, and how to run it as a user would."""
import fcntl
import os
import pty
import select
import socket
import struct
import subprocess
import tempfile
import sys
import termios
import time
import unittest

SCROLLER = os.environ["SCROLLER"]
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")

DUMP_BYTES = 65536 + 768


# What the programs a test starts keep of the environment the tests run in: where programs and
# the home are, who runs them, and what the test scripts set for the sanitizers, SDL and Wine.
# Nothing else of the caller's shell reaches them (its INTRO_*, a multiplexer's TMUX or STY,
# COLORTERM, the locale, a session bus), so a run is the same from any shell on any machine.
KEPT = ("PATH", "HOME", "USER", "LOGNAME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
        "TSAN_OPTIONS", "SDL_FRAMEBUFFER_ACCELERATION", "WINEPREFIX", "WINEDEBUG")
# A session bus address that refuses at once (no transport of libdbus's): a helper such as a
# terminal or a browser neither finds the caller's bus nor launches one for the test's X display.
NO_SESSION_BUS = "disabled:"


def helper_environment(**settings):
    """The environment of a program that serves a test (an X client, a terminal, a browser)."""
    env = {k: os.environ[k] for k in KEPT if k in os.environ}
    env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color",
               DBUS_SESSION_BUS_ADDRESS=NO_SESSION_BUS)
    env.update(settings)
    return env


def environment(**settings):
    """The environment of a run of the program: headless unless asked otherwise, and with no session
    bus named, as in CI or over ssh, where the window itself must not launch one."""
    env = helper_environment(INTRO_DISPLAY="headless")
    del env["DBUS_SESSION_BUS_ADDRESS"]
    env.update(settings)
    return env


def run(stdin=b"", timeout=60, **settings):
    return subprocess.run([SCROLLER], input=stdin, capture_output=True, timeout=timeout,
                          env=environment(**settings))


def scripted_show(passes, **settings):
    """A virtual-clock run of exactly `passes` passes; returns (result, dump bytes)."""
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "show.dump")
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % passes, INTRO_DUMP=dump,
                **settings)
        with open(dump, "rb") as f:
            return r, f.read()


def palette_entry(dump, entry):
    base = 65536 + 3 * entry
    return tuple(dump[base:base + 3])


# The screen's 8-bit level for each of the DAC's 64 levels, written out (tests/dac_levels.h).
SCREEN_LEVEL = (0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 49, 53, 57, 61,
                65, 69, 73, 77, 81, 85, 89, 93, 97, 101, 105, 109, 113, 117, 121, 125,
                130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
                194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255)


def dump_rgb(dump):
    """The 320 x 200 pixels of a dump through its DAC, three bytes a pixel."""
    colours = [bytes(SCREEN_LEVEL[c] for c in dump[65536 + 3 * i:65536 + 3 * i + 3])
               for i in range(256)]
    return b"".join(colours[p] for p in dump[:64000])


def first_difference(a, b):
    """Where two pictures of three bytes a pixel first differ."""
    i = next(i for i in range(min(len(a), len(b))) if a[i] != b[i]) // 3
    return "pixel x %d y %d" % (i % 320, i // 320)


def start_xvfb(screen="1280x1024", depth=24):
    """A private X server on a free display, its one screen WIDTHxHEIGHT of `depth` bits:
    (process, ":N")."""
    r, w = os.pipe()
    # -noreset: an X server resets itself whenever its last client goes (the greeting below, each
    # xdotool run), and a client that connects while it resets is turned away.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%sx%d" % (screen, depth),
                             "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                            stderr=subprocess.DEVNULL)
    os.close(w)
    # Xvfb writes the number and the line end apart, and dies if the pipe is gone in between.
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 64)
        if not chunk:
            break
        display += chunk
    os.close(r)
    display = ":" + display.decode().strip()
    wait_for_x(display)
    return xvfb, display


def wait_for_x(display, timeout=30):
    """Until the X server at `display` answers a client's greeting: a server that has told its
    number may still be setting up, and a program that comes too early finds no display. A
    server that never answers is an error here, not a missing window later."""
    # The connection setup: little-endian, protocol 11.0, no authorisation.
    greeting = struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(2)
                s.connect("/tmp/.X11-unix/X" + display[1:])
                s.sendall(greeting)
                if s.recv(1) == b"\x01":  # Success
                    return
        except OSError:
            pass
        time.sleep(0.05)
    raise RuntimeError("the X server at %s did not answer in %d s" % (display, timeout))


class Pty:
    """A program on a pseudo-terminal of `columns` x `rows`, drawing its show there; `answer` is
    written back once the display's graphics query (`query`) has gone out, as a terminal would."""

    def __init__(self, program, columns, rows, answer=None, query=None, pixels=(0, 0),
                 **settings):
        self.master, self.slave = pty.openpty()
        self.set_size(columns, rows, pixels)
        self.before = termios.tcgetattr(self.slave)
        self.after = None
        self.answer, self.query = answer, query
        self.output = b""
        self.proc = subprocess.Popen([program], stdin=self.slave, stdout=self.slave,
                                     stderr=subprocess.PIPE, start_new_session=True,
                                     env=environment(**{"INTRO_DISPLAY": "terminal", **settings}))

    def set_size(self, columns, rows, pixels=(0, 0)):
        """The size in cells, and in pixels as a terminal that fills those fields gives it."""
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, *pixels))

    def read(self, timeout=0.05):
        """Reads what is there within `timeout`; False once the terminal has nothing more."""
        if not select.select([self.master], [], [], timeout)[0]:
            return False
        try:
            chunk = os.read(self.master, 1 << 16)
        except OSError:  # the program is gone and its side of the terminal closed
            return False
        self.output += chunk
        if self.answer and self.query in self.output:
            os.write(self.master, self.answer)
            self.answer = None
        return bool(chunk)

    def read_until(self, found, what, timeout=20):
        end = time.time() + timeout
        while not found(self.output):
            if time.time() > end or self.proc.poll() is not None:
                self.read(0.2)
                if found(self.output):
                    return
                raise AssertionError("no %s on the terminal; its last bytes: %r"
                                     % (what, self.output[-300:]))
            self.read()

    def finish(self, timeout=20):
        """Waits for the end, keeps the terminal's modes as left in `after`: (status, stderr)."""
        end = time.time() + timeout
        while self.proc.poll() is None:
            if time.time() > end:
                self.proc.kill()
                raise AssertionError("the program did not end")
            self.read()
        while self.read(0.05):
            pass
        stderr = self.proc.stderr.read().decode()
        self.proc.stderr.close()
        self.after = termios.tcgetattr(self.slave)
        os.close(self.slave)
        os.close(self.master)
        return self.proc.returncode, stderr


def no_window(test, proc, name, where=""):
    """Fails `test` for a program that showed no window named `name`: its status and what it
    said, after `where` (the X server's state, say)."""
    proc.kill()
    err = proc.communicate()[1]
    test.fail("no window named %s appeared%s (status %s); it said %r"
              % (name, where, proc.returncode, err))


def run_tests():
    """unittest's main; QUORVEL_TESTS names tests to run alone (blank-separated: a class, or
    Class.test_name), for ctest, which passes a test no arguments of its own."""
    unittest.main(argv=sys.argv + os.environ.get("QUORVEL_TESTS", "").split())


class XvfbTest(unittest.TestCase):
    """Tests that share one X server, and run X clients on it, on a screen of `screen` pixels."""
    screen = "1280x1024"

    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.display = start_xvfb(cls.screen)

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait()

    def x(self, *args):
        return subprocess.run(args, env=helper_environment(DISPLAY=self.display),
                              capture_output=True, timeout=20)

    def photograph(self, window, path):
        """The window's picture as the X server has it, in the PNG file `path`."""
        why = photograph(self.display, window, path)
        self.assertIsNone(why, "no photograph of window %s: %s" % (window, why))


def photograph(display, window, path, tries=3):
    """Photographs an X window, without its border, into the PNG file `path`, from the X server
    alone (xwd): the window's client is never asked, so a busy or stopped program, or a terminal
    that takes its time, cannot hold the photograph up. One that does not come within its time is
    taken again, never the program run again. None, or what went wrong."""
    env = helper_environment(DISPLAY=display)
    why = None
    for _ in range(tries):
        try:
            picture = subprocess.run(["xwd", "-id", str(window), "-nobdrs", "-silent"], env=env,
                                     capture_output=True, timeout=10, check=True).stdout
            subprocess.run(["convert", "xwd:-", path], input=picture, env=env, capture_output=True,
                           timeout=20, check=True)
            return None
        except subprocess.TimeoutExpired as e:
            why = "%s took more than %d s" % (e.cmd[0], e.timeout)
        except subprocess.CalledProcessError as e:  # no such window, say: taken again, the same
            return "%s: status %d, %r" % (e.cmd[0], e.returncode, e.stderr[-300:])
    return why
