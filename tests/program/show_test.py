# SPDX-License-Identifier: MIT
"""The intro run as a whole: console bytes, pass counts, the golden show, errors and settings."""
import os
import re
import subprocess
import tempfile
import unittest

from common import (DUMP_BYTES, GOLDEN, SCROLLER, environment, palette_entry, run, scripted_show,
                    run_tests)


class Console(unittest.TestCase):
    def test_greeting_and_farewell_bytes_as_dos_writes_them(self):
        r = run(INTRO_CONSOLE="dos", INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@3")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(GOLDEN, "console.dos"), "rb") as f:
            self.assertEqual(r.stdout, f.read())

    def test_utf8_frame_draws_with_box_characters(self):
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@1")
        text = r.stdout.decode("utf-8")
        self.assertIn("┌" + "─" * 48 + "┐", text)
        self.assertIn("│    welcome to planet quorvel" + " " * 19 + "│", text)
        self.assertIn("│    see you on planet quorvel" + " " * 19 + "│", text)
        self.assertIn("└" + "─" * 48 + "┘", text)
        self.assertIn("press enter to start....!", text)


class Passes(unittest.TestCase):
    def test_a_scripted_run_makes_exactly_n_passes(self):
        # Entry 33 starts with blue 63 and steps once a pass; the host counts presented frames.
        for n in (1, 2, 63, 64, 700):
            r, dump = scripted_show(n, INTRO_STATS="1")
            self.assertEqual(r.returncode, 0, r.stderr)
            blue = (63 + n) % 64
            self.assertEqual(palette_entry(dump, 33), ((1 - blue) % 64, 0, blue), n)
            self.assertRegex(r.stderr.decode(), r"frames presented %d," % n)

    def test_a_key_waiting_at_the_start_ends_the_show_after_one_pass(self):
        r, dump = scripted_show(0)
        self.assertEqual(palette_entry(dump, 33), (1, 0, 0))


class GoldenShow(unittest.TestCase):
    def test_rate_display_follows_no_display_where_there_is_none(self):
        # Headless and in a terminal (here on a pipe) there is no refresh to follow.
        for display in ("headless", "terminal"):
            r = run(INTRO_DISPLAY=display, INTRO_RATE="display", INTRO_STATS="1",
                    INTRO_KEYS="enter@0 x@10")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(b"; rate dos: no display to follow\n", r.stderr, display)

    def test_300_passes_match_the_golden_dump_byte_for_byte(self):
        r, dump = scripted_show(300)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(dump), DUMP_BYTES)
        with open(os.path.join(GOLDEN, "show-300.dump"), "rb") as f:
            golden = f.read()
        if dump != golden:
            first = next(i for i in range(len(dump)) if dump[i] != golden[i])
            where = ("pixel x %d y %d" % (first % 320, first // 320) if first < 65536
                     else "palette byte %d" % (first - 65536))
            self.fail("the show differs from tests/golden/show-300.dump first at %s "
                      "(regenerate with tests/golden/regenerate.sh if that is on purpose)" % where)

    def test_two_runs_write_identical_dumps(self):
        self.assertEqual(scripted_show(150)[1], scripted_show(150)[1])


class Failures(unittest.TestCase):
    def test_a_bad_setting_stops_before_anything_is_shown(self):
        for var, value in (("INTRO_DISPLAY", "tv"), ("INTRO_SCALE", "0"), ("INTRO_KEYS", "x"),
                           ("INTRO_CLOCK", "slow"), ("INTRO_CONSOLE", "ascii")):
            r = run(**{var: value})
            self.assertEqual(r.returncode, 2, var)
            self.assertEqual(r.stdout, b"", var)
            self.assertIn(var.encode(), r.stderr)
            self.assertIn(b"accepts", r.stderr)

    def test_a_name_with_control_characters_is_quoted_in_every_message(self):
        r = subprocess.run(["\x1b[2J\x1b]0;pwned\x07EVIL"], executable=SCROLLER, capture_output=True,
                           timeout=60, env=environment(INTRO_SCALE="0"))
        self.assertEqual(r.returncode, 2)
        self.assertTrue(r.stderr.startswith(b"\\x1B[2J\\x1B]0;pwned\\x07EVIL: INTRO_SCALE"),
                        r.stderr)
        self.assertNotIn(b"\x1b", r.stderr)

    def test_an_unwritable_dump_is_refused_at_the_start(self):
        r = run(INTRO_DUMP="/nonexistent/dir/show.dump", INTRO_KEYS="enter@0 x@1")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"/nonexistent/dir/show.dump", r.stderr)

    def test_waiting_after_the_last_scripted_key_ends_with_status_3(self):
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0")
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"INTRO_KEYS", r.stderr)

    def test_the_end_of_stdin_ends_a_wait_for_a_key_with_status_3(self):
        r = run(stdin=b"")
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"stdin", r.stderr)
        r = run(stdin=b"\r", INTRO_CLOCK="virtual")  # starts the show, then no key can come
        self.assertEqual(r.returncode, 3)

    def test_keys_from_stdin_start_and_end_the_show(self):
        r = run(stdin=b"ax", INTRO_CLOCK="virtual")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"see you on planet quorvel", r.stdout)

    def test_a_missing_font_ends_the_program_naming_the_file(self):
        # A copy of the program in a folder with no font beside it.
        with tempfile.TemporaryDirectory() as tmp:
            lonely = os.path.join(tmp, "scroller")
            with open(SCROLLER, "rb") as src, open(lonely, "wb") as dst:
                dst.write(src.read())
            os.chmod(lonely, 0o755)
            import subprocess
            from common import environment
            r = subprocess.run([lonely], cwd=tmp, capture_output=True, timeout=30,
                               env=environment(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@5"))
            self.assertEqual(r.returncode, 1)
            self.assertRegex(r.stderr.decode(), r"quorvel\.dat: cannot open the font file; looked in "
                             r"\. \(No such file or directory\), " + re.escape(tmp))


if __name__ == "__main__":
    run_tests()
