# SPDX-License-Identifier: MIT
"""The show in real terminals under Xvfb, as a user starts it there: in xterm (`-ti vt340`, its
defaults otherwise) the sixel picture inside the window, centred, 4:3, at two sizes, and the block
picture without streaks; in kitty the picture through its graphics protocol. In each, the terminal's
modes are as they were afterwards and the farewell follows the key that ends the show."""
import itertools
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from common import SCROLLER, XvfbTest, helper_environment, run_tests

FAREWELL = b"see you on planet quorvel"
# At 70 frames a second, photographs over this long see 100 frames.
HUNDRED_FRAMES_S = 1.5
STARTS = itertools.count()  # the terminals started, for their windows' names


def rgb_of(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          check=True).stdout.split()
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return int(size[0]), int(size[1]), rgb


class Photo:
    """A terminal window's photograph, whose background is white and the show's black."""

    def __init__(self, path):
        self.width, self.height, self.rgb = rgb_of(path)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def lit(self, x, y):
        return max(self.pixel(x, y)) > 0x18

    def picture(self, below=0):
        """The box of the show's black, (left, top, right, bottom), if a filled one is there (not
        the greeting's letters), above the last `below` pixel rows."""
        dark = [(x, y) for y in range(0, self.height - below, 2) for x in range(0, self.width, 2)
                if sum(self.pixel(x, y)) < 60]
        if not dark:
            return None
        left, right = min(p[0] for p in dark), max(p[0] for p in dark)
        top, bottom = min(p[1] for p in dark), max(p[1] for p in dark)
        if len(dark) < 0.8 * ((right - left) / 2 + 1) * ((bottom - top) / 2 + 1):
            return None
        return left, top, right, bottom

    def streaks(self, box):
        """Lit lines a pixel or two thin with dark on both sides, across or down: what a glyph
        leaves past its cell. The picture's quadrants are half a cell at least."""
        left, top, right, bottom = box
        found = [(x, y) for x in range(left, right + 1)
                 for y in thin_runs([self.lit(x, v) for v in range(top, bottom)], 2, top)]
        found += [(x, y) for y in range(top, bottom + 1)
                  for x in thin_runs([self.lit(v, y) for v in range(left, right)], 1, left)]
        return found


def thin_runs(lit, most, offset):
    """Where runs of at most `most` lit places begin, with three unlit places on either side,
    away from both ends of `lit`; counted from `offset`."""
    starts, at = [], 3
    while at < len(lit) - 3:
        if not lit[at]:
            at += 1
            continue
        start = at
        while at < len(lit) - 3 and lit[at]:
            at += 1
        if at - start <= most and not any(lit[start - 3:start]) and not any(lit[at:at + 3]):
            starts.append(offset + start)
    return starts


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("script"),
                     "needs Xvfb, xdotool and script")
class RealTerminal(XvfbTest):
    def shot(self, wid, tmp):
        path = os.path.join(tmp, "shot.png")
        self.photograph(wid, path)
        return Photo(path)

    def start(self, command, tmp, find, below=0, **settings):
        """The terminal running the show through `script`, which keeps what the program wrote in
        `log`; the shell inside keeps the terminal's modes before and after. Waits for its window
        (`find`: xdotool's search options) and for the show's picture, above the last `below`
        pixel rows: (window, photo, box)."""
        inner = ('stty -g > before; INTRO_DISPLAY=terminal "%s"; stty -g > after' % SCROLLER)
        shell = "script -q -c '%s' log; touch done; sleep 30" % inner
        terminal = subprocess.Popen(command + ["sh", "-c", shell], cwd=tmp,
                                    env=helper_environment(DISPLAY=self.display, **settings),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(terminal.wait)
        self.addCleanup(terminal.kill)
        self.terminal = terminal
        wid = None
        for _ in range(200):
            ids = self.x("xdotool", "search", "--onlyvisible", *find).stdout.split()
            if ids:
                wid = ids[0].decode()
                break
            time.sleep(0.1)
        self.assertIsNotNone(wid, "no terminal window")
        time.sleep(1.0)  # the greeting, waiting for its key
        self.x("xdotool", "windowfocus", "--sync", wid)
        self.x("xdotool", "key", "Return")
        for _ in range(60):
            time.sleep(0.5)
            photo = self.shot(wid, tmp)
            box = photo.picture(below)
            if box:
                time.sleep(1.0)  # a few frames more: the header lines drawn
                photo = self.shot(wid, tmp)
                return wid, photo, photo.picture(below)
        self.fail("no picture in the window")

    def end(self, tmp):
        """A key ends the show: the farewell after it, the modes as before."""
        self.x("xdotool", "key", "x")
        for _ in range(100):
            if os.path.exists(os.path.join(tmp, "done")):
                break
            time.sleep(0.1)
        with open(os.path.join(tmp, "before")) as b, open(os.path.join(tmp, "after")) as a:
            self.assertEqual(a.read(), b.read())
        with open(os.path.join(tmp, "log"), "rb") as f:
            log = f.read()
        self.assertIn(FAREWELL, log[log.rindex(b"\x1b[?1049l"):])
        self.terminal.kill()
        self.terminal.wait()

    def check_picture(self, photo, box):
        """Inside the window, centred, 4:3, with the header lines' colour."""
        left, top, right, bottom = box
        w, h = right - left + 2, bottom - top + 2
        self.assertGreater(left, 0, "the picture runs past the window's left")
        self.assertLess(right, photo.width - 1, "the picture runs past the window's right")
        self.assertLess(bottom, photo.height - 1)
        self.assertAlmostEqual(w / h, 4 / 3, delta=0.03)
        self.assertLessEqual(abs(photo.width - 1 - right - left), 24,
                             "off centre: %d px left, %d right" % (left, photo.width - 1 - right))
        lit = sum(1 for py in range(top, bottom, 2) for px in range(left, right, 2)
                  if photo.pixel(px, py)[0] != photo.pixel(px, py)[1]
                  and max(photo.pixel(px, py)) > 0x40)
        self.assertGreater(lit, 100, "no coloured header text")


@unittest.skipUnless(shutil.which("xterm"), "needs xterm")
class InXterm(RealTerminal):
    def xterm(self, geometry):
        title = "quorvel-xterm-%d-%d-%s" % (os.getpid(), next(STARTS), geometry)
        return ["xterm", "-ti", "vt340", "-geometry", geometry, "-T", title, "-e"], \
            ["--name", "^%s$" % title]

    def test_the_sixel_picture_fits_the_window_centred_at_two_sizes(self):
        for geometry in ("80x24", "150x60"):
            with self.subTest(geometry=geometry), tempfile.TemporaryDirectory() as tmp:
                command, find = self.xterm(geometry)
                _, photo, box = self.start(command, tmp, find)
                self.check_picture(photo, box)
                self.end(tmp)

    def test_the_block_picture_leaves_no_streaks_over_a_hundred_frames(self):
        with tempfile.TemporaryDirectory() as tmp:
            command, find = self.xterm("80x24")
            wid, photo, box = self.start(command, tmp, find, INTRO_TERMINAL="blocks")
            self.check_picture(photo, box)
            end = time.time() + HUNDRED_FRAMES_S
            while time.time() < end:
                photo = self.shot(wid, tmp)
                streaks = photo.streaks(photo.picture())
                self.assertEqual(streaks, [], "streaks at %s" % streaks[:8])
            self.end(tmp)


@unittest.skipUnless(shutil.which("kitty"), "needs kitty")
class InKitty(RealTerminal):
    def kitty(self):
        # kitty draws with OpenGL: Mesa's software rasteriser under Xvfb. Its own settings only,
        # on white, so that the show's black stands out.
        # A name of its own each time: the last test's window may not be gone from the X server yet.
        name = "quorvel-kitty-%d-%d" % (os.getpid(), next(STARTS))
        return ["kitty", "--config", "NONE", "--class", name, "-o", "remember_window_size=no",
                "-o", "initial_window_width=100c", "-o", "initial_window_height=30c", "-o",
                "background=#ffffff", "-o", "foreground=#000000"], ["--class", "^%s$" % name]

    def test_the_kitty_picture_fits_the_window_centred(self):
        with tempfile.TemporaryDirectory() as tmp:
            command, find = self.kitty()
            _, photo, box = self.start(command, tmp, find, LIBGL_ALWAYS_SOFTWARE="1")
            self.check_picture(photo, box)
            self.end(tmp)

    @unittest.skipUnless(shutil.which("tmux"), "needs tmux")
    def test_through_tmux_with_passthrough_the_picture_is_kittys_and_the_title_stays(self):
        with tempfile.TemporaryDirectory() as tmp:
            server = "quorvel-kitty-%d" % os.getpid()
            conf = os.path.join(tmp, "tmux.conf")
            with open(conf, "w") as f:
                f.write("set -g allow-passthrough on\n")

            def tmux(*args):
                return subprocess.run(["tmux", "-L", server, *args], capture_output=True,
                                      text=True, timeout=20, env=helper_environment()).stdout

            self.addCleanup(tmux, "kill-server")
            command, find = self.kitty()
            command += ["tmux", "-L", server, "-f", conf, "new-session"]
            # Above tmux's status line, whose letters are dark too.
            _, photo, box = self.start(command, tmp, find, below=40, LIBGL_ALWAYS_SOFTWARE="1")
            title = tmux("display", "-p", "#{pane_title}")
            self.assertNotIn("Gi=", title)
            self.check_picture(photo, box)
            self.assertNotIn("\u2580", tmux("capture-pane", "-p"))  # no blocks: an image
            self.end(tmp)
            self.assertEqual(tmux("display", "-p", "#{pane_title}"), title)


if __name__ == "__main__":
    run_tests()
