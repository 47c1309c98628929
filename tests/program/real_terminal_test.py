# SPDX-License-Identifier: MIT
"""The show in real terminals under Xvfb, as a user starts it there: in xterm (`-ti vt340`, its
defaults otherwise) the sixel picture inside the window, centred, 4:3, at two sizes, and the block
picture without streaks; in kitty the picture through its graphics protocol. In each, the terminal's
modes are as they were afterwards and the farewell follows the key that ends the show."""
import itertools
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from common import SCROLLER, XvfbTest, helper_environment, run_tests

FAREWELL = b"see you on planet quorvel"
# At 70 frames a second, photographs over this long see 100 frames.
HUNDRED_FRAMES_S = 1.5
HEADER_LIT = 100  # pixels of colour that are the header lines, not a stray one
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


def header_colour(photo, box):
    """How many of every other pixel in the box are a colour, not white or grey stars."""
    left, top, right, bottom = box
    return sum(1 for py in range(top, bottom, 2) for px in range(left, right, 2)
               if max(photo.pixel(px, py)) - min(photo.pixel(px, py)) > 0x20
               and max(photo.pixel(px, py)) > 0x40)


def end_programs_in(folder):
    """Ends what still runs in `folder`: `script` outlives a terminal killed under it, and the
    program inside it waits for its key, when a test fails on the way."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cwd = os.readlink("/proc/%s/cwd" % pid)
        except OSError:
            continue
        if cwd in (folder, folder + " (deleted)"):
            try:
                os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass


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
        wid = self.open_terminal(command, tmp, find, inner, **settings)
        time.sleep(1.0)  # the greeting, waiting for its key
        self.x("xdotool", "windowfocus", "--sync", wid)
        self.x("xdotool", "key", "Return")
        # Until the header lines are drawn: on a loaded machine the first frames may take a while.
        photo = box = None
        for _ in range(60):
            time.sleep(0.5)
            photo = self.shot(wid, tmp)
            box = photo.picture(below)
            if box and header_colour(photo, box) > HEADER_LIT:
                return wid, photo, box
        if box:
            return wid, photo, box
        self.fail("no picture in the window")

    def named(self, kind):
        """A window name of its own: the last test's window may not be gone from the X server."""
        return "quorvel-%s-%d-%d" % (kind, os.getpid(), next(STARTS))

    def open_terminal(self, command, tmp, find, inner, **settings):
        """The terminal running the shell command `inner` through `script`, which keeps what it
        wrote in `log` as it comes (-f); its window, once it is there (`find`: xdotool's search options)."""
        shell = "script -q -f -c '%s' log; touch done; sleep 30" % inner
        terminal = subprocess.Popen(command + ["sh", "-c", shell], cwd=tmp,
                                    env=helper_environment(DISPLAY=self.display, **settings),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(terminal.wait)
        self.addCleanup(terminal.kill)
        self.addCleanup(end_programs_in, tmp)
        self.terminal = terminal
        for _ in range(200):
            ids = self.x("xdotool", "search", "--onlyvisible", *find).stdout.split()
            if ids:
                return ids[0].decode()
            time.sleep(0.1)
        self.fail("no terminal window")

    def end(self, tmp, keep=False):
        """A key ends the show: the farewell after it, the modes as before. The terminal is closed
        unless it is to be `kept`."""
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
        if keep:
            return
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
        self.check_header(photo, box)

    def check_header(self, photo, box):
        """The header lines' colour inside the picture."""
        self.assertGreater(header_colour(photo, box), HEADER_LIT, "no coloured header text")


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


class InOtherTerminals(RealTerminal):
    """Each picture inside the window, centred, 4:3: mlterm's sixel image, konsole's kitty image,
    VTE's blocks (xfce4-terminal, which needs no server of its own)."""

    def check_terminal(self, command, find, log_has, **settings):
        with tempfile.TemporaryDirectory() as tmp:
            _, photo, box = self.start(command, tmp, find, **settings)
            self.check_picture(photo, box)
            self.end(tmp)
            with open(os.path.join(tmp, "log"), "rb") as f:
                self.assertRegex(f.read(), log_has)

    @unittest.skipUnless(shutil.which("mlterm"), "needs mlterm")
    def test_mlterms_sixel_picture(self):
        name = self.named("mlterm")
        # mlterm's --name is its title.
        self.check_terminal(["mlterm", "--geometry", "100x30", "--sbmod=none", "--bg", "white", "--fg", "black",
                             "--name", name, "-e"], ["--name", "^%s$" % name],
                            rb"\x1bP[0-9;]*q")

    @unittest.skipUnless(shutil.which("konsole"), "needs konsole")
    def test_konsoles_kitty_picture(self):
        name = self.named("konsole") + "-k"  # its title is NAME — Konsole
        self.check_terminal(["konsole", "--separate", "--nofork", "-p", "TerminalColumns=100",
                             "-p", "TerminalRows=30", "-p", "ColorScheme=BlackOnWhite",
                             "-p", "ScrollBarPosition=2",  # hidden: the window is the text area
                             "-p", "LocalTabTitleFormat=" + name, "-e"],
                            ["--name", "^%s" % name], rb"\x1b_Ga=T", QT_QPA_PLATFORM="xcb")

    @unittest.skipUnless(shutil.which("xfce4-terminal"), "needs xfce4-terminal")
    def test_vtes_block_picture(self):
        name = self.named("xfce4")
        self.check_terminal(["xfce4-terminal", "--disable-server", "--geometry", "100x30",
                             "--title", name, "--hide-menubar", "--hide-toolbar", "--hide-scrollbar",
                             "--color-bg=white", "--color-text=black", "-x"], ["--name", "^%s$" % name], "\u2580|\u2584".encode())


@unittest.skipUnless(shutil.which("xterm") and shutil.which("screen"), "needs xterm and screen")
class InScreen(RealTerminal):
    def test_inside_gnu_screen_the_picture_is_dark_with_the_headers_colours(self):
        # screen passes no 24-bit colour: in it the picture is white with blocks of stray colours
        # unless it is sent in 256.
        with tempfile.TemporaryDirectory() as tmp:
            conf = os.path.join(tmp, "screenrc")
            with open(conf, "w") as f:
                f.write("startup_message off\n")
            title = "quorvel-screen-%d-%d" % (os.getpid(), next(STARTS))
            command = ["xterm", "-geometry", "100x40", "-T", title, "-e", "screen", "-c", conf,
                       "-S", title]
            # screen keeps its session when its terminal is gone: ended here whatever happened.
            self.addCleanup(subprocess.run, ["screen", "-S", title, "-X", "quit"],
                            env=helper_environment(), capture_output=True, timeout=20)
            _, photo, box = self.start(command, tmp, ["--name", "^%s$" % title])
            left, top, right, bottom = box
            # A cell is taken for twice as tall as wide there: not 4:3 in xterm's 6 x 13, but the
            # picture fills most of the window.
            self.assertGreater((right - left) * (bottom - top), photo.width * photo.height / 3)
            self.check_header(photo, box)
            self.end(tmp)


class UsersScreen(RealTerminal):
    """Numbered lines on the user's screen, then the program: afterwards every line is where it was,
    nothing the program asked of the terminal is left beside the prompt, and the farewell starts
    where the cursor was. The window holds the lines, the greeting and the farewell (25 line feeds
    before each), so that nothing scrolls."""
    screen = "1280x1440"
    rows = 90

    def check_screen_kept(self, command, find):
        with tempfile.TemporaryDirectory() as tmp:
            inner = ('seq -f "line %%g" 1 5; stty -g > before; INTRO_DISPLAY=terminal "%s"; '
                     'stty -g > after' % SCROLLER)
            wid = self.open_terminal(command, tmp, find, inner)
            log = os.path.join(tmp, "log")
            for _ in range(600):  # the greeting, waiting for its key
                if os.path.exists(log):
                    with open(log, "rb") as f:
                        if b"press enter" in f.read():
                            break
                time.sleep(0.1)
            else:
                self.fail("no greeting")
            before = self.settled(wid, tmp)
            self.x("xdotool", "windowfocus", "--sync", wid)
            self.x("xdotool", "key", "Return")
            for _ in range(60):
                time.sleep(0.5)
                if self.shot(wid, tmp).picture():
                    break
            else:
                self.fail("no picture in the window")
            self.end(tmp, keep=True)
            self.compare(before, self.settled(wid, tmp))

    def settled(self, wid, tmp):
        """The window's photograph once two taken half a second apart are the same."""
        last = self.shot(wid, tmp)
        for _ in range(60):
            time.sleep(0.5)
            photo = self.shot(wid, tmp)
            if photo.rgb == last.rgb:
                return photo
            last = photo
        self.fail("the window never settled")

    def compare(self, before, after):
        """Above the prompt's row the same pixels; on it, nothing right of the prompt; the
        farewell's frame 26 lines below it. The window's last corner is its background."""
        paper = sum(before.pixel(before.width - 1, before.height - 1))

        def ink(photo, y):
            return [x for x in range(photo.width) if abs(sum(photo.pixel(x, y)) - paper) > 384]

        rows = [y for y in range(before.height) if ink(before, y)]
        # A line's height: from the first numbered line's top to the second's.
        second = next(y for y in rows if y > rows[0] + 1 and y - 1 not in rows)
        line = second - rows[0]
        prompt_bottom = rows[-1]
        prompt_top = prompt_bottom
        while prompt_top - 1 in rows:
            prompt_top -= 1
        prompt_top -= 2  # the glyphs' tops are a pixel or two below the row's
        changed = [y for y in range(prompt_top) if before.rgb[3 * y * before.width:
                   3 * (y + 1) * before.width] != after.rgb[3 * y * after.width:
                                                            3 * (y + 1) * after.width]]
        self.assertEqual(changed, [], "the user's lines moved or changed")
        right = max(max(ink(before, y)) for y in range(prompt_top + 2, prompt_bottom + 1))
        stray = [y for y in range(prompt_top + 2, prompt_bottom + 1)
                 if any(x > right + 2 for x in ink(after, y))]
        self.assertEqual(stray, [], "something beside the prompt")
        farewell = next(y for y in range(prompt_bottom + 1, after.height) if ink(after, y))
        # The prompt's line ended, 25 line feeds, then the frame, whose top edge is half a line down.
        self.assertAlmostEqual((farewell - prompt_top) / line, 26.5, delta=0.6,
                               msg="the farewell is not where the cursor was")

    @unittest.skipUnless(shutil.which("urxvt"), "needs rxvt-unicode")
    def test_in_rxvt_unicode_the_users_screen_is_kept(self):
        name = self.named("urxvt")
        self.check_screen_kept(["urxvt", "+sb", "-bg", "white", "-fg", "black", "-cr", "white",
                                "-geometry", "80x%d" % self.rows, "-name", name, "-e"],
                               ["--classname", "^%s$" % name])

    @unittest.skipUnless(shutil.which("stterm"), "needs st")
    def test_in_st_the_users_screen_is_kept(self):
        name = self.named("st")
        self.check_screen_kept(["stterm", "-g", "80x%d" % self.rows, "-n", name, "-e"],
                               ["--classname", "^%s$" % name])


if __name__ == "__main__":
    run_tests()
