# SPDX-License-Identifier: MIT
"""The show drawn in the terminal itself (INTRO_DISPLAY=terminal), in a pseudo-terminal of a set
size: 24-bit block cells, only the cells that changed, resizes followed, and the normal screen and
the terminal's modes back on every way out."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from common import DUMP_BYTES, SCROLLER, Pty, environment, helper_environment, run_tests

ALTERNATE = b"\x1b[?1049h"
NORMAL = b"\x1b[?1049l"
HIDE_CURSOR = b"\x1b[?25l"
SHOW_CURSOR = b"\x1b[?25h"
HALF_BLOCKS = (b"\xe2\x96\x80", b"\xe2\x96\x84")  # upper and lower half


class Screen(Pty):
    """The intro on a pseudo-terminal of `columns` x `rows`, drawing the show there."""

    def __init__(self, columns, rows, **settings):
        super().__init__(SCROLLER, columns, rows, **settings)


def scripted(columns, rows, passes):
    """A virtual-clock show of `passes` passes: (status, everything written, the show's bytes)."""
    s = Screen(columns, rows, INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % passes)
    status, _ = s.finish()
    out = s.output
    return status, out, out[out.index(ALTERNATE):out.index(NORMAL)]


def colours(show):
    """Every colour the show's colour codes set, foreground or background."""
    found = set()
    for code in re.findall(rb"\x1b\[([0-9;]*)m", show):
        v = [int(x) for x in code.split(b";") if x]
        i = 0
        while i < len(v):
            if v[i] in (38, 48):
                found.add(tuple(v[i + 2:i + 5]))
                i += 5
            else:
                i += 1
    return found


def scripted_on(columns, rows, passes, **settings):
    s = Screen(columns, rows, INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % passes, **settings)
    status, _ = s.finish()
    return status, s.output


def row_starts(show):
    """(row, column) of every absolute cursor move."""
    return [(int(r), int(c)) for r, c in re.findall(rb"\x1b\[(\d+);(\d+)H", show)]


class TerminalDisplayTest(unittest.TestCase):
    def test_the_show_is_drawn_in_24_bit_half_blocks_inside_a_centred_4_by_3_picture(self):
        # 160 x 50 cells hold 160 x 100 pixels: the picture is 133 x 98: rows 1 to 49,
        # columns 14 to 146.
        status, out, show = scripted(160, 50, 70)
        self.assertEqual(status, 0)
        self.assertLess(out.index(b"welcome to planet quorvel"), out.index(ALTERNATE))
        self.assertGreater(out.index(b"see you on planet quorvel"), out.index(NORMAL))
        self.assertIn(HIDE_CURSOR, show)
        self.assertTrue(any(h in show for h in HALF_BLOCKS))
        self.assertIn(b"\x1b[38;2;", show)
        self.assertIn(b"\x1b[48;2;", show)
        # The header texts' ink changes every pass, and each pass's shade of it is drawn (its
        # strokes averaged with the black around them: red and blue, no green).
        self.assertGreaterEqual(len({c for c in colours(show) if c[1] == 0 and c != (0, 0, 0)}), 60)
        moves = row_starts(show)
        self.assertEqual({r for r, _ in moves}, set(range(1, 50)))
        self.assertEqual(min(c for _, c in moves), 14)
        self.assertLessEqual(max(c for _, c in moves), 146)

    def test_on_the_linux_console_its_glyphs_and_16_colours_and_a_clear_before_the_farewell(self):
        status, out = scripted_on(80, 25, 200, TERM="linux")
        self.assertEqual(status, 0)
        show = out[out.index(ALTERNATE):out.index(NORMAL)]
        # Text and codes aside, every character is one of the console's own: space and the half
        # and full blocks.
        text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", show).decode()
        self.assertLessEqual(set(text), set(" \u2580\u2584\u2588"))
        self.assertTrue({"\u2580", "\u2584"} & set(text))
        codes = set()
        for code in re.findall(rb"\x1b\[([0-9;]*)m", show):
            codes |= {int(x) for x in code.split(b";") if x}
        self.assertLessEqual(codes, {0, 22} | set(range(30, 38)) | set(range(40, 48))
                             | set(range(90, 98)))
        self.assertTrue(codes & set(range(90, 98)), "no bright colour: the header lines")
        # No alternate screen there: the show's screen is cleared, the farewell at its top, and the
        # greeting is not drawn again.
        end = out[out.rindex(b"\x1b[2J"):]
        self.assertTrue(end.startswith(b"\x1b[2J\x1b[H"))
        self.assertIn(b"see you on planet quorvel", end)
        self.assertNotIn(b"welcome to planet quorvel", end)

    def test_later_frames_send_only_the_cells_that_changed(self):
        def cells_drawn(show):  # a space or a block glyph a cell
            return len(re.findall(rb" |\xe2\x96[\x80-\x9f]", show))

        first = cells_drawn(scripted(160, 50, 1)[2])  # one frame, drawn whole
        self.assertGreaterEqual(first, 133 * 49)
        per_frame = (cells_drawn(scripted(160, 50, 61)[2]) - first) / 60
        self.assertLess(per_frame * 4, first, "%d cells a frame after a first of %d"
                        % (per_frame, first))

    def test_a_resize_is_followed_by_a_full_redraw_at_the_new_size(self):
        # 80 x 24 puts the picture at column 9; 200 x 60 at column 21, rows 1 to 60.
        s = Screen(80, 24, INTRO_KEYS="enter@0 x@2100")
        s.read_until(lambda o: b"\x1b[24;9H" in o, "first frame at 80 x 24")
        s.set_size(200, 60)
        s.proc.send_signal(signal.SIGWINCH)
        mark = len(s.output)

        def redrawn(o):
            after = o[mark:]
            clear = after.find(b"\x1b[2J")
            return clear >= 0 and {(r, 21) for r in range(1, 61)} <= set(row_starts(after[clear:]))

        s.read_until(redrawn, "full redraw at 200 x 60")
        s.proc.send_signal(signal.SIGTERM)
        status, _ = s.finish()
        self.assertEqual(status, -signal.SIGTERM)

    def test_every_way_out_of_the_show_gives_back_the_screen_and_the_modes(self):
        for name, end in (("key", lambda s: os.write(s.master, b"q")),
                          ("SIGINT", lambda s: s.proc.send_signal(signal.SIGINT))):
            s = Screen(80, 24)  # keys typed on the terminal: raw mode is in play
            s.read_until(lambda o: b"press enter to start" in o, "prompt")
            os.write(s.master, b"\r")
            s.read_until(lambda o: ALTERNATE in o and b"\x1b[48;2;" in o.split(ALTERNATE)[1],
                         "show")
            end(s)
            status, _ = s.finish()
            self.assertEqual(status, 0 if name == "key" else -signal.SIGINT, name)
            self.assertEqual(s.after, s.before, name)
            tail = s.output[s.output.rindex(ALTERNATE):]
            self.assertIn(SHOW_CURSOR, tail, name)
            self.assertIn(NORMAL, tail, name)
            # The mouse reports, on with the show's screen (stdin is the terminal), are off again.
            self.assertIn(b"\x1b[?1006h", s.output, name)
            self.assertGreater(tail.rfind(b"\x1b[?1006l"), tail.rfind(b"\x1b[?1006h"), name)
            last_colour = max(tail.rfind(b"\x1b[38;2;"), tail.rfind(b"\x1b[48;2;"))
            self.assertGreater(tail.rfind(b"\x1b[0m"), last_colour, name)  # colours reset
            # Nothing is drawn once the normal screen is back.
            self.assertNotIn(b"\x1b[38;2;", tail[tail.index(NORMAL):], name)

    def test_a_pipe_whose_reader_left_ends_the_show_at_once_with_the_outputs(self):
        # The show would last a minute; the reader leaves after its first frames.
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "show.dump")
            p = subprocess.Popen([SCROLLER], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=environment(
                                     INTRO_DISPLAY="terminal", INTRO_KEYS="enter@0 x@4200",
                                     INTRO_DUMP=dump))
            self.addCleanup(p.kill)
            read = 0
            while read < 100000:
                chunk = p.stdout.read1(65536)
                self.assertTrue(chunk, "the program's output ended before the show")
                read += len(chunk)
            p.stdout.close()
            _, err = p.communicate(timeout=30)
            self.assertEqual(p.returncode, -signal.SIGPIPE, err)
            self.assertEqual(os.path.getsize(dump), DUMP_BYTES)


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class InTmux(unittest.TestCase):
    """The intro in a real tmux (a server of its own): blocks, and the pane's title untouched."""

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", *args],
                              capture_output=True, text=True, timeout=20, env=helper_environment())

    def test_the_pane_title_stays_and_the_picture_is_blocks(self):
        self.server = "quorvel-test-%d" % os.getpid()
        self.addCleanup(self.tmux, "kill-server")
        env = " ".join("%s=%s" % kv for kv in {"INTRO_DISPLAY": "terminal"}.items())
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        script = "stty -g > before; env %s %s; stty -g > part; mv part after; sleep 30"
        self.tmux("new-session", "-d", "-x", "100", "-y", "40", "-c", tmp, script % (env, SCROLLER))
        title = lambda: self.tmux("display", "-p", "#{pane_title}").stdout
        screen = lambda: self.tmux("capture-pane", "-p").stdout
        deadline = time.time() + 20
        while "press enter to start" not in screen() and time.time() < deadline:
            time.sleep(0.1)
        before = title()
        self.tmux("send-keys", "Enter")
        while "\u2580" not in screen() and "\u2584" not in screen() and time.time() < deadline:
            time.sleep(0.1)
        self.assertRegex(screen(), "[\u2580\u2584\u2588\u2590\u258c]")  # block glyphs
        self.assertEqual(title(), before)
        self.tmux("send-keys", "x")
        while "see you on planet quorvel" not in screen() and time.time() < deadline:
            time.sleep(0.1)
        self.assertIn("see you on planet quorvel", screen())
        self.assertEqual(title(), before)
        while not os.path.exists(os.path.join(tmp, "after")) and time.time() < deadline:
            time.sleep(0.1)
        with open(os.path.join(tmp, "before")) as b, open(os.path.join(tmp, "after")) as a:
            self.assertEqual(a.read(), b.read())  # the pane's modes as they were


if __name__ == "__main__":
    run_tests()
