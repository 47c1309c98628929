# SPDX-License-Identifier: MIT
"""The show in a real window of a real X server (Xvfb): a key sent to the window ends it, and a
screenshot shows the picture the video window holds."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from common import (GOLDEN, SCROLLER, XvfbTest, environment, helper_environment, no_window,
                    run_tests, start_xvfb)

EXAMPLES = os.environ.get("EXAMPLES", "")

SKIP = 77  # ctest's skip code, for machines without Xvfb and xdotool

NEEDED = ("Xvfb", "xdotool", "xwd", "convert")


class WindowTest(XvfbTest):

    def find_window(self, proc):
        for _ in range(200):
            ids = self.x("xdotool", "search", "--name", "^quorvel$").stdout.split()
            if ids:
                return ids[0].decode()
            if proc.poll() is not None:
                break
            time.sleep(0.1)
        no_window(self, proc, "quorvel")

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
            # is never black (red is 1 - blue, modulo 64): its darkest is one DAC step, so every
            # pixel lit at all is ink, at whatever pass the photograph falls.
            rows = range(96, 124)
            proc.send_signal(19)  # SIGSTOP
            time.sleep(0.2)
            self.photograph(wid, shot)
            proc.send_signal(18)  # SIGCONT
            # Sample the 640 x 480 screenshot at the centre of every mode 13h pixel.
            self.assertEqual(subprocess.run(["convert", shot, "-filter", "point", "-resize", "320x200!",
                                             "-depth", "8", "rgb:" + sample]).returncode, 0)
            with open(sample, "rb") as f:
                rgb = f.read()
            seen = [any(rgb[3 * i:3 * i + 3]) for i in range(64000)]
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

    def test_alt_enter_lays_the_window_over_the_screen_and_a_storm_of_presses_is_taken_whole(self):
        # No window manager runs on this X server: the window is laid over the screen itself.
        env = environment(DISPLAY=self.display, INTRO_DISPLAY="window", INTRO_SCALE="2",
                          SDL_RENDER_DRIVER="software")
        proc = subprocess.Popen([SCROLLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env)
        self.addCleanup(proc.kill)
        proc.stdin.write(b"\r")
        proc.stdin.flush()
        wid = self.find_window(proc)
        self.x("xdotool", "windowfocus", "--sync", wid)

        def geometry():
            time.sleep(0.3)  # the next retrace does what was pressed
            return self.x("xdotool", "getwindowgeometry", wid).stdout.decode()

        def alt_enter(presses):
            self.x("xdotool", "keydown", "alt")
            self.x("xdotool", "key", "--repeat", str(presses), "--delay", "20", "Return")
            self.x("xdotool", "keyup", "alt")

        before = geometry()
        alt_enter(1)
        self.assertIn("Position: 0,0", geometry())
        self.assertIn("Geometry: 1280x1024", geometry())
        alt_enter(1)
        self.assertEqual(geometry(), before)
        # Alt held and Enter pressed an odd number of times, faster than the retraces come: full
        # screen at the end, and the show runs on. (Alt stays down throughout, as a hand holds it:
        # SDL reads the keyboard's state afresh when the pointer crosses the moving window.)
        alt_enter(31)
        self.assertIn("Geometry: 1280x1024", geometry())
        self.assertIsNone(proc.poll(), "the presses ended the show")
        self.x("xdotool", "key", "Escape")  # a key whatever modifiers SDL thinks are held
        out, err = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 0, err)


def write_picture(path):
    """A picture file full of seams: stripes and checks of distinct colours, red, green and blue
    apart in every entry."""
    palette = bytes((i * 4 % 256, (i * 36 + 8) % 256, (255 - i) % 256)[c] for i in range(256)
                    for c in range(3))
    pixels = bytearray(64000)
    for y in range(200):
        for x in range(320):
            if y < 100:
                pixels[y * 320 + x] = (x // 3 * 7 + y // 2 * 13) % 256
            else:
                pixels[y * 320 + x] = 255 if (x + y) % 2 else 16
    with open(path, "wb") as f:
        f.write(bytes(32) + palette + bytes(pixels))


class LookAndRate(XvfbTest):
    def test_neither_changes_the_dump_or_the_recording(self):
        """The look is the window's and the rate the adapter's pace: the frames stay the frames."""
        with tempfile.TemporaryDirectory() as tmp:
            def show(name, **settings):
                dump, gif = os.path.join(tmp, name + ".dump"), os.path.join(tmp, name + ".gif")
                env = environment(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@300", INTRO_DUMP=dump,
                                  INTRO_RECORD=gif, **settings)
                r = subprocess.run([SCROLLER], env=env, capture_output=True, timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(dump, "rb") as d, open(gif, "rb") as g:
                    return d.read(), g.read(), r.stderr
            plain = show("plain", INTRO_DISPLAY="headless")
            dump, gif, err = show("crt", DISPLAY=self.display, INTRO_DISPLAY="window",
                                  INTRO_SCALE="5", INTRO_LOOK="crt", INTRO_RATE="display",
                                  INTRO_STATS="1")
            self.assertIn(b"CRT look", err)
            self.assertIn(b"rate dos: the virtual clock follows no display", err)
            with open(os.path.join(GOLDEN, "show-300.dump"), "rb") as f:
                self.assertEqual(dump, f.read())
            self.assertEqual(gif, plain[1])


class SamePicture(XvfbTest):
    """The GPU way (OpenGL, here on Mesa's software rasteriser) and the window-surface way show the
    same picture, pixel for pixel within the rounding of a linear blend."""

    def shots(self, tmp, pic, renderer, sizes, look="auto", gl_scaling="auto"):
        """The viewer showing `pic` with SDL_RENDER_DRIVER=`renderer`, photographed at each size;
        returns (RGB bytes per size, the stats line)."""
        env = environment(DISPLAY=self.display, INTRO_DISPLAY="window", INTRO_SCALE="2",
                          INTRO_STATS="1", SDL_RENDER_DRIVER=renderer, INTRO_LOOK=look,
                          INTRO_GL_SCALING=gl_scaling)
        env.pop("SDL_FRAMEBUFFER_ACCELERATION", None)
        if renderer == "opengl":
            # Mesa's OpenGL driver keeps a few bytes it never frees and is unloaded before a
            # sanitizer build's leak report, so no suppression can name it; the software run
            # checks the program's own leaks.
            env["LSAN_OPTIONS"] = env.get("LSAN_OPTIONS", "") + ":detect_leaks=0"
        proc = subprocess.Popen([os.path.join(EXAMPLES, "viewer"), pic], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.addCleanup(proc.kill)
        wid = None
        for _ in range(600):  # OpenGL on a software rasteriser starts slowly on a busy machine
            ids = self.x("xdotool", "search", "--name", "^viewer$").stdout.split()
            if ids or proc.poll() is not None:
                wid = ids[0].decode() if ids else None
                break
            time.sleep(0.05)
        if wid is None:
            no_window(self, proc, "viewer")
        pictures = []
        shot = os.path.join(tmp, renderer + ".png")
        for w, h in sizes:
            self.x("xdotool", "windowsize", "--sync", wid, str(w), str(h))
            # Photographed until two photographs agree: the fade-in is over, the size taken.
            rgb, before = None, b""
            for _ in range(40):
                time.sleep(0.5)
                self.photograph(wid, shot)
                rgb = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"],
                                     capture_output=True).stdout
                if rgb == before and len(rgb) == w * h * 3:
                    break
                before = rgb
            self.assertEqual(len(rgb), w * h * 3, "%s at %dx%d" % (renderer, w, h))
            pictures.append(rgb)
        proc.stdin.write(b"\r")
        proc.stdin.flush()
        out, err = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 0, err)
        return pictures, err.decode()

    def test_the_gpu_and_the_window_surface_show_the_same_picture(self):
        # Whole multiples across, with bars above and below too; then seams both ways, then a
        # window taller than 4:3. On a software rasteriser the GPU path copies the CPU's picture;
        # with the shader asked for, it stretches rows the CPU made at whole multiples and draws
        # by the shader at the others.
        self.same_picture([(640, 480), (640, 560), (500, 375), (420, 300), (400, 500)], "sharp")

    def test_both_ways_show_the_same_crt_look(self):
        # 1.2, 0.94 and 0.75 rows a scan line: most rows cross the edge of two source rows. (Bigger
        # pictures of both ways are held against each other in the page's test; OpenGL on a
        # software rasteriser in a sanitizer build is too slow for them here.)
        self.same_picture([(640, 480), (500, 375), (400, 500)], "crt")

    def same_picture(self, sizes, look):
        with tempfile.TemporaryDirectory() as tmp:
            pic = os.path.join(tmp, "seams.pic")
            write_picture(pic)
            surface, stats = self.shots(tmp, pic, "software", sizes, look)
            self.assertIn("window surface", stats)
            self.assertIn(look + " look", stats.lower())
            gpu, stats = self.shots(tmp, pic, "opengl", sizes, look)
            if "OpenGL" not in stats:
                self.skipTest("no OpenGL renderer here: " + stats)
            shader, stats = self.shots(tmp, pic, "opengl", sizes, look, gl_scaling="shader")
            self.assertIn("OpenGL scaling on the GPU", stats)
            for (w, h), a, b, c in zip(sizes, surface, gpu, shader):
                for way, picture in (("auto", b), ("shader", c)):
                    worst = max(abs(p - q) for p, q in zip(a, picture))
                    self.assertLessEqual(worst, 2, "%s at %dx%d" % (way, w, h))
                # Not both black: the picture is there, bars and all.
                self.assertGreater(sum(1 for i in range(0, len(a), 3) if a[i + 2] > 0), w * h // 4)
                # Every pixel of the picture has some light: the lit box is the picture, the
                # largest 4:3 box, with the bars split evenly on both sides.
                for name, rgb in (("surface", a), ("gpu", b), ("shader", c)):
                    lit = [(i // 3 % w, i // 3 // w) for i in range(0, len(rgb), 3)
                           if rgb[i] or rgb[i + 1] or rgb[i + 2]]
                    left, right = min(x for x, _ in lit), max(x for x, _ in lit)
                    top, bottom = min(y for _, y in lit), max(y for _, y in lit)
                    where = "%s at %dx%d: box %d,%d-%d,%d" % (name, w, h, left, top, right, bottom)
                    self.assertLessEqual(abs(left - (w - 1 - right)), 1, where)
                    self.assertLessEqual(abs(top - (h - 1 - bottom)), 1, where)
                    self.assertEqual(right - left + 1, min(w, h * 4 // 3), where)


def strongest_period(values):
    """The period at which `values` varies most strongly: from the largest term of its discrete
    Fourier transform, the mean left out."""
    n = len(values)
    mean = sum(values) / n
    best, best_power = 1, -1.0
    for k in range(1, n // 2):
        re = im = 0.0
        step = 2 * math.pi * k / n
        for y, v in enumerate(values):
            re += (v - mean) * math.cos(step * y)
            im -= (v - mean) * math.sin(step * y)
        if re * re + im * im > best_power:
            best, best_power = k, re * re + im * im
    return n / best


class CrtScreenshot(unittest.TestCase):
    def test_ctrl_f12_at_2880_by_2160_shows_the_400_scan_lines(self):
        xvfb, display = start_xvfb("2880x2160")
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)
        x = lambda *args: subprocess.run(args, env=helper_environment(DISPLAY=display),
                                         capture_output=True, timeout=20)
        with tempfile.TemporaryDirectory() as tmp:
            pic = os.path.join(tmp, "grey.pic")
            with open(pic, "wb") as f:  # every pixel entry 1, a mid grey
                f.write(bytes(32) + bytes(3) + bytes((128, 128, 128)) + bytes(762) +
                        bytes([1]) * 64000)
            # No look asked for: a picture 2,160 pixels tall has room for the CRT's.
            env = environment(DISPLAY=display, INTRO_DISPLAY="window", INTRO_SCALE="9",
                              INTRO_STATS="1")
            proc = subprocess.Popen([os.path.join(EXAMPLES, "viewer"), pic], cwd=tmp,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env)
            self.addCleanup(proc.kill)
            wid = None
            for _ in range(200):
                ids = x("xdotool", "search", "--name", "^viewer$").stdout.split()
                if ids or proc.poll() is not None:
                    wid = ids[0].decode() if ids else None
                    break
                time.sleep(0.1)
            if wid is None:
                no_window(self, proc, "viewer")
            time.sleep(3)  # the fade-in is over
            x("xdotool", "key", "--window", wid, "ctrl+F12")
            saved = []
            for _ in range(100):
                saved = [n for n in os.listdir(tmp) if n.endswith(".png") and not n.startswith(".")]
                if saved:
                    break
                time.sleep(0.1)
            proc.stdin.write(b"\r")
            proc.stdin.flush()
            out, err = proc.communicate(timeout=30)
            self.assertEqual(proc.returncode, 0, err)
            self.assertIn(b"CRT look", err)
            self.assertEqual(len(saved), 1, os.listdir(tmp))
            shot = os.path.join(tmp, saved[0])
            size = subprocess.run(["identify", "-format", "%w %h", shot], capture_output=True)
            self.assertEqual(size.stdout, b"2880 2160")
            rgb = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"],
                                 capture_output=True).stdout
            self.assertEqual(len(rgb), 2880 * 2160 * 3)
            # Green's mean in each row, across the middle of the picture.
            rows = [sum(rgb[(y * 2880 + x) * 3 + 1] for x in range(1000, 1900)) / 900
                    for y in range(2160)]
            self.assertAlmostEqual(strongest_period(rows), 2160 / 400, delta=0.05)
            self.assertLess(min(rows), 0.85 * max(rows))  # darker between the lines


class WindowCannotOpen(unittest.TestCase):
    """A display whose colour depth the window cannot take (8 bits: no pixel format for SDL's
    surface, no GLX visual): asked for, the end with status 2; else the next display."""

    def test_asked_for_it_ends_with_status_2_else_the_show_runs_on_the_next_display(self):
        xvfb, display = start_xvfb(depth=8)
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)
        for driver in ("software", "opengl"):
            with self.subTest(renderer=driver):
                base = dict(DISPLAY=display, INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@30",
                            INTRO_STATS="1", SDL_RENDER_DRIVER=driver)
                r = subprocess.run([SCROLLER], capture_output=True, timeout=60,
                                   env=environment(INTRO_DISPLAY="window", **base))
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(b"scroller: INTRO_DISPLAY=window: the window cannot open (", r.stderr)
                automatic = environment(**base)
                del automatic["INTRO_DISPLAY"]
                r = subprocess.run([SCROLLER], capture_output=True, timeout=60, env=automatic)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(b"the window cannot open (", r.stderr)
                self.assertIn(b"so the show runs headless", r.stderr)
                self.assertIn(b"INTRO_DISPLAY=terminal draws it in a terminal (INTRO_TERMINAL=", r.stderr)
                self.assertRegex(r.stderr, rb"frames presented 30, .*presenter headless;")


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
    run_tests()
