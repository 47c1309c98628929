# SPDX-License-Identifier: MIT
"""What the terminal display shows, read back as a terminal would: single pixels and the intro's
stars light their cells at any size, and where the terminal answers that it draws pixels (kitty
graphics or sixel) the exact frame is sent as an image."""
import base64
import os
import re
import signal
import tempfile
import time
import unittest
import zlib

import common
from common import SCROLLER, run_tests

DOTS = os.environ.get("DOTS")
EXAMPLES = os.environ.get("EXAMPLES")
PLACES = [(0, 0), (319, 199), (160, 100), (37, 11), (301, 57), (5, 190), (250, 150), (99, 133),
          (211, 29), (140, 177)]
ALTERNATE = b"\x1b[?1049h"
NORMAL = b"\x1b[?1049l"
QUERY = b"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
# The same, as it goes to the terminal outside tmux: in tmux's passthrough, escapes doubled.
WRAPPED_QUERY = b"\x1bPtmux;\x1b" + QUERY.replace(b"\x1b\\", b"\x1b\x1b\\") + b"\x1b\\"
FULL_BLOCK = "\u2588"
TOKEN = re.compile(rb"\x1b\[([0-9;?]*)([A-Za-z])|\x1b_(.*?)\x1b\\|\x1bP(.*?)\x1b\\|\x1b.|"
                   rb"[\x00-\x7f]|[\xc0-\xff][\x80-\xbf]*", re.S)


class Pty(common.Pty):
    """The display's graphics query answered with `answer`, if given."""

    def __init__(self, program, columns, rows, answer=None, pixels=(0, 0), query=QUERY,
                 **settings):
        super().__init__(program, columns, rows, answer, query, pixels, **settings)

    def show(self):
        """What was drawn on the show's screen, after the query that is asked there."""
        start = self.output.index(ALTERNATE)
        asked = self.output.find(self.query, start)
        if asked >= 0:
            start = asked + len(self.query)
        return self.output[start:self.output.rindex(NORMAL)]


def cells(show):
    """The screen the show leaves: (row, column) -> (glyph, foreground, background)."""
    grid, row, column, fg, bg = {}, 1, 1, None, None
    for m in TOKEN.finditer(show):
        if m.group(2):
            params, final = m.group(1).decode(), m.group(2).decode()
            if params.startswith("?"):
                continue  # modes: the screen, the cursor, the mouse
            n = [int(x) if x else 0 for x in params.split(";")] if params else []
            if final == "H":
                row, column = (n + [1, 1])[0] or 1, (n + [1, 1])[1] or 1
            elif final == "C":
                column += (n or [1])[0] or 1
            elif final == "J":
                grid = {}
            elif final == "m":
                i = 0
                while i < len(n):
                    if n[i] in (38, 48) and i + 4 < len(n):
                        if n[i] == 38:
                            fg = tuple(n[i + 2:i + 5])
                        else:
                            bg = tuple(n[i + 2:i + 5])
                        i += 5
                    else:
                        if n[i] == 0:
                            fg = bg = None
                        i += 1
        elif m.group(0)[0] >= 0x20 and not m.group(0).startswith(b"\x1b"):
            grid[(row, column)] = (m.group(0).decode(), fg, bg)
            column += 1
    return grid


def lit(cell):
    glyph, fg, bg = cell
    black = (None, (0, 0, 0))
    return (glyph != " " and fg not in black) or (glyph != FULL_BLOCK and bg not in black)


def cell_of(x, y, columns, rows):
    """The cell the terminal display puts frame pixel (x, y) in: its layout, worked out again."""
    w = min(columns, 2 * rows * 4 // 3, 320)
    h = max(1, w * 3 // 4 // 2)
    left, top = (columns - w) // 2, (rows - h) // 2
    c = max(k for k in range(w) if k * 320 // w <= x)
    r = max(k for k in range(h) if k * 200 // h <= y)
    return top + r + 1, left + c + 1


def dots_frame():
    frame = bytearray(320 * 200)
    for x, y in PLACES:
        frame[320 * y + x] = 15
    return frame


def kitty_images(show):
    """Every kitty image sent: (keys of its first chunk, its decoded RGB bytes)."""
    images, keys, data = [], None, b""
    for m in re.finditer(rb"\x1b_G(.*?)\x1b\\", show, re.S):
        head, _, payload = m.group(1).partition(b";")
        k = dict(item.split(b"=", 1) for item in head.split(b","))
        if keys is None:
            keys, data = k, b""
        data += payload
        if k.get(b"m") == b"0":
            if b"a" in keys and keys[b"a"] == b"T":
                raw = base64.b64decode(data)
                images.append((keys, zlib.decompress(raw) if keys.get(b"o") == b"z" else raw))
            keys = None
    return images


def sixel_images(show):
    """Every sixel image sent: (width, height, registers {n: (r, g, b) in percent}, pixels)."""
    images = []
    for m in re.finditer(rb"\x1bP[0-9;]*q(.*?)\x1b\\", show, re.S):
        body = m.group(1)
        size = re.match(rb'"\d+;\d+;(\d+);(\d+)', body)
        width, height = int(size.group(1)), int(size.group(2))
        body = body[size.end():]
        pixels = [[None] * width for _ in range(height)]
        registers, colour, x, band = {}, 0, 0, 0
        for t in re.finditer(rb"#(\d+)(?:;2;(\d+);(\d+);(\d+))?|!(\d+)(.)|([?-~])|\$|-", body):
            if t.group(1) is not None:
                colour = int(t.group(1))
                if t.group(2) is not None:
                    registers[colour] = tuple(int(t.group(i)) for i in (2, 3, 4))
                continue
            if t.group(0) == b"$":
                x = 0
                continue
            if t.group(0) == b"-":
                x, band = 0, band + 6
                continue
            count, char = (int(t.group(5)), t.group(6)) if t.group(5) else (1, t.group(7))
            bits = char[0] - 63
            for _ in range(count):
                for r in range(6):
                    if bits >> r & 1 and band + r < height and x < width:
                        pixels[band + r][x] = colour
                x += 1
        images.append((width, height, registers, pixels))
    return images


class TerminalPictureTest(unittest.TestCase):
    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_ten_single_white_pixels_each_light_their_cell(self):
        for columns, rows in ((80, 24), (120, 40)):
            t = Pty(DOTS, columns, rows, INTRO_CLOCK="virtual", INTRO_KEYS="x@5")
            status, _ = t.finish()
            self.assertEqual(status, 0)
            grid = cells(t.show())
            for x, y in PLACES:
                at = cell_of(x, y, columns, rows)
                self.assertIn(at, grid, (columns, rows, x, y))
                self.assertTrue(lit(grid[at]), (columns, rows, x, y, grid[at]))
            # Black stays black: only the cells of the pixels are lit.
            lit_cells = {p for p, c in grid.items() if lit(c)}
            self.assertEqual(lit_cells, {cell_of(x, y, columns, rows) for x, y in PLACES})

    def test_the_intros_hundred_stars_all_show(self):
        for columns, rows in ((80, 24), (120, 40)):
            with tempfile.TemporaryDirectory() as tmp:
                dump = os.path.join(tmp, "show.dump")
                t = Pty(SCROLLER, columns, rows, INTRO_CLOCK="virtual",
                        INTRO_KEYS="enter@0 x@200", INTRO_DUMP=dump)
                status, _ = t.finish()
                self.assertEqual(status, 0)
                with open(dump, "rb") as f:
                    frame = f.read()[:64000]
            # The dump is taken a pass after the last frame shown, and a star of colour c falls c
            # rows a pass: it was shown c rows higher (unless it was just reborn in row 1, where
            # it is not drawn).
            stars = [(i % 320, i // 320 - frame[i]) for i in range(64000)
                     if frame[i] in (1, 2, 3) and i // 320 - frame[i] > 1]
            self.assertGreaterEqual(len(stars), 90)  # a few share a pixel or are just reborn
            grid = cells(t.show())
            dark = [s for s in stars if not lit(grid.get(cell_of(*s, columns, rows), (" ", None, None)))]
            self.assertEqual(dark, [], (columns, rows))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_a_kitty_terminal_gets_the_exact_frame_as_an_image(self):
        t = Pty(DOTS, 80, 24, answer=b"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c",
                INTRO_STATS="1")
        t.read_until(lambda o: b"m=0;" in o, "a kitty image")
        os.write(t.master, b"x")
        status, err = t.finish()
        self.assertEqual(status, 0)
        images = kitty_images(t.show())
        self.assertTrue(images)
        # Asked on the show's screen, which is cleared before the picture: a terminal that does not
        # know the query leaves it there, not on the user's screen.
        self.assertLess(t.output.index(ALTERNATE), t.output.index(QUERY))
        self.assertLess(t.show().index(b"\x1b[2J"), t.show().index(b"\x1b_Ga=T"))
        # The stats count the images, not the removal at the end.
        sent = re.search(r"frames sent (\d+) of (\d+)", err)
        self.assertTrue(sent, err)
        self.assertEqual(int(sent.group(1)), len(images))
        self.assertLessEqual(int(sent.group(1)), int(sent.group(2)))
        keys, rgb = images[-1]
        self.assertEqual((keys[b"f"], keys[b"s"], keys[b"v"]), (b"24", b"320", b"200"))
        expected = bytearray()
        for index in dots_frame():
            expected += b"\xff\xff\xff" if index == 15 else b"\x00\x00\x00"
        self.assertEqual(rgb, bytes(expected))
        # Shown 4:3 over cells of 10 x 20 pixels, clear of the last row.
        c, r = int(keys[b"c"]), int(keys[b"r"])
        self.assertLessEqual(r, 23)
        self.assertAlmostEqual(c * 10 / (r * 20), 4 / 3, delta=0.05)
        self.assertIn(b"a=d", t.show().split(b"m=0;")[-1])  # the image is removed at the end
        self.assertNotIn("\u2580".encode(), t.show())

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_a_sixel_terminal_gets_the_exact_frame_scaled_4_by_3(self):
        # 120 x 40 cells of 10 x 20: 1200 x 780 pixels hold the frame three times, 960 x 720.
        t = Pty(DOTS, 120, 40, answer=b"\x1b[6;20;10t\x1b[?62;4;22c")
        t.read_until(lambda o: re.search(rb"\x1bP[0-9;]*q.*?\x1b\\", o, re.S), "a sixel image")
        os.write(t.master, b"x")
        status, _ = t.finish()
        self.assertEqual(status, 0)
        width, height, registers, pixels = sixel_images(t.show())[-1]
        self.assertEqual((width, height), (960, 720))
        self.assertEqual(registers[15], (100, 100, 100))
        self.assertEqual(registers[0], (0, 0, 0))
        frame = dots_frame()
        for y in range(height):
            for x in range(width):
                source = frame[320 * (y * 200 // height) + x // 3]
                if pixels[y][x] != source:
                    self.fail("pixel (%d, %d) is %r, the frame's %d" % (x, y, pixels[y][x], source))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_the_image_fits_the_pixels_the_terminal_gives_centred(self):
        # 100 x 40 cells in 800 x 800 pixels are cells of 8 x 20, whose 39 rows above the last hold
        # 640 x 480 at most in whole multiples of 320 x 240: 80 cells wide, 10 either side. Each
        # way a terminal tells its pixels, alone; the cell itself, where given, goes before them. Of
        # the text area and the pixel fields the larger: a zoomed VTE answers its text area
        # unzoomed.
        sixel = b"\x1b[?62;4;22c"
        for name, answer, pixels in (
                ("graphics area (xterm)", b"\x1b[?2;0;800;800S" + sixel, (0, 0)),
                ("text area", b"\x1b[4;800;800t" + sixel, (0, 0)),
                ("window size's pixel fields", sixel, (800, 800)),
                ("cell before area", b"\x1b[6;20;8t\x1b[4;400;400t" + sixel, (1600, 1600)),
                ("pixel fields over a smaller text area", b"\x1b[4;500;500t" + sixel, (800, 800)),
                ("text area over smaller pixel fields", b"\x1b[4;800;800t" + sixel, (400, 400))):
            with self.subTest(source=name):
                t = Pty(DOTS, 100, 40, answer=answer, pixels=pixels)
                t.read_until(lambda o: re.search(rb"\x1bP[0-9;]*q.*?\x1b\\", o, re.S),
                             "a sixel image")
                os.write(t.master, b"x")
                status, _ = t.finish()
                self.assertEqual(status, 0)
                self.assertIn(b"\x1b[?2;1;0S\x1b[c", t.output)  # asked, the attributes last
                width, height, _, _ = sixel_images(t.show())[-1]
                self.assertEqual((width, height), (640, 480))
                place = re.findall(rb"\x1b\[(\d+);(\d+)H\x1bP", t.show())
                self.assertEqual(int(place[-1][1]), 11)  # the image's first column: centred

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_the_image_follows_a_resize_of_the_window_size_pixel_fields(self):
        # From 100 x 40 cells in 800 x 800 pixels to 150 x 60 in 1500 x 1500 (a larger font too):
        # cells of 10 x 25, whose 59 rows hold the frame three times, 960 x 720: 96 x 29 cells,
        # centred at row 16, column 28.
        t = Pty(DOTS, 100, 40, answer=b"\x1b[?62;4;22c", pixels=(800, 800))
        t.read_until(lambda o: re.search(rb"\x1bP[0-9;]*q.*?\x1b\\", o, re.S), "a sixel image")
        t.set_size(150, 60, (1500, 1500))
        os.kill(t.proc.pid, signal.SIGWINCH)
        t.read_until(lambda o: b"\x1b[16;28H\x1bP" in o, "the image placed again")
        os.write(t.master, b"x")
        status, _ = t.finish()
        self.assertEqual(status, 0)
        width, height, _, _ = sixel_images(t.show())[-1]
        self.assertEqual((width, height), (960, 720))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_blocks_are_4_by_3_in_the_pixels_of_a_cell_the_terminal_gives(self):
        # xterm's default font: 80 x 24 cells of 6 x 13 in its window size's pixel fields. The
        # picture 4:3 in pixels is 416 x 312, 69 x 24 cells; a cell taken for 1:2, 64 x 24.
        for pixels, expected in (((480, 312), 69), ((0, 0), 64)):
            with self.subTest(pixels=pixels):
                t = Pty(DOTS, 80, 24, pixels=pixels, INTRO_TERMINAL="blocks")
                t.read_until(lambda o: ALTERNATE in o and b"\x1b[38;2;" in o.split(ALTERNATE)[-1],
                             "block cells")
                os.write(t.master, b"x")
                status, _ = t.finish()
                self.assertEqual(status, 0)
                grid = cells(t.show())
                columns = {c for _, c in grid}
                self.assertEqual((len(columns), len({r for r, _ in grid})), (expected, 24))
                self.assertLessEqual(abs(min(columns) - 1 - (80 - max(columns))), 1)  # centred

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_a_terminal_without_graphics_gets_blocks(self):
        t = Pty(DOTS, 80, 24, answer=b"\x1b[?62;22c")  # the device attributes, no sixel
        t.read_until(lambda o: ALTERNATE in o and b"\x1b[38;2;" in o.split(ALTERNATE)[-1],
                     "block cells")
        os.write(t.master, b"x")
        status, _ = t.finish()
        self.assertEqual(status, 0)
        self.assertNotIn(b"\x1b_Ga=T", t.show())
        self.assertIsNone(re.search(rb"\x1bP[0-9;]*q", t.show()))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_inside_screen_nothing_is_asked_and_the_picture_is_blocks(self):
        # screen takes the kitty query for the window's title and passes no graphics on: nothing
        # is asked there, even of a terminal behind it that would answer. (tmux's own TERM is a
        # screen's: TMUX says it is tmux.)
        for inside in ({"STY": "1.pts-0.host"}, {"TERM": "screen-256color"}):
            with self.subTest(inside=inside):
                t = Pty(DOTS, 80, 24, answer=b"\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c", **inside)
                # In xterm's 256 colours: screen drops 24-bit codes.
                t.read_until(lambda o: ALTERNATE in o and b"\x1b[38;5;" in o.split(ALTERNATE)[-1],
                             "block cells")
                os.write(t.master, b"x")
                status, _ = t.finish()
                self.assertEqual(status, 0)
                self.assertNotIn(b"8;2;", t.show())
                self.assertNotIn(b"\x1b_G", t.output)
                self.assertNotIn(b"\x1b[16t", t.output)
                self.assertIsNone(re.search(rb"\x1bP[0-9;]*q", t.show()))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_inside_tmux_everything_goes_through_its_passthrough(self):
        # Asked of the terminal outside tmux in tmux's own strings, escapes doubled; the image and
        # its removal at the end likewise. Nothing bare that tmux would take for a title.
        for inside in ({"TMUX": "/tmp/tmux-0/default,1,0"}, {"TERM": "tmux-256color"}):
            with self.subTest(inside=inside):
                t = Pty(DOTS, 80, 24, answer=b"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c",
                        query=WRAPPED_QUERY, **inside)
                t.read_until(lambda o: b"m=0;" in o, "a kitty image")
                os.write(t.master, b"x")
                status, _ = t.finish()
                self.assertEqual(status, 0)
                self.assertIn(WRAPPED_QUERY, t.output)
                show = t.show()
                bare = re.sub(rb"\x1bPtmux;.*?[^\x1b]\x1b\\", b"", show, flags=re.S)
                self.assertNotIn(b"\x1b_G", bare)
                self.assertIn(b"\x1bPtmux;\x1b\x1b_Ga=T", show)
                self.assertIn(b"\x1bPtmux;\x1b\x1b_Ga=d", show)
                # Unwrapped, the image is the exact frame, as outside tmux.
                unwrapped = re.sub(rb"\x1bPtmux;(.*?[^\x1b])\x1b\\",
                                   lambda m: m.group(1).replace(b"\x1b\x1b", b"\x1b"), show,
                                   flags=re.S)
                keys, rgb = kitty_images(unwrapped)[-1]
                self.assertEqual((keys[b"s"], keys[b"v"]), (b"320", b"200"))
                self.assertEqual(rgb, b"".join(b"\xff\xff\xff" if i == 15 else b"\x00\x00\x00"
                                               for i in dots_frame()))

    @unittest.skipUnless(DOTS, "DOTS names the single-pixel program")
    def test_a_sixel_terminal_behind_tmux_gets_blocks(self):
        t = Pty(DOTS, 80, 24, answer=b"\x1b[?62;4;22c", query=WRAPPED_QUERY, TMUX="/tmp/tmux-0/x,1,0")
        t.read_until(lambda o: ALTERNATE in o and b"\x1b[38;2;" in o.split(ALTERNATE)[-1],
                     "block cells")
        os.write(t.master, b"x")
        status, _ = t.finish()
        self.assertEqual(status, 0)
        self.assertIsNone(re.search(rb"\x1bP[0-9;]*q", t.show()))

    @unittest.skipUnless(EXAMPLES, "EXAMPLES names the examples' folder")
    def test_the_mouse_driver_follows_the_terminals_mouse(self):
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "sketch.dump")
            t = Pty(os.path.join(EXAMPLES, "mousesketch"), 80, 24, answer=b"\x1b[?62;22c",
                    INTRO_DUMP=dump)
            t.read_until(lambda o: ALTERNATE in o and b"\x1b[48;2;" in o.split(ALTERNATE)[-1],
                         "the picture")
            # 80 x 24: the picture is cells 9-72 by 1-24; cell (41, 12) is driver position
            # (325, 95), pixel (162, 95). The left button goes down there, moves, comes up.
            os.write(t.master, b"\x1b[<0;41;12M")
            time.sleep(0.2)
            os.write(t.master, b"\x1b[<32;45;12M")
            time.sleep(0.2)
            os.write(t.master, b"\x1b[<0;45;12m\x1b[<35;60;20M")
            time.sleep(0.2)
            os.write(t.master, b"\x1b")
            status, _ = t.finish()
            self.assertEqual(status, 0)
            with open(dump, "rb") as f:
                frame = f.read()[:64000]
        self.assertEqual(frame[320 * 95 + 162], 15)
        self.assertEqual(frame[320 * 95 + 182], 15)  # cell 45: (4 * 2 + 1) * 5 / 2 pixels on
        self.assertEqual(frame[320 * 160 + 232], 0)  # moved there with no button held
        on, off = b"\x1b[?1003h\x1b[?1006h", b"\x1b[?1003l\x1b[?1006l"
        self.assertIn(on, t.output)
        self.assertGreater(t.output.rindex(off), t.output.rindex(on))


if __name__ == "__main__":
    run_tests()
