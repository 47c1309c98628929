"""The show in a real window of a real X server (Xvfb): a key sent to the window ends it, and a
screenshot shows the picture the video window holds."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from common import SCROLLER, environment, start_xvfb

SKIP = 77  # ctest's skip code, for machines without Xvfb and xdotool

NEEDED = ("Xvfb", "xdotool", "import", "convert")


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb, cls.display = start_xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.terminate()
        cls.xvfb.wait()

    def x(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(args, env=env, capture_output=True, timeout=20)

    def find_window(self, proc):
        for _ in range(200):
            ids = self.x("xdotool", "search", "--name", "^quorvel$").stdout.split()
            if ids:
                return ids[0].decode()
            if proc.poll() is not None:
                break
            time.sleep(0.1)
        proc.kill()
        out, err = proc.communicate()
        self.fail("no window named quorvel appeared; the program said %r" % err)

    def test_a_key_in_the_window_ends_the_show_and_the_picture_is_the_window_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            dump, shot, sample = (os.path.join(tmp, n) for n in ("show.dump", "shot.png", "shot.rgb"))
            env = environment(DISPLAY=self.display, INTRO_DISPLAY="window", INTRO_SCALE="2",
                              INTRO_DUMP=dump, SDL_RENDER_DRIVER="software",
                              SDL_FRAMEBUFFER_ACCELERATION="0")
            # Stdin gives the key that starts the show and then stays open, silent.
            proc = subprocess.Popen([SCROLLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env)
            self.addCleanup(proc.kill)  # whatever fails, no program is left running
            proc.stdin.write(b"\r")
            proc.stdin.flush()
            wid = self.find_window(proc)
            geometry = self.x("xdotool", "getwindowgeometry", wid).stdout.decode()
            self.assertIn("640x480", geometry)
            time.sleep(1.0)
            # Stop the program so that the window holds still while it is photographed. Entry 33
            # passes through near-black once a cycle: photograph again if the text is too dark.
            rows = range(96, 124)
            for _ in range(5):
                proc.send_signal(19)  # SIGSTOP
                time.sleep(0.2)
                self.assertEqual(self.x("import", "-window", wid, shot).returncode, 0)
                proc.send_signal(18)  # SIGCONT
                # Sample the 640 x 480 screenshot at the centre of every mode 13h pixel.
                self.assertEqual(subprocess.run(["convert", shot, "-filter", "point", "-resize", "320x200!",
                                                 "-depth", "8", "rgb:" + sample]).returncode, 0)
                with open(sample, "rb") as f:
                    rgb = f.read()
                seen = [max(rgb[3 * i:3 * i + 3]) > 24 for i in range(64000)]
                if sum(seen[y * 320 + x] for y in rows for x in range(320)) > 500:
                    break
                time.sleep(0.1)
            self.x("xdotool", "windowfocus", "--sync", wid)
            self.x("xdotool", "key", "--window", wid, "x")
            out, err = proc.communicate(timeout=20)
            self.assertEqual(proc.returncode, 0, err)
            self.assertIn(b"see you on planet quorvel", out)
            self.assertEqual(self.x("xdotool", "search", "--name", "^quorvel$").stdout, b"")

            with open(dump, "rb") as f:
                window = f.read()[:64000]
            # The header lines are redrawn every pass and hold still; stars cross them now and then.
            same = sum(seen[y * 320 + x] == (window[y * 320 + x] == 33)
                       for y in rows for x in range(320))
            self.assertGreater(same / (len(rows) * 320), 0.97)
            ink = sum(window[y * 320 + x] == 33 for y in rows for x in range(320))
            self.assertGreater(ink, 500)


class DisplayLost(unittest.TestCase):
    def test_the_show_ends_when_the_x_server_goes_away(self):
        xvfb, display = start_xvfb()
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "show.dump")
            env = environment(DISPLAY=display, INTRO_DISPLAY="window", INTRO_SCALE="1",
                              INTRO_DUMP=dump, SDL_RENDER_DRIVER="software",
                              SDL_FRAMEBUFFER_ACCELERATION="0")
            proc = subprocess.Popen([SCROLLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env)
            self.addCleanup(proc.kill)
            proc.stdin.write(b"\r")
            proc.stdin.flush()
            time.sleep(1.0)
            xvfb.terminate()
            xvfb.wait()
            # Like a hang-up: it ends at once, the dump is written, nothing waits on the display.
            out, err = proc.communicate(timeout=10)
            self.assertEqual(proc.returncode, -1)  # SIGHUP
            self.assertIn(b"display went away", err)
            self.assertEqual(os.path.getsize(dump), 65536 + 768)


if __name__ == "__main__":
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + " ".join(missing))
        sys.exit(SKIP)
    unittest.main()
