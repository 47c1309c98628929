# SPDX-License-Identifier: MIT
"""The toolkit's examples run to their end, headless at the virtual clock, with scripted keys."""
import os
import subprocess
import tempfile
import unittest

from common import environment

EXAMPLES = os.environ["EXAMPLES"]


def run_example(name, keys, args=(), cwd=None, dump=None):
    settings = dict(INTRO_CLOCK="virtual", INTRO_KEYS=keys)
    if dump:
        settings["INTRO_DUMP"] = dump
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

    def test_palettedemo_ends_on_a_key(self):
        r = run_example("palettedemo", "x@100")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_mousesketch_saves_and_pastes_a_part(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_example("mousesketch", "s@5 l@10 esc@15", cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "sketch.prt"), "rb") as f:
                self.assertEqual(f.read(), b"  0\r\n" * 64 * 64)


if __name__ == "__main__":
    unittest.main()
