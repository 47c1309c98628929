# SPDX-License-Identifier: MIT
"""Video recordings of the real show: what ffprobe finds, the frames FFmpeg decodes, playback in
headless Chromium, and files that cannot be written."""
import json
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest
from fractions import Fraction

from common import SCROLLER, dump_rgb, environment, first_difference, run, scripted_show, run_tests

SCALEDPSNR = os.environ["SCALEDPSNR"]

PASSES = 120
REFRESH = Fraction(359200, 25175000)  # seconds
# Frame k (1 = the first presented) is the dump of a run of k-1 passes when k is not 1 mod 9
# (the feed step of pass k draws a new character on passes 1, 10, 19, ...).
COMPARED_FRAMES = (2, 9, 50, 101, PASSES)


def ffprobe(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                        "-show_entries", "stream=codec_name,width,height,pix_fmt,"
                        "sample_aspect_ratio,r_frame_rate,nb_read_frames,color_space",
                        "-show_entries", "format=duration", "-of", "json", path],
                       capture_output=True, timeout=120, check=True)
    info = json.loads(r.stdout)
    return info["streams"][0], info["format"]


def decoded(path, width, height, frames, *filters):
    """Frames `frames` (0 = the first) of the video, each as rgb24 bytes."""
    select = "select=" + "+".join("eq(n\\,%d)" % n for n in frames)
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", ",".join((select,) + filters),
                        "-vsync", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                       capture_output=True, timeout=120, check=True)
    size = width * height * 3
    assert len(r.stdout) == size * len(frames), "%d bytes decoded" % len(r.stdout)
    return [r.stdout[i * size:(i + 1) * size] for i in range(len(frames))]


def frame_hashes(path):
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "framemd5", "-"],
                       capture_output=True, timeout=120, check=True)
    return [line for line in r.stdout.decode().splitlines() if not line.startswith("#")]


def psnr_of_scaled(dump, frame, width, height):
    """The PSNR in dB of a decoded frame against the dump as the recorder scales it."""
    with tempfile.TemporaryDirectory() as tmp:
        dump_path, frame_path = os.path.join(tmp, "show.dump"), os.path.join(tmp, "frame.rgb")
        for path, data in ((dump_path, dump), (frame_path, frame)):
            with open(path, "wb") as f:
                f.write(data)
        r = subprocess.run([SCALEDPSNR, dump_path, str(width), str(height), frame_path],
                           capture_output=True, check=True)
        return float(r.stdout)


class Video:
    """A recording of PASSES passes in one format, and a second run of the same."""
    extension = codec = pix_fmt = aspect = None
    width = height = None

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.tmp.name, "show" + cls.extension)
        cls.again = os.path.join(cls.tmp.name, "again" + cls.extension)
        cls.result, _ = scripted_show(PASSES, INTRO_RECORD=cls.path)
        scripted_show(PASSES, INTRO_RECORD=cls.again)
        cls.stream, cls.format = ffprobe(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_run_ends_well_and_says_nothing(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertEqual(self.result.stderr, b"")
        self.assertIn(b"see you on planet quorvel", self.result.stdout)

    def test_the_codec_and_the_picture(self):
        s = self.stream
        self.assertEqual((s["codec_name"], s["width"], s["height"], s["pix_fmt"]),
                         (self.codec, self.width, self.height, self.pix_fmt))
        self.assertEqual(s["sample_aspect_ratio"], self.aspect)

    def test_one_frame_per_retrace_at_the_refresh_rate_for_as_long_as_the_show(self):
        self.assertEqual(int(self.stream["nb_read_frames"]), PASSES)
        rate = Fraction(self.stream["r_frame_rate"])
        self.assert_rate(rate)
        duration = Fraction(self.format["duration"])
        self.assertLess(abs(duration - PASSES * REFRESH), Fraction(1, 1000), float(duration))

    def assert_rate(self, rate):
        self.assertEqual(rate, 1 / REFRESH)

    def test_two_runs_decode_to_the_same_frames(self):
        first = frame_hashes(self.path)
        self.assertEqual(len(first), PASSES)
        self.assertEqual(first, frame_hashes(self.again))


class Matroska:
    def assert_rate(self, rate):
        # Matroska keeps times in milliseconds and the frame duration in whole nanoseconds, and
        # ffprobe gives the rate from that as a fraction of five-digit terms.
        self.assertLess(abs(rate * REFRESH - 1), Fraction(1, 10 ** 6), rate)


class Lossless(Matroska, Video, unittest.TestCase):
    extension, codec, pix_fmt, aspect = ".mkv", "ffv1", "bgr0", "5:6"
    width, height = 320, 200

    def test_the_decoded_frames_are_the_dumps_of_the_same_passes(self):
        frames = decoded(self.path, 320, 200, [k - 1 for k in COMPARED_FRAMES])
        for k, got in zip(COMPARED_FRAMES, frames):
            with self.subTest(frame=k):
                _, dump = scripted_show(k - 1)
                expected = dump_rgb(dump)
                self.assertEqual(len(got), len(expected))
                if got != expected:
                    self.fail("frame %d differs from a run of %d passes first at %s"
                              % (k, k - 1, first_difference(got, expected)))


class Scaled:
    """Sharp-scaled to 1280 x 960 and lossy: close to the scaled frames."""
    width, height, pix_fmt, aspect = 1280, 960, "yuv420p", "1:1"
    least_psnr = None

    def test_the_bt601_matrix_is_said(self):
        self.assertEqual(self.stream.get("color_space"), "smpte170m")

    def test_the_decoded_frames_are_close_to_the_sharp_scaled_frames(self):
        frames = decoded(self.path, 1280, 960, [k - 1 for k in COMPARED_FRAMES],
                         "scale=in_color_matrix=bt601:in_range=tv:flags=accurate_rnd")
        for k, got in zip(COMPARED_FRAMES, frames):
            with self.subTest(frame=k):
                _, dump = scripted_show(k - 1)
                quality = psnr_of_scaled(dump, got, 1280, 960)
                self.assertGreaterEqual(quality, self.least_psnr, "frame %d" % k)


class H264(Scaled, Video, unittest.TestCase):
    extension, codec = ".mp4", "h264"
    least_psnr = 40


class VP9(Scaled, Matroska, Video, unittest.TestCase):
    extension, codec = ".webm", "vp9"
    least_psnr = 35


def chromium_driver():
    """Headless Chromium under Selenium, or None when either is missing."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        return None
    browser, driver = shutil.which("chromium"), shutil.which("chromedriver")
    if not browser or not driver:
        return None
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--mute-audio",
                 "--autoplay-policy=no-user-gesture-required"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


PLAY = """
const [src, type, done] = arguments;
const v = document.createElement("video");
v.muted = true;
document.body.appendChild(v);
const supported = v.canPlayType(type);
v.onended = () => done({supported, ended: true, duration: v.duration});
v.onerror = () => done({supported, error: v.error.code});
v.src = src;
v.play().catch(e => { if (!v.error) done({supported, error: String(e)}); });
"""


class Browser(unittest.TestCase):
    """Each format in a <video> element: one the browser can play reaches its end, lasting as
    long as the show; the lossless archive is for FFmpeg, which Chromium does not decode."""

    @classmethod
    def setUpClass(cls):
        cls.driver = chromium_driver()
        if cls.driver is None:
            raise unittest.SkipTest("needs chromium, chromedriver and python3-selenium")
        cls.driver.set_script_timeout(60)
        cls.tmp = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.tmp.name, "page.html"), "w") as f:
            f.write("<!doctype html><title>video</title><body></body>")
        cls.driver.get("file://" + os.path.join(cls.tmp.name, "page.html"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.tmp.cleanup()

    def play(self, extension, mime):
        path = os.path.join(self.tmp.name, "show" + extension)
        r, _ = scripted_show(PASSES, INTRO_RECORD=path)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.driver.execute_async_script(PLAY, "show" + extension, mime)

    def assert_plays_to_its_end(self, outcome):
        self.assertTrue(outcome.get("ended"), outcome)
        self.assertAlmostEqual(outcome["duration"], float(PASSES * REFRESH), delta=0.002)

    def test_mp4_plays_to_its_end(self):
        self.assert_plays_to_its_end(self.play(".mp4", 'video/mp4; codecs="avc1.640020"'))

    def test_webm_plays_to_its_end(self):
        self.assert_plays_to_its_end(self.play(".webm", 'video/webm; codecs="vp9"'))

    def test_mkv_plays_where_chromium_decodes_ffv1(self):
        outcome = self.play(".mkv", 'video/x-matroska; codecs="ffv1"')
        if outcome.get("ended"):
            self.assert_plays_to_its_end(outcome)
        else:
            self.assertEqual(outcome["supported"], "", outcome)
            self.assertEqual(outcome.get("error"), 4, outcome)  # MEDIA_ERR_SRC_NOT_SUPPORTED


class Failures(unittest.TestCase):
    def test_a_video_that_cannot_be_written_stops_the_program_before_anything_is_shown(self):
        for extension in (".mp4", ".webm", ".mkv"):
            with self.subTest(extension=extension):
                path = "/nonexistent/dir/show" + extension
                r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@5", INTRO_RECORD=path)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr.count(b"\n"), 1, r.stderr)
                self.assertIn(b"INTRO_RECORD: cannot write " + path.encode() +
                              b": No such file or directory", r.stderr)

    def test_an_mp4_into_a_pipe_is_refused_at_start_and_a_matroska_file_streams(self):
        with tempfile.TemporaryDirectory() as tmp:
            for extension, status in ((".mp4", 2), (".mkv", 0)):
                with self.subTest(extension=extension):
                    fifo = os.path.join(tmp, "fifo" + extension)
                    os.mkfifo(fifo)
                    reader = subprocess.Popen(["sh", "-c", 'exec cat "$1" > "$1.out"', "sh", fifo])
                    self.addCleanup(reader.kill)
                    r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@50", INTRO_RECORD=fifo)
                    self.assertEqual(r.returncode, status, r.stderr)
                    if status:
                        self.assertIn(b"INTRO_RECORD: cannot write " + fifo.encode() +
                                      b": .mp4 needs a file to seek in, not a pipe", r.stderr)
                        continue
                    reader.wait(timeout=30)
                    self.assertEqual(int(ffprobe(fifo + ".out")[0]["nb_read_frames"]), 50)

    def test_a_write_error_later_is_one_line_the_show_goes_on_and_nothing_is_left(self):
        def small_files():  # as if the disk filled up during the show
            resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, resource.RLIM_INFINITY))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

        with tempfile.TemporaryDirectory() as tmp:
            for extension in (".mp4", ".webm", ".mkv"):
                with self.subTest(extension=extension):
                    path = os.path.join(tmp, "show" + extension)
                    r = subprocess.run([SCROLLER], capture_output=True, timeout=60,
                                       preexec_fn=small_files,
                                       env=environment(INTRO_CLOCK="virtual",
                                                       INTRO_KEYS="enter@0 x@300",
                                                       INTRO_RECORD=path))
                    self.assertEqual(r.returncode, 4, r.stderr)  # an output is missing
                    self.assertIn(b"see you on planet quorvel", r.stdout)
                    self.assertEqual(r.stderr.count(b"\n"), 1, r.stderr)
                    self.assertIn(b"INTRO_RECORD: cannot write " + path.encode() +
                                  b": File too large; recording stops", r.stderr)
                    self.assertEqual(os.listdir(tmp), [])  # nothing half written is left


if __name__ == "__main__":
    run_tests()
