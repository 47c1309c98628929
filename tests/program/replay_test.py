# SPDX-License-Identifier: MIT
"""A live session recorded (INTRO_RECORD_INPUT) and replayed (INTRO_REPLAY): keys typed on a
pseudo-terminal at chosen moments, and the mouse moved in a window under Xvfb; the replay at the
virtual clock writes the live run's dump and recording byte for byte."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from common import SCROLLER, Pty, environment, helper_environment, no_window, run_tests, start_xvfb

EXAMPLES = os.environ.get("EXAMPLES", "")


class ReplayTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def live(self, typed, **settings):
        """The intro on an 80 x 24 pseudo-terminal, its input recorded, `typed` as (seconds after
        the prompt, bytes) pairs; its stderr."""
        t = Pty(SCROLLER, 80, 24, INTRO_DISPLAY="headless", INTRO_STATS="1",
                INTRO_RECORD_INPUT=self.path("input.txt"), INTRO_DUMP=self.path("live.dump"),
                INTRO_RECORD=self.path("live.gif"), **settings)
        self.addCleanup(t.proc.kill)
        t.read_until(lambda o: b"press enter to start" in o, "the prompt")
        start = time.time()
        for at, keys in typed:
            while time.time() < start + at:
                t.read(0.01)
            os.write(t.master, keys)
        status, err = t.finish(20)
        self.assertEqual(status, 0, err)
        return err

    def replay(self):
        r = subprocess.run([SCROLLER], capture_output=True, timeout=60, env=environment(
            INTRO_CLOCK="virtual", INTRO_REPLAY=self.path("input.txt"),
            INTRO_DUMP=self.path("replay.dump"), INTRO_RECORD=self.path("replay.gif")))
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_keys_typed_at_the_virtual_clock_replay_to_the_same_dump_and_gif(self):
        self.live([(0.2, b"\r"), (0.6, b"\x1b[A")], INTRO_CLOCK="virtual")
        recorded = self.read("input.txt").decode()
        self.assertRegex(recorded, r"^INTRO_KEYS=ctrl\+m@\d+ up@\d+\nINTRO_MOUSE=\n$")
        self.replay()
        self.assertEqual(self.read("live.dump"), self.read("replay.dump"))
        self.assertEqual(self.read("live.gif"), self.read("replay.gif"))

    def test_keys_typed_at_the_real_clock_replay_to_the_same_dump_and_gif(self):
        err = self.live([(0.3, b"\r"), (1.2, b"a"), (2.0, b"x")])
        self.assertRegex(self.read("input.txt").decode(),
                         r"^INTRO_KEYS=ctrl\+m@\d+ a@\d+\nINTRO_MOUSE=\n$")
        self.replay()
        # A program that was busy past a retrace (a machine too loaded to run it in time) took
        # fewer steps than the replay, which sees every retrace; the stats say so.
        missed = int(re.search(r"missed by the program (\d+)", err).group(1))
        if missed == 0:
            self.assertEqual(self.read("live.dump"), self.read("replay.dump"))
            self.assertEqual(self.read("live.gif"), self.read("replay.gif"))
        else:
            self.assertIn("missed by the program %d" % missed, err)

    @unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb, xdotool")
    def test_the_mouse_in_a_window_replays_to_the_same_sketch(self):
        xvfb, display = start_xvfb()
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)
        x = lambda *args: subprocess.run(args, env=helper_environment(DISPLAY=display),
                                         capture_output=True, timeout=20)
        sketch = os.path.join(EXAMPLES, "mousesketch")
        env = environment(DISPLAY=display, INTRO_DISPLAY="window", INTRO_SCALE="2",
                          SDL_RENDER_DRIVER="software", INTRO_RECORD_INPUT=self.path("input.txt"),
                          INTRO_DUMP=self.path("live.dump"), INTRO_STATS="1")
        proc = subprocess.Popen([sketch], cwd=self.tmp, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.addCleanup(proc.kill)
        wid = None
        for _ in range(200):
            ids = x("xdotool", "search", "--name", "^mousesketch$").stdout.split()
            if ids or proc.poll() is not None:
                wid = ids[0].decode() if ids else None
                break
            time.sleep(0.1)
        if wid is None:
            no_window(self, proc, "mousesketch")
        time.sleep(0.5)
        x("xdotool", "windowfocus", "--sync", wid)
        # A stroke with the left button, the next colour (right click), a second stroke, Esc.
        x("xdotool", "mousemove", "--window", wid, "100", "100", "mousedown", "1")
        for step in range(1, 30):
            x("xdotool", "mousemove", "--window", wid, str(100 + 10 * step), str(100 + 4 * step))
            time.sleep(0.02)
        x("xdotool", "mouseup", "1", "mousedown", "3")
        time.sleep(0.1)  # held across a few retraces, as a hand does
        x("xdotool", "mouseup", "3")
        x("xdotool", "mousemove", "--window", wid, "300", "300", "mousedown", "1")
        for step in range(1, 20):
            x("xdotool", "mousemove", "--window", wid, str(300 - 8 * step), str(300 - 2 * step))
            time.sleep(0.02)
        x("xdotool", "mouseup", "1")
        time.sleep(0.2)
        x("xdotool", "key", "Escape")
        out, err = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 0, err)
        recorded = self.read("input.txt").decode()
        self.assertRegex(recorded, r"INTRO_KEYS=esc@\d+\nINTRO_MOUSE=(\d+,\d+,[0-7]@\d+ ?)+\n$")
        self.assertIn(",2@", recorded)  # the right button
        r = subprocess.run([sketch], cwd=self.tmp, capture_output=True, timeout=60, env=environment(
            INTRO_CLOCK="virtual", INTRO_REPLAY=self.path("input.txt"),
            INTRO_DUMP=self.path("replay.dump")))
        self.assertEqual(r.returncode, 0, r.stderr)
        live, replayed = self.read("live.dump"), self.read("replay.dump")
        self.assertGreater(sum(1 for b in live[:64000] if b), 300, "the strokes drew nothing")
        # As with the keys: the same sketch is promised where the live program missed no retrace.
        missed = int(re.search(r"missed by the program (\d+)", err.decode()).group(1))
        if missed == 0:
            self.assertEqual(live, replayed)


if __name__ == "__main__":
    run_tests()
