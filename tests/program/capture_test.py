# SPDX-License-Identifier: MIT
"""Recording and screenshots of the real show: the GIF's frames, delays and pictures, the PNG."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from common import (SCROLLER, dump_rgb, environment, first_difference, helper_environment,
                    no_window, run, run_tests, scripted_show, start_xvfb)

GIFDUMP = os.environ["GIFDUMP"]

PASSES = 120
# The frame presented at retrace k shows the screen after pass k-1, plus the feed step of pass k,
# which draws a new character on passes 1, 10, 19, ...; so frame k is the dump of a run of k-1
# passes when k is not 1 mod 9.
COMPARED_FRAMES = (2, 3, 9, 50, 101, 119, PASSES)


def round100(refreshes):
    """Whole hundredths of a second in `refreshes` refreshes of 359,200 dots at 25.175 MHz."""
    return round(refreshes * 359200 / 25175000 * 100)


def gifdump(*args):
    r = subprocess.run([GIFDUMP, *args], capture_output=True, timeout=60)
    if r.returncode != 0:
        raise AssertionError("gifdump %s: %s" % (" ".join(args), r.stderr.decode()))
    return r.stdout.decode()


class Recording:
    """A recording of PASSES passes at one rate: every `step`-th presented frame, from the first."""
    rate = None
    step = None

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.gif = os.path.join(cls.tmp.name, "show.gif")
        cls.png = os.path.join(cls.tmp.name, "last.png")
        cls.result, cls.dump = scripted_show(PASSES, INTRO_RECORD=cls.gif,
                                             INTRO_SCREENSHOT=cls.png, **cls.settings())
        lines = gifdump("info", cls.gif).splitlines()
        cls.frames = int(lines[0].split()[1])
        cls.delays = [int(line.split()[0]) for line in lines[1:]]

    @classmethod
    def settings(cls):
        return {"INTRO_RECORD_RATE": cls.rate} if cls.rate else {}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def composed(self, k):
        """Frame k (1 = the first presented) as the GIF shows it."""
        self.assertEqual((k - 1) % self.step, 0, "frame %d is not recorded" % k)
        out = os.path.join(self.tmp.name, "frame.rgb")
        gifdump("frame", self.gif, str((k - 1) // self.step), out)
        with open(out, "rb") as f:
            return f.read()

    def test_the_run_ends_well_and_says_nothing(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertEqual(self.result.stderr, b"")

    def test_one_image_for_each_recorded_frame(self):
        self.assertEqual(self.frames, PASSES // self.step)

    def test_the_delays_follow_the_refresh_from_the_first_frame_to_the_end(self):
        shown = 0
        for j, delay in enumerate(self.delays):
            self.assertEqual(shown, round100(j * self.step), "start of image %d" % j)
            shown += delay
        # The last image shows at least as long as the others, so the file may run a hundredth
        # longer than the show.
        self.assertIn(shown - round100(PASSES), (0, 1) if self.step > 1 else (0,))

    def test_frames_show_what_shorter_runs_leave_on_the_screen(self):
        for k in COMPARED_FRAMES:
            if (k - 1) % self.step:
                continue
            with self.subTest(frame=k):
                _, dump = scripted_show(k - 1)
                expected, got = dump_rgb(dump), self.composed(k)
                self.assertEqual(len(got), len(expected))
                if got != expected:
                    self.fail("frame %d differs from a run of %d passes first at %s"
                              % (k, k - 1, first_difference(got, expected)))

    def test_two_runs_record_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            again = os.path.join(tmp, "again.gif")
            scripted_show(PASSES, INTRO_RECORD=again, **self.settings())
            with open(self.gif, "rb") as a, open(again, "rb") as b:
                self.assertTrue(a.read() == b.read())


class HalfRate(Recording, unittest.TestCase):
    """The default: every other presented frame, so no delay is shorter than browsers play."""
    step = 2

    def test_every_delay_is_two_or_three_hundredths(self):
        self.assertEqual(set(self.delays), {2, 3})


class FullRate(Recording, unittest.TestCase):
    rate = "all"
    step = 1

    def test_the_screenshot_is_the_last_presented_frame(self):
        out = os.path.join(self.tmp.name, "png.rgb")
        gifdump("png", self.png, out)
        with open(out, "rb") as f:
            shot = f.read()
        last = self.composed(PASSES)
        if shot != last:
            self.fail("the screenshot differs from the last frame first at %s"
                      % first_difference(shot, last))
        _, dump = scripted_show(PASSES - 1)  # the run's own final dump is one pass later
        self.assertTrue(shot == dump_rgb(dump))


class Failures(unittest.TestCase):
    def test_a_gif_that_cannot_be_written_stops_the_program_before_anything_is_shown(self):
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@5",
                INTRO_RECORD="/nonexistent/dir/show.gif")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"INTRO_RECORD: cannot write /nonexistent/dir/show.gif: "
                      b"No such file or directory", r.stderr)

    def test_a_screenshot_that_cannot_be_written_stops_the_program_before_anything_is_shown(self):
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@5",
                INTRO_SCREENSHOT="/nonexistent/dir/last.png")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"INTRO_SCREENSHOT: cannot write /nonexistent/dir/last.png", r.stderr)

    def test_a_screenshot_whose_write_fails_is_said_at_exit_and_in_the_status(self):
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@5", INTRO_SCREENSHOT="/dev/full")
        self.assertIn(b"see you on planet quorvel", r.stdout)
        self.assertIn(b"INTRO_SCREENSHOT: cannot write /dev/full: No space left on device", r.stderr)
        self.assertEqual(r.returncode, 4)


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class WindowScreenshot(unittest.TestCase):
    def test_ctrl_f12_saves_the_windows_picture_and_never_reaches_the_program(self):
        xvfb, display = start_xvfb()
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)
        x = lambda *args: subprocess.run(args, env=helper_environment(DISPLAY=display),
                                         capture_output=True, timeout=20)
        with tempfile.TemporaryDirectory() as tmp:
            env = environment(DISPLAY=display, INTRO_DISPLAY="window", INTRO_SCALE="1",
                              SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
            proc = subprocess.Popen([SCROLLER], cwd=tmp, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            self.addCleanup(proc.kill)
            proc.stdin.write(b"\r")
            proc.stdin.flush()
            ids = []
            for _ in range(200):
                ids = x("xdotool", "search", "--pid", str(proc.pid), "--name",
                        "^quorvel$").stdout.split()
                if ids or proc.poll() is not None:
                    break
                time.sleep(0.1)
            if not ids:
                no_window(self, proc, "quorvel",
                          " (X server %s)" % ("running" if xvfb.poll() is None else "gone"))
            wid = ids[0].decode()
            time.sleep(0.5)
            x("xdotool", "windowfocus", "--sync", wid)
            x("xdotool", "key", "--window", wid, "ctrl+F12")
            for _ in range(100):
                # Written beside its name first, as a hidden file, and then renamed.
                saved = [n for n in os.listdir(tmp) if n.endswith(".png") and not n.startswith(".")]
                if saved:
                    break
                time.sleep(0.1)
            time.sleep(0.3)
            self.assertIsNone(proc.poll(), "the key ended the show")
            x("xdotool", "key", "--window", wid, "x")
            out, err = proc.communicate(timeout=20)
            self.assertEqual(proc.returncode, 0, err)
            self.assertEqual(len(saved), 1, os.listdir(tmp))
            self.assertRegex(saved[0], r"^quorvel-\d{8}-\d{6}-\d{3}\.png$")
            self.assertIn(("saved screenshot " + saved[0]).encode(), err)
            pixels = os.path.join(tmp, "shot.rgb")
            gifdump("png", os.path.join(tmp, saved[0]), pixels)
            self.assertEqual(os.path.getsize(pixels), 320 * 240 * 3)  # the picture, 4:3


if __name__ == "__main__":
    run_tests()
