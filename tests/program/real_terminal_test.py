# SPDX-License-Identifier: MIT
"""The show in a real xterm (`-ti vt340`, its defaults otherwise) under Xvfb: the sixel picture
inside the window, centred, 4:3, at two sizes; the terminal's modes as they were afterwards."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from common import SCROLLER, environment, run_tests, start_xvfb


@unittest.skipUnless(shutil.which("xterm") and shutil.which("Xvfb") and shutil.which("xdotool"),
                     "needs xterm, Xvfb and xdotool")
class InXterm(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.display = start_xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait()

    def x(self, *args):
        return subprocess.run(args, env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                              timeout=20)

    def shot(self, wid, path):
        self.assertEqual(self.x("import", "-window", wid, path).returncode, 0)
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                              check=True).stdout.split()
        rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        return int(size[0]), int(size[1]), rgb

    def test_the_sixel_picture_fits_the_window_centred_at_two_sizes(self):
        for geometry in ("80x24", "150x60"):
            with self.subTest(geometry=geometry), tempfile.TemporaryDirectory() as tmp:
                title = "quorvel-xterm-%d" % os.getpid()
                # The modes before and after, as the shell inside the xterm sees them.
                script = ('stty -g > before; INTRO_DISPLAY=terminal "%s"; stty -g > after; '
                          'touch done; sleep 30' % SCROLLER)
                xterm = subprocess.Popen(
                    ["xterm", "-ti", "vt340", "-geometry", geometry, "-T", title, "-e", "sh", "-c",
                     script], cwd=tmp, env=environment(DISPLAY=self.display),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.addCleanup(xterm.kill)
                wid = None
                for _ in range(100):
                    ids = self.x("xdotool", "search", "--name", "^%s$" % title).stdout.split()
                    if ids:
                        wid = ids[0].decode()
                        break
                    time.sleep(0.1)
                self.assertIsNotNone(wid, "no xterm window")
                self.x("xdotool", "windowfocus", "--sync", wid)
                self.x("xdotool", "key", "Return")  # waits in the terminal for the prompt to read

                def pixel(px, py):
                    i = 3 * (py * width + px)
                    return tuple(rgb[i:i + 3])

                # The picture: the black box, xterm's own background being white; looked for until
                # the show is up (the query answered, the first frames drawn).
                dark = []
                for _ in range(60):
                    time.sleep(0.5)
                    width, height, rgb = self.shot(wid, os.path.join(tmp, "show.png"))
                    dark = [(px, py) for py in range(0, height, 2) for px in range(0, width, 2)
                            if sum(pixel(px, py)) < 60]
                    if not dark:
                        continue
                    box = ((max(p[0] for p in dark) - min(p[0] for p in dark)) / 2 + 1) * (
                        (max(p[1] for p in dark) - min(p[1] for p in dark)) / 2 + 1)
                    if len(dark) > 0.8 * box:  # a filled black box, not the greeting's letters
                        time.sleep(1.0)  # a few frames more: the header lines drawn
                        width, height, rgb = self.shot(wid, os.path.join(tmp, "show.png"))
                        break
                self.assertTrue(dark, "no picture in the window")
                dark = [(px, py) for py in range(0, height, 2) for px in range(0, width, 2)
                        if sum(pixel(px, py)) < 60]
                left, right = min(p[0] for p in dark), max(p[0] for p in dark)
                top, bottom = min(p[1] for p in dark), max(p[1] for p in dark)
                w, h = right - left + 2, bottom - top + 2
                self.assertGreater(left, 0, "the picture runs past the window's left")
                self.assertLess(right, width - 1, "the picture runs past the window's right")
                self.assertLess(bottom, height - 1)
                self.assertAlmostEqual(w / h, 4 / 3, delta=0.03)
                margin = width - 1 - right - left
                self.assertLessEqual(abs(margin), 24, "off centre: %d px left, %d right"
                                     % (left, width - 1 - right))
                # The header lines are there, in their colour, brighter than the stars' greys.
                lit = sum(1 for py in range(top, bottom, 2) for px in range(left, right, 2)
                          if pixel(px, py)[0] != pixel(px, py)[1] and max(pixel(px, py)) > 0x40)
                self.assertGreater(lit, 100, "no coloured header text")

                self.x("xdotool", "key", "x")
                for _ in range(100):
                    if os.path.exists(os.path.join(tmp, "done")):
                        break
                    time.sleep(0.1)
                with open(os.path.join(tmp, "before")) as b, open(os.path.join(tmp, "after")) as a:
                    self.assertEqual(a.read(), b.read())
                xterm.kill()
                xterm.wait()


if __name__ == "__main__":
    run_tests()
