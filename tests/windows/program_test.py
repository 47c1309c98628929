# SPDX-License-Identifier: MIT
"""scroller.exe under Wine, as a Windows user runs it, held against the native build's scroller:
the same frames, the same console bytes, the same ways out; and its Win32 window under Xvfb."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
import common  # noqa: E402
from common import start_xvfb, run_tests  # noqa: E402

EXE = os.environ["SCROLLER_EXE"]
NATIVE = os.environ["NATIVE_SCROLLER"]
WINE = os.environ.get("WINE", "wine")


def environment(**settings):
    """The program's environment under Wine, which, not the program, would ask for a session bus."""
    return common.environment(WINEDEBUG="-all", DBUS_SESSION_BUS_ADDRESS=common.NO_SESSION_BUS,
                              **settings)


def run_both(stdin=b"", **settings):
    """The native run and the Windows run with the same settings, each in a folder of its own
    (outputs named relative to it): [(result, {name: bytes of the files it left})]."""
    results = []
    for command in ([NATIVE], [WINE, EXE]):
        with tempfile.TemporaryDirectory() as tmp:
            r = subprocess.run(command, input=stdin, capture_output=True, timeout=120, cwd=tmp,
                               env=environment(**settings))
            files = {}
            for name in os.listdir(tmp):
                with open(os.path.join(tmp, name), "rb") as f:
                    files[name] = f.read()
            results.append((r, files))
    return results


class LooksLikeAWindowsProgram(unittest.TestCase):
    """Each .exe has the project's icon and its version information, and no debugging symbols."""

    def test_every_program_has_its_icon_and_version_and_no_symbols(self):
        windres = shutil.which("x86_64-w64-mingw32-windres")
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if not windres or not objdump:
            self.skipTest("needs MinGW-w64's binutils")
        programs = os.environ["WINDOWS_PROGRAMS"].split("|")
        self.assertGreaterEqual(len(programs), 6)
        for program in programs:
            name = os.path.splitext(os.path.basename(program))[0]
            with self.subTest(program=name):
                rc = subprocess.run([windres, "-i", program, "-O", "rc"], capture_output=True,
                                    text=True, check=True).stdout
                self.assertIn("RT_GROUP_ICON", rc)
                self.assertEqual(len(re.findall(r"RT_ICON \*/", rc)), 4)  # 16, 32, 48, 64 pixels
                self.assertIn('VALUE "ProductName", "quorvel"', rc)
                self.assertIn('VALUE "ProductVersion", "%s"' % os.environ["VERSION"], rc)
                self.assertIn('VALUE "OriginalFilename", "%s.exe"' % name, rc)
                self.assertIn('VALUE "LegalCopyright", "MIT licence"', rc)
                sections = subprocess.run([objdump, "-h", program], capture_output=True,
                                          text=True, check=True).stdout
                self.assertNotIn(".debug", sections)


class Zip(unittest.TestCase):
    """quorvel-windows.zip as a Windows user unpacks it: texts with Windows' line ends and short
    lines, the manual, and a sample picture the viewer shows as Linux's viewer does."""

    def test_the_zip_reads_as_a_windows_programs_and_its_sample_shows(self):
        build = os.environ["WINDOWS_BUILD"]
        subprocess.run(["cmake", "--build", build, "--target", "quorvel_windows_zip"],
                       capture_output=True, check=True, timeout=600)
        with tempfile.TemporaryDirectory() as tmp:
            with zipfile.ZipFile(os.path.join(build, "quorvel-windows.zip")) as z:
                z.extractall(tmp)
            folder = os.path.join(tmp, "quorvel-windows")
            texts = ["README.txt", "LICENSE.txt"] + [
                os.path.join("manual", n) for n in os.listdir(os.path.join(folder, "manual"))]
            self.assertIn(os.path.join("manual", "settings.txt"), texts)
            for name in texts:
                with open(os.path.join(folder, name), "rb") as f:
                    text = f.read()
                self.assertNotRegex(text, b"[^\r]\n", name)  # every line ends in CR LF
            with open(os.path.join(folder, "README.txt"), "rb") as f:
                lines = f.read().decode().split("\r\n")
            self.assertLessEqual(max(len(line) for line in lines), 80)
            readme = "\n".join(lines)
            self.assertIn('set "INTRO_KEYS=enter@0 x@70"', readme)
            self.assertIn('$env:INTRO_KEYS = "enter@0 x@70"', readme)
            self.assertIn("viewer.exe sample.pic", readme)
            # The sample, shown by the zip's viewer and by Linux's: the same dump.
            dumps = []
            for command in ([WINE, os.path.join(folder, "viewer.exe"), "sample.pic"],
                            [os.path.join(os.path.dirname(NATIVE), "examples", "viewer"),
                             "sample.pic"]):
                r = subprocess.run(command, cwd=folder, capture_output=True, timeout=120,
                                   env=environment(INTRO_CLOCK="virtual", INTRO_KEYS="x@100",
                                                   INTRO_DUMP="view.dump"))
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(os.path.join(folder, "view.dump"), "rb") as f:
                    dumps.append(f.read())
            self.assertEqual(dumps[0], dumps[1])
            lit = sum(1 for b in dumps[0][:64000] if b != dumps[0][0])
            self.assertGreater(lit, 1000, "the sample shows nearly nothing")


class SameAsLinux(unittest.TestCase):
    def test_the_dumps_and_the_console_bytes_equal_the_native_builds(self):
        for passes, console in ((1, "dos"), (300, "dos"), (3000, "utf8")):
            with self.subTest(passes=passes):
                (linux, lf), (windows, wf) = run_both(
                    INTRO_CLOCK="virtual", INTRO_CONSOLE=console, INTRO_DUMP="show.dump",
                    INTRO_KEYS="enter@0 x@%d" % passes)
                self.assertEqual(windows.returncode, 0, windows.stderr)
                self.assertEqual(linux.returncode, 0, linux.stderr)
                self.assertEqual(sorted(wf), ["show.dump"], "nothing left beside the dump")
                self.assertEqual(wf["show.dump"], lf["show.dump"])
                self.assertEqual(windows.stdout, linux.stdout)
                self.assertEqual(windows.stderr, linux.stderr)

    def test_the_gif_equals_the_native_builds_byte_for_byte(self):
        for passes, rate in ((300, "half"), (1000, "all")):
            with self.subTest(passes=passes, rate=rate):
                (linux, lf), (windows, wf) = run_both(
                    INTRO_CLOCK="virtual", INTRO_RECORD="show.gif", INTRO_RECORD_RATE=rate,
                    INTRO_KEYS="enter@0 x@%d" % passes)
                self.assertEqual(windows.returncode, 0, windows.stderr)
                self.assertGreater(len(lf["show.gif"]), 10000)
                self.assertEqual(wf["show.gif"], lf["show.gif"])

    def test_the_terminal_display_sends_the_native_builds_bytes(self):
        (linux, lf), (windows, wf) = run_both(
            COLUMNS="100", LINES="40", INTRO_DISPLAY="terminal", INTRO_CLOCK="virtual",
            INTRO_STATS="1", INTRO_KEYS="enter@0 x@200")
        self.assertEqual(windows.returncode, 0, windows.stderr)
        self.assertGreater(len(linux.stdout), 100000)
        self.assertEqual(windows.stdout, linux.stdout)
        # The stats line's figures of time differ; its words, and the program's name, do not.
        self.assertTrue(windows.stderr.splitlines()[-1].startswith(b"scroller: frames presented"),
                        windows.stderr)

    def test_keys_from_a_pipe_start_the_show_and_its_end_ends_it(self):
        (linux, lf), (windows, wf) = run_both(stdin=b"\r", INTRO_CLOCK="virtual",
                                              INTRO_DUMP="show.dump")
        self.assertEqual(linux.returncode, 3, linux.stderr)
        self.assertEqual(windows.returncode, linux.returncode, windows.stderr)
        self.assertEqual(windows.stdout, linux.stdout)
        self.assertEqual(wf["show.dump"], lf["show.dump"])

    def test_the_screenshot_holds_the_native_builds_pixels(self):
        (linux, lf), (windows, wf) = run_both(INTRO_CLOCK="virtual", INTRO_SCREENSHOT="shot.png",
                                              INTRO_KEYS="enter@0 x@200")
        self.assertEqual(windows.returncode, 0, windows.stderr)
        pixels = []
        for files in (lf, wf):
            with tempfile.NamedTemporaryFile(suffix=".png") as f:
                f.write(files["shot.png"])
                f.flush()
                pixels.append(subprocess.run(["convert", f.name, "-depth", "8", "rgb:-"],
                                             capture_output=True, check=True).stdout)
        self.assertEqual(len(pixels[1]), 320 * 200 * 3)
        self.assertEqual(pixels[1], pixels[0])

    def test_a_bad_setting_and_a_video_are_clear_errors(self):
        for settings, said in (({"INTRO_RECORD": "show.mp4"}, b"FFmpeg"),
                               ({"INTRO_RECORD": "SHOW.MKV"}, b"FFmpeg"),
                               ({"INTRO_SCALE": "0"}, b"INTRO_SCALE"),
                               ({"INTRO_DUMP": "no/such/folder/show.dump"}, b"No such file")):
            with self.subTest(settings=settings):
                r = subprocess.run([WINE, EXE], capture_output=True, timeout=60,
                                   env=environment(INTRO_KEYS="enter@0 x@1", **settings))
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(said, r.stderr)
                self.assertTrue(r.stderr.startswith(b"scroller: "), r.stderr)


class Picconv(unittest.TestCase):
    """picconv.exe, with Windows' imaging component: an image to a picture file that looks like it,
    and a picture file to the PNG the native picconv makes of it."""

    def rgb(self, png):
        return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                              check=True).stdout

    def test_an_image_becomes_a_picture_that_shows_it_and_back(self):
        exe, native = os.environ["PICCONV_EXE"], os.environ["NATIVE_PICCONV"]
        with tempfile.TemporaryDirectory() as tmp:
            image, pic = os.path.join(tmp, "in.png"), os.path.join(tmp, "out.pic")
            # Thousands of colours: two gradients crossed and a swirl.
            subprocess.run(["convert", "-size", "320x200", "gradient:navy-orange", "(", "-size",
                            "200x320", "gradient:white-darkgreen", "-rotate", "90", ")",
                            "-compose", "multiply", "-composite", "-swirl", "120", image],
                           check=True)
            r = subprocess.run([WINE, exe, "topic", image, pic], capture_output=True,
                               env=environment(), timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(os.path.getsize(pic), 64800)
            shown = {}
            for name, command in (("windows", [WINE, exe]), ("linux", [native])):
                png = os.path.join(tmp, name + ".png")
                r = subprocess.run(command + ["topng", pic, png], capture_output=True,
                                   env=environment(), timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                shown[name] = self.rgb(png)
            self.assertEqual(shown["windows"], shown["linux"])
            original = self.rgb(image)
            error = sum(abs(a - b) for a, b in zip(original, shown["windows"])) / len(original)
            self.assertLess(error, 6.0, "the picture looks like the image")

    def test_a_missing_or_wrong_image_is_refused_with_its_name(self):
        exe = os.environ["PICCONV_EXE"]
        with tempfile.TemporaryDirectory() as tmp:
            small = os.path.join(tmp, "small.png")
            subprocess.run(["convert", "-size", "320x100", "xc:red", small], check=True)
            for name, said in (("missing.png", b"missing.png: cannot read the PNG"),
                               ("small.png", b"the image is 320 x 100; a picture must be 320 x 200")):
                with self.subTest(name=name):
                    out = os.path.join(tmp, "out.pic")
                    r = subprocess.run([WINE, exe, "topic", os.path.join(tmp, name), out],
                                       capture_output=True, env=environment(), timeout=60)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(said, r.stderr)
                    self.assertTrue(r.stderr.startswith(b"picconv: "), r.stderr)
                    self.assertFalse(os.path.exists(out))

    def test_out_naming_in_is_refused_and_in_kept(self):
        """OUT naming IN by another spelling of its full path (Windows' names in any case) is
        refused with status 2, IN untouched."""
        exe = os.environ["PICCONV_EXE"]
        with tempfile.TemporaryDirectory() as tmp:
            image = os.path.join(tmp, "in.png")
            subprocess.run(["convert", "-size", "320x200", "xc:red", image], check=True)
            with open(image, "rb") as f:
                before = f.read()
            for out in (image, os.path.join(tmp, ".", "IN.PNG")):
                with self.subTest(out=out):
                    r = subprocess.run([WINE, exe, "topic", image, out], capture_output=True,
                                       env=environment(), timeout=60)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertIn(b"OUT names IN's file", r.stderr)
                    with open(image, "rb") as f:
                        self.assertEqual(f.read(), before)


class Window(unittest.TestCase):
    """The Win32 window in a real X server: shown 4:3, full screen and back, its screenshot, a key
    typed into it ends the show."""

    def setUp(self):
        self.xvfb, self.display = start_xvfb()
        self.addCleanup(self.xvfb.wait)
        self.addCleanup(self.xvfb.terminate)
        # A prefix of the window's own: Wine's desktop keeps the display of the first program
        # that started it, and the other tests run with none. It is made afresh once, then the
        # test waits for its server to have gone, so that the window's start begins the desktop.
        self.prefix = os.environ["WINDOW_WINEPREFIX"]
        prefix_env = common.helper_environment(WINEPREFIX=self.prefix, WINEDEBUG="-all")
        prefix_env.pop("DISPLAY", None)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            subprocess.run(["wineboot", "--init"], env=prefix_env, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "-w"], env=prefix_env, timeout=120)

    def x(self, *args):
        return subprocess.run(args, env=common.helper_environment(DISPLAY=self.display),
                              capture_output=True, timeout=30)

    def photograph(self, wid, path):
        why = common.photograph(self.display, wid, path)
        self.assertIsNone(why, "no photograph of window %s: %s" % (wid, why))

    def wait_for_geometry(self, wid, size):
        for _ in range(50):
            geometry = self.x("xdotool", "getwindowgeometry", wid).stdout.decode()
            if size in geometry:
                return
            time.sleep(0.1)
        self.fail("the window is not %s: %s" % (size, geometry))

    def test_the_window_shows_the_show_and_a_key_ends_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            shot, sample = os.path.join(tmp, "shot.png"), os.path.join(tmp, "shot.rgb")
            env = environment(DISPLAY=self.display, INTRO_DISPLAY="window", INTRO_SCALE="2",
                              WINEPREFIX=self.prefix)
            # The greeting's key comes from a file: Wine cannot look into a pipe from outside it
            # without reading (PeekNamedPipe fails there), so a pipe left open would hold the
            # read.
            key = os.path.join(tmp, "key")
            with open(key, "wb") as f:
                f.write(b"\r")
            with open(key, "rb") as stdin:
                proc = subprocess.Popen([WINE, EXE], stdin=stdin, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env, cwd=tmp)
            self.addCleanup(proc.kill)
            wid = None
            for _ in range(300):
                ids = self.x("xdotool", "search", "--name", "^quorvel$").stdout.split()
                if ids:
                    wid = ids[-1].decode()
                    break
                self.assertIsNone(proc.poll(), proc.stderr.read() if proc.poll() is not None else "")
                time.sleep(0.1)
            self.assertIsNotNone(wid, "no window named quorvel appeared")
            time.sleep(2.0)
            geometry = self.x("xdotool", "getwindowgeometry", wid).stdout.decode()
            self.assertIn("640x480", geometry)
            # The header lines' ink (entry 33, cycling) shows in the picture's top half. The
            # entry is never black (red is 1 - blue, modulo 64): every pixel lit at all is ink or a
            # star, at whatever pass the photograph falls.
            self.photograph(wid, shot)
            subprocess.run(["convert", shot, "-filter", "point", "-resize", "320x200!",
                            "-depth", "8", "rgb:" + sample], check=True)
            with open(sample, "rb") as f:
                rgb = f.read()
            ink = sum(any(rgb[3 * i:3 * i + 3]) for i in range(96 * 320, 124 * 320))
            self.assertGreater(ink, 500)
            self.assertLess(ink, 2000, "the picture's black is not black")
            self.x("xdotool", "windowfocus", "--sync", wid)
            # Alt+Enter: the whole screen (1280 x 1024); Ctrl+F12 saves the picture it shows
            # there, 4:3; Alt+Enter again: the window as it was.
            self.x("xdotool", "key", "--window", wid, "alt+Return")
            self.wait_for_geometry(wid, "1280x1024")
            self.x("xdotool", "key", "--window", wid, "ctrl+F12")
            shots = []
            for _ in range(50):
                shots = [n for n in os.listdir(tmp) if n.startswith("quorvel-") and n.endswith(".png")]
                if shots:
                    break
                time.sleep(0.1)
            self.assertEqual(len(shots), 1, os.listdir(tmp))
            size = subprocess.run(["identify", "-format", "%wx%h", os.path.join(tmp, shots[0])],
                                  capture_output=True, text=True).stdout
            self.assertEqual(size, "1280x960")
            self.x("xdotool", "key", "--window", wid, "alt+Return")
            self.wait_for_geometry(wid, "640x480")
            self.x("xdotool", "key", "--window", wid, "x")
            out, err = proc.communicate(timeout=30)
            self.assertEqual(proc.returncode, 0, err)
            self.assertIn(b"see you on planet quorvel", out)

    def running(self, exe):
        """Whether a Wine process of `exe` is still there (not gone, nor a zombie)."""
        name = os.path.basename(exe)
        r = subprocess.run(["ps", "-eo", "stat=,args="], capture_output=True, text=True)
        for line in r.stdout.splitlines():
            fields = line.split()
            if len(fields) > 1 and fields[1].endswith(name) and not fields[0].startswith("Z"):
                return True
        return False

    def wait_for_end(self, exe, seconds=10):
        end = time.time() + seconds
        while self.running(exe) and time.time() < end:
            time.sleep(0.1)

    def window_named(self, pattern, proc_name):
        for _ in range(300):
            ids = self.x("xdotool", "search", "--onlyvisible", "--name", pattern).stdout.split()
            if ids:
                return ids[-1].decode()
            time.sleep(0.1)
        self.fail("no window named %s for %s" % (pattern, proc_name))

    def start_as_explorer_does(self, exe, tmp, *args):
        """`wine start /unix`: the program in a console of its own, as a double-click starts it
        (a Windows path is started as it is)."""
        env = environment(DISPLAY=self.display, INTRO_DISPLAY="window", WINEPREFIX=self.prefix)
        how = ["/unix"] if exe.startswith("/") else []
        # No pipes: the Wine server and its helpers, started here, would hold them open.
        subprocess.run([WINE, "start", *how, exe, *args], env=env, cwd=tmp, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=env, timeout=60,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_started_as_explorer_starts_it_the_console_stays_until_a_key(self):
        with tempfile.TemporaryDirectory() as tmp:
            # The show: the greeting's Enter in the console, the key that ends it in the window,
            # then the farewell stays in the console, which closes at the next key there.
            self.start_as_explorer_does(EXE, tmp)
            console = self.window_named(re.escape(os.path.basename(EXE)) + "$", EXE)
            self.x("xdotool", "windowfocus", "--sync", console)
            self.x("xdotool", "key", "--window", console, "Return")
            show = self.window_named("^quorvel$", EXE)
            time.sleep(1.0)
            self.x("xdotool", "windowfocus", "--sync", show)
            self.x("xdotool", "key", "--window", show, "x")
            for _ in range(100):
                if not self.x("xdotool", "search", "--onlyvisible", "--name", "^quorvel$").stdout:
                    break
                time.sleep(0.1)
            time.sleep(2.0)
            self.assertTrue(self.running(EXE), "the program ended without a key in its console")
            self.assertTrue(self.x("xdotool", "search", "--onlyvisible", "--name",
                                   re.escape(os.path.basename(EXE)) + "$").stdout)
            self.x("xdotool", "windowfocus", "--sync", console)
            self.x("xdotool", "key", "--window", console, "shift")  # a modifier alone: no key
            time.sleep(1.0)
            self.assertTrue(self.running(EXE))
            self.x("xdotool", "key", "--window", console, "space")
            self.wait_for_end(EXE)
            self.assertFalse(self.running(EXE), "a key in the console did not end the program")

    def test_a_tools_usage_waits_in_a_console_of_its_own_and_not_in_a_shells(self):
        exe = os.environ["PICCONV_EXE"]
        with tempfile.TemporaryDirectory() as tmp:
            self.start_as_explorer_does(exe, tmp)
            console = self.window_named(re.escape(os.path.basename(exe)) + "$", exe)
            time.sleep(2.0)
            self.assertTrue(self.running(exe), "the usage's console closed at once")
            self.x("xdotool", "windowfocus", "--sync", console)
            self.x("xdotool", "key", "--window", console, "Return")
            self.wait_for_end(exe)
            self.assertFalse(self.running(exe))
            # In cmd's console the program is one of two, and ends as it always has.
            self.start_as_explorer_does("cmd.exe", tmp, "/k", "Z:" + exe.replace("/", "\\"))
            time.sleep(1.0)
            self.wait_for_end(exe)
            self.assertFalse(self.running(exe), "the usage waited in cmd's console")


if __name__ == "__main__":
    run_tests()
