# SPDX-License-Identifier: MIT
"""The toolkit's examples run to their end, headless at the virtual clock, with scripted keys."""
import os
import subprocess
import tempfile
import unittest

from common import environment, run_tests

EXAMPLES = os.environ["EXAMPLES"]


def run_example(name, keys, args=(), cwd=None, dump=None, mouse=None):
    settings = dict(INTRO_CLOCK="virtual", INTRO_KEYS=keys)
    if dump:
        settings["INTRO_DUMP"] = dump
    if mouse is not None:
        settings["INTRO_MOUSE"] = mouse
    return subprocess.run([os.path.join(EXAMPLES, name), *args], cwd=cwd, capture_output=True,
                          timeout=60, env=environment(**settings))


class Examples(unittest.TestCase):
    def test_viewer_shows_a_picture_and_ends_on_a_key(self):
        with tempfile.TemporaryDirectory() as tmp:
            pic, dump = os.path.join(tmp, "p.pic"), os.path.join(tmp, "d.dump")
            pixels = bytes((x ^ y) & 0xFF for y in range(200) for x in range(320))
            palette = bytes((3 * i + c) % 256 for i in range(256) for c in range(3))
            with open(pic, "wb") as f:
                f.write(bytes(32) + palette + pixels)
            r = run_example("viewer", "enter@200", [pic], dump=dump)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(dump, "rb") as f:
                window = f.read()
            self.assertEqual(window[:64000], pixels)
            self.assertEqual(window[65536:], bytes(768))  # faded out to black
            self.assertEqual(run_example("viewer", "", []).returncode, 2)  # no file named
            r = run_example("viewer", "enter@0", [os.path.join(tmp, "none.pic")])
            self.assertEqual(r.returncode, 1)
            self.assertIn(b"fehler beim lesen einer bild-datei", r.stdout)
            self.assertIn(b"none.pic: cannot open the picture file: No such file or directory",
                          r.stderr)

    def test_palettedemo_draws_its_boxes_and_ends_on_a_key(self):
        # A 16 x 16 grid of 16 x 8 boxes, 18 and 10 apart from (16, 20), colour 16 * row + column,
        # on a ground of colour 8.
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "d.dump")
            r = run_example("palettedemo", "x@100", dump=dump)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(dump, "rb") as f:
                window = f.read()
        for (x, y), colour in (((0, 0), 8), ((16, 20), 0), ((31, 27), 0), ((32, 20), 8),
                               ((16, 28), 8), ((34, 20), 1), ((16, 30), 16), ((61, 45), 34),
                               ((286, 170), 255), ((301, 177), 255), ((302, 177), 8),
                               ((319, 199), 8)):
            self.assertEqual(window[y * 320 + x], colour, (x, y))
        self.assertEqual(sorted(set(window[:64000])), list(range(256)))

    def test_mousesketch_saves_and_pastes_a_part(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_example("mousesketch", "s@5 l@10 esc@15", cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "sketch.prt"), "rb") as f:
                self.assertEqual(f.read(), b"  0\r\n" * 64 * 64)

    def test_mousesketch_draws_a_scripted_stroke(self):
        # The left button held from (100, 50) to (139, 50), a pixel a frame, then let go and moved
        # on: a white line 3 pixels thick from x 99 to 140, nothing after the button went up.
        stroke = " ".join("%d,50,1@%d" % (100 + i, 10 + i) for i in range(40))
        mouse = stroke + " 200,150@50 250,150@60"
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "d.dump")
            r = run_example("mousesketch", "esc@70", cwd=tmp, dump=dump, mouse=mouse)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(dump, "rb") as f:
                window = f.read()
        white = 15
        drawn = {(i % 320, i // 320) for i in range(64000) if window[i] == white}
        expected = {(x, y) for x in range(99, 141) for y in range(49, 52)}
        self.assertEqual(drawn, expected)
        self.assertEqual(set(window[:64000]) - {0, white}, set())

    def test_a_bad_mouse_script_is_a_bad_setting(self):
        r = run_example("mousesketch", "esc@5", mouse="400,10@1")
        self.assertEqual(r.returncode, 2)
        self.assertIn(b'INTRO_MOUSE item "400,10@1" names a place off the screen', r.stderr)


if __name__ == "__main__":
    run_tests()
