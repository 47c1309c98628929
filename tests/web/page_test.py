# SPDX-License-Identifier: MIT
"""The pages as a visitor sees them, in headless Chromium: the console text, the dumps and the
frames of the native intro, typed keys, the settings in the address, the mouse."""
import base64
import functools
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    print("python3-selenium is not installed (scripts/web.sh --test installs it)")
    sys.exit(77)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from common import DUMP_BYTES, helper_environment, run, run_tests  # noqa: E402

PAGES = os.environ["PAGES"]
WIDTH, HEIGHT = 320, 200
HEADER_ROWS = range(90, 130)  # the three header lines, drawn in colour 33
TEXT_COLOUR = 33
SCROLLER_ROWS = range(180, 200)

server = None
other_server = None  # another origin
browser = None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        """A few replays that a site may serve badly, beside the page's files."""
        served = {"/elsewhere.txt": self.elsewhere, "/failing.txt": self.failing,
                  "/silent.txt": self.silent, "/endless.txt": self.endless}.get(self.path)
        return served() if served else super().do_GET()

    def elsewhere(self):  # on to another origin that lets any page read it
        self.send_response(302)
        self.send_header("Location", "http://127.0.0.1:%d/input.txt" % other_server.server_address[1])
        self.end_headers()

    def failing(self):
        self.send_error(500)

    def silent(self):  # headers, then no byte for longer than the page waits
        self.send_response(200)
        self.send_header("Content-Length", "100")
        self.end_headers()
        self.wfile.flush()
        time.sleep(12)

    def endless(self):  # bytes for as long as they are read
        self.send_response(200)
        self.end_headers()
        line = b"# " + b"x" * 1021 + b"\n"
        try:
            for _ in range(64 << 10):  # 64 MiB at most
                self.wfile.write(line)
        except OSError:  # the page stopped reading
            pass


class OtherSite(QuietHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(b"INTRO_KEYS=x@5\n")


def setUpModule():
    global server, browser
    handler = functools.partial(QuietHandler, directory=PAGES)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    global other_server
    other_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), OtherSite)
    threading.Thread(target=other_server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    # As root Chromium runs only without its sandbox; a container's small /dev/shm is not used.
    arguments = ["--headless=new", "--disable-dev-shm-usage", "--window-size=1024,800"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium runs as root only without its sandbox
    for argument in arguments:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})  # the console, for its errors
    # The browser in the tests' environment: no session bus of the caller's, none launched.
    service = Service("/usr/bin/chromedriver", env=helper_environment())
    browser = webdriver.Chrome(service=service, options=options)


def tearDownModule():
    browser.quit()
    server.shutdown()
    other_server.shutdown()


def open_page(page, query=""):
    address = "http://127.0.0.1:%d/%s" % (server.server_address[1], page)
    browser.get(address + ("?" + query if query else ""))


def has_run():
    return browser.execute_script("return !!window.quorvel;")


def quorvel(field):
    """A field of what the page says of its program; None until the page's scripts have made it
    (just after a page is opened, under load)."""
    return browser.execute_script("return window.quorvel ? window.quorvel.%s : null;" % field)


def wait_for(condition, what, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def wait_for_end(timeout=60):
    wait_for(lambda: quorvel("exitStatus") is not None, "the program's end", timeout)
    return quorvel("exitStatus")


def screen_text():
    return browser.find_element(By.ID, "console").text


def state_text():
    return browser.execute_script("return document.getElementById('state').textContent;")


def type_keys(keys):
    ActionChains(browser).send_keys(keys).perform()


def start_the_show():
    """The intro's page up to its show: the prompt, Enter, the canvas up; returns the canvas."""
    open_page("scroller.html")
    wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
    type_keys(Keys.ENTER)
    canvas = browser.find_element(By.ID, "canvas")
    wait_for(canvas.is_displayed, "the show")
    return canvas


def native_dump(passes):
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "show.dump")
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % passes, INTRO_DUMP=dump)
        assert r.returncode == 0, r.stderr
        with open(dump, "rb") as f:
            return f.read()


def canvas_shot():
    """What the page shows of the canvas, in device pixels: (width, height, red green blue)."""
    left, top, width, height = browser.execute_script(
        "var r = document.getElementById('canvas').getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];")
    shot = browser.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
    return png_pixels(base64.b64decode(shot["data"]))


def canvas_picture():
    """The canvas as the page shows it, as 320 x 200 pixels, red green blue: the middle of each
    pixel's block."""
    width, height, rgb = canvas_shot()
    out = bytearray()
    for y in range(HEIGHT):
        row = int((y + 0.5) * height / HEIGHT) * width
        for x in range(WIDTH):
            i = 3 * (row + int((x + 0.5) * width / WIDTH))
            out += rgb[i:i + 3]
    return bytes(out)


def png_pixels(png):
    """(width, height, red green blue bytes) of a PNG, through ImageMagick."""
    width = int.from_bytes(png[16:20], "big")
    height = int.from_bytes(png[20:24], "big")
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                         capture_output=True, check=True).stdout
    return width, height, rgb


def text_mask(dump):
    """The header texts' pixels in a native frame."""
    return {(x, y) for y in HEADER_ROWS for x in range(WIDTH) if dump[y * WIDTH + x] == TEXT_COLOUR}


def lit_pixels(rgb, rows):
    return sum(1 for y in rows for x in range(WIDTH) if any(rgb[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3]))


class Console(unittest.TestCase):
    def test_the_text_before_and_after_the_show_is_the_native_programs(self):
        open_page("scroller.html", "clock=virtual&keys=enter@0%20x@3")
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@3")
        self.assertEqual(quorvel("console"), r.stdout.decode("utf-8"))

    def test_the_greeting_waits_at_the_prompt_as_at_a_terminal(self):
        open_page("scroller.html")
        prompt = "press enter to start....!"
        wait_for(lambda: (quorvel("console") or "").endswith(prompt), "the prompt")
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@1")
        text = r.stdout.decode("utf-8")
        self.assertEqual(quorvel("console"), text[:text.index(prompt) + len(prompt)])
        shown = screen_text()
        for line in ("┌" + "─" * 48 + "┐", "│    welcome to planet quorvel" + " " * 19 + "│", prompt):
            self.assertIn(line, shown)
        self.assertIsNone(quorvel("exitStatus"))


    def test_the_cursor_blinks_then_rests_until_a_key_or_a_touch(self):
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        prompted = time.monotonic()

        def blink_states(seconds):
            states = set()
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                states.add(browser.execute_script(
                    "return document.querySelector('#console .cursor') !== null &&"
                    " document.getElementById('console').classList.contains('blink-off');"))
                time.sleep(0.1)
            return states

        self.assertEqual(blink_states(1.5), {False, True}, "the cursor does not blink")
        time.sleep(max(0, prompted + 10.8 - time.monotonic()))
        self.assertEqual(blink_states(1.5), {False}, "the cursor did not come to rest, shown")
        browser.execute_script("document.dispatchEvent(new PointerEvent('pointerdown'));")
        self.assertEqual(blink_states(1.5), {False, True}, "a touch did not wake the blink")
        self.assertIsNone(quorvel("exitStatus"))


class Dumps(unittest.TestCase):
    def test_dumps_equal_the_native_dumps_byte_for_byte(self):
        for passes in (1, 300, 3000):
            with self.subTest(passes=passes):
                open_page("scroller.html", "clock=virtual&keys=enter@0%%20x@%d&dump=1" % passes)
                self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
                dump = bytes(browser.execute_script("return Array.from(window.quorvel.dump);"))
                self.assertEqual(len(dump), DUMP_BYTES)
                expected = native_dump(passes)
                if dump != expected:
                    first = next(i for i in range(DUMP_BYTES) if dump[i] != expected[i])
                    self.fail("the page's dump differs from the native one first at byte %d" % first)

    def test_the_statistics_count_the_passes(self):
        open_page("scroller.html", "clock=virtual&keys=enter@0%20x@70&stats=1")
        self.assertEqual(wait_for_end(), 0)
        self.assertRegex(quorvel("stats"), r"^scroller: frames presented 70, ")


class TypedKeys(unittest.TestCase):
    def test_enter_starts_the_show_a_key_ends_it_and_the_farewell_stays(self):
        canvas = start_the_show()
        time.sleep(1)

        # The page's picture: the header texts where the native frame has them, and the stars.
        picture = canvas_picture()
        mask = text_mask(native_dump(300))
        x, y = min(mask, key=lambda p: (p[1], p[0]))
        colour = picture[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3]
        self.assertTrue(any(colour), "the header text is black")
        drawn = {(x, y) for y in HEADER_ROWS for x in range(WIDTH)
                 if picture[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3] == colour}
        self.assertEqual(drawn, mask)
        stars = lit_pixels(picture, [y for y in range(HEIGHT) if y not in HEADER_ROWS and y not in SCROLLER_ROWS])
        self.assertGreater(stars, 40)

        # What the screen shows: 4:3, the texts crisp: every pixel's middle in the text's colour of
        # the frame photographed (it changes every pass), the pixels around them not. The cycle's
        # darkest colour is one DAC step of red or of blue, 4 of 255 from black: a pixel's middle
        # is taken as the text's only within 1 of it, so the check holds at every pass.
        png = canvas.screenshot_as_png
        width, height, shot = png_pixels(png)
        self.assertLessEqual(abs(width * 3 - height * 4), 4, (width, height))

        def seen(x, y):
            sx, sy = int((x + 0.5) * width / WIDTH), int((y + 0.5) * height / HEIGHT)
            return shot[3 * (sy * width + sx):3 * (sy * width + sx) + 3]

        shown = seen(x, y)
        like = lambda c: all(abs(a - b) <= 1 for a, b in zip(c, shown))
        around = {(x, y) for y in HEADER_ROWS for x in range(WIDTH)} - mask
        on = sum(1 for p in mask if like(seen(*p)))
        off = sum(1 for p in around if like(seen(*p)))
        if on < 0.9 * len(mask) or off > 0.02 * len(mask):
            with open(os.path.join(tempfile.gettempdir(), "quorvel-page-canvas.png"), "wb") as f:
                f.write(png)
            self.fail("the screenshot shows %d of %d text pixels, and %d others in their colour "
                      "(kept as quorvel-page-canvas.png in %s)" % (on, len(mask), off, tempfile.gettempdir()))

        type_keys("x")
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        self.assertFalse(canvas.is_displayed())
        self.assertIn("see you on planet quorvel", screen_text())
        self.assertEqual(state_text(), "The show has ended.")

    def test_keys_reach_the_program_as_dos_gives_them(self):
        # Any key ends the show, an extended one (0, then its scan code) as well.
        for key in (Keys.ESCAPE, Keys.F1, Keys.ARROW_UP, "q", Keys.SPACE):
            with self.subTest(key=repr(key)):
                start_the_show()
                type_keys(key)
                self.assertEqual(wait_for_end(), 0)
                self.assertIn("see you on planet quorvel", quorvel("console"))


    def test_ctrl_c_in_the_show_breaks_off_without_a_farewell(self):
        start_the_show()
        ActionChains(browser).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
        self.assertEqual(wait_for_end(), 128 + 2)  # died of SIGINT, as a shell reports it
        self.assertTrue(quorvel("console").endswith("press enter to start....!^C\n"))
        self.assertNotIn("see you", quorvel("console"))


class Screen(unittest.TestCase):
    def test_alt_enter_is_the_pages_full_screen_key_and_the_picture_follows_the_page(self):
        canvas = start_the_show()
        ActionChains(browser).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        wait_for(lambda: browser.execute_script("return document.fullscreenElement && document.fullscreenElement.id;") == "page",
                 "full screen")
        time.sleep(0.2)
        self.assertIsNone(quorvel("exitStatus"), "Alt+Enter reached the program")
        # Without a touch screen the picture has the whole display to itself.
        self.assertEqual(browser.execute_script(
            "var s = document.getElementById('screen');"
            "return [s.clientWidth == window.innerWidth, s.clientHeight == window.innerHeight];"),
            [True, True])
        ActionChains(browser).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        wait_for(lambda: browser.execute_script("return document.fullscreenElement === null;"), "full screen's end")
        try:
            for width, height in ((1024, 800), (640, 700), (900, 400)):
                browser.set_window_size(width, height)
                time.sleep(0.3)
                box = browser.execute_script(
                    "var s = document.getElementById('screen'), c = document.getElementById('canvas');"
                    "return [s.clientWidth, s.clientHeight, c.clientWidth, c.clientHeight, c.width, c.height];")
                sw, sh, cw, ch, bw, bh = box
                # The largest 4:3 picture the screen holds, as many canvas pixels as it shows.
                self.assertTrue(abs(cw - sw) <= 1 or abs(ch - sh) <= 1, box)
                self.assertLessEqual(abs(cw * 3 - ch * 4), 4, box)
                self.assertEqual((bw, bh), (cw, ch), box)
        finally:
            browser.set_window_size(1024, 800)
        type_keys("x")
        self.assertEqual(wait_for_end(), 0)


    def test_the_pages_fit_is_the_hosts_4_3_fit(self):
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        sizes = [(1024, 768), (1920, 1080), (1080, 1920), (390, 292), (844, 390), (641, 481),
                 (1, 1), (3, 2), (2, 3), (1439, 1081), (2881, 2160), (0, 0)]
        pairs = browser.execute_script(
            "return arguments[0].map(function (s) {"
            "  var at = Module._quorvel_web_fit(s[0], s[1]) >> 2;"
            "  return [Module.quorvelPage.fit(s[0], s[1]), Array.from(HEAP32.slice(at, at + 4))];"
            "});", sizes)
        for (w, h), (page, host) in zip(sizes, pairs):
            self.assertEqual(page, host, "%d x %d" % (w, h))

    def test_a_program_that_never_waits_still_gets_its_keys(self):
        open_page("tests/web/busy_loop.html")
        wait_for(lambda: "press a key" in (quorvel("console") or ""), "the busy loop's question")
        time.sleep(0.3)
        type_keys("x")
        wait_for(browser.find_element(By.ID, "canvas").is_displayed, "the busy loop's canvas")
        time.sleep(0.5)
        type_keys("x")
        self.assertEqual(wait_for_end(10), 0)


class BrowserKeys(unittest.TestCase):
    def press(self, key, **modifiers):
        """A key going down on the screen, as the browser sends it; whether the page kept it from
        the browser (its default prevented)."""
        return browser.execute_script(
            "var e = new KeyboardEvent('keydown', Object.assign({key: arguments[0], bubbles: true,"
            " cancelable: true}, arguments[1]));"
            "document.getElementById('screen').dispatchEvent(e); return e.defaultPrevented;",
            key, modifiers)

    def test_the_browser_keeps_what_a_web_user_reaches_for(self):
        start_the_show()
        for key, modifiers in (("F5", {}), ("F11", {}), ("F12", {}), ("F5", {"ctrlKey": True}),
                               ("r", {"ctrlKey": True}), ("l", {"ctrlKey": True}),
                               ("t", {"ctrlKey": True}), ("w", {"ctrlKey": True}),
                               ("Tab", {"ctrlKey": True}), ("+", {"ctrlKey": True}),
                               ("-", {"ctrlKey": True}), ("0", {"ctrlKey": True})):
            with self.subTest(key=key, **modifiers):
                self.assertFalse(self.press(key, **modifiers), "the page took it")
        time.sleep(0.3)
        self.assertIsNone(quorvel("exitStatus"), "a browser's key reached the program")
        self.assertTrue(self.press("Tab"), "Tab is the program's")
        self.assertEqual(wait_for_end(), 0)

    def test_alt_enter_toggles_full_screen_after_the_end_too(self):
        start_the_show()
        type_keys("x")
        self.assertEqual(wait_for_end(), 0)
        ActionChains(browser).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        wait_for(lambda: browser.execute_script(
            "return document.fullscreenElement && document.fullscreenElement.id;") == "page",
            "full screen after the end")
        browser.execute_script("document.exitFullscreen();")


class Site(unittest.TestCase):
    def test_the_folder_to_publish_holds_the_pages_an_index_and_a_favicon_only(self):
        site = os.path.join(PAGES, "site")
        found = sorted(os.path.relpath(os.path.join(folder, f), site)
                       for folder, _, files in os.walk(site) for f in files)
        pages = ["scroller", "examples/palettedemo", "examples/mousesketch"]
        self.assertEqual(found, sorted(["index.html", "favicon.svg"] +
                                       [p + e for p in pages for e in (".html", ".js", ".wasm")]))

    def test_the_index_links_every_page_and_every_page_links_back(self):
        open_page("site/index.html")
        links = browser.execute_script(
            "return Array.from(document.querySelectorAll('a')).map(a => a.href);")
        self.assertEqual(len(links), 3, links)
        for link in links:
            with self.subTest(page=link):
                browser.get(link)
                wait_for(lambda: browser.execute_script(
                    "return !!(window.quorvel && document.getElementById('hint'));"), "the page")
                back = browser.execute_script(
                    "var a = document.getElementById('index'); return a && a.href;")
                self.assertTrue(back and back.endswith("/site/index.html"), back)
                icon = browser.execute_script(
                    "return document.querySelector('link[rel=icon]').href;")
                self.assertTrue(icon.endswith("/site/favicon.svg"), icon)
                hint = browser.execute_script("return document.getElementById('hint').textContent;")
                self.assertNotEqual(hint.strip(), "")


class Touch(unittest.TestCase):
    """As a phone: touch emulated, no keyboard."""

    def setUp(self):
        browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                {"enabled": True, "maxTouchPoints": 1})
        self.addCleanup(browser.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled",
                        {"enabled": False})

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def middle(self, id_):
        r = browser.execute_script(
            "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", id_)
        return r[0], r[1]

    def test_a_tap_starts_the_show_and_another_ends_it(self):
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        self.tap(*self.middle("screen"))
        wait_for(browser.find_element(By.ID, "canvas").is_displayed, "the show")
        self.assertFalse(browser.execute_script(
            "return document.getElementById('touchkeys').hidden;"), "no key row for a touch")
        time.sleep(0.3)
        self.tap(*self.middle("screen"))
        self.assertEqual(wait_for_end(), 0)
        self.assertIn("see you on planet quorvel", quorvel("console"))

    def test_a_finger_draws_in_mousesketch_and_the_key_row_ends_it(self):
        open_page("examples/mousesketch.html", "dump=1")
        canvas = browser.find_element(By.ID, "canvas")
        wait_for(canvas.is_displayed, "the sketch")
        time.sleep(0.3)
        r = browser.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        y = r[1] + r[3] / 2
        self.touch("touchStart", r[0] + r[2] * 0.25, y)
        for i in range(1, 21):
            self.touch("touchMove", r[0] + r[2] * (0.25 + 0.025 * i), y)
            time.sleep(0.02)
        self.touch("touchEnd", r[0] + r[2] * 0.75, y)
        time.sleep(0.3)
        # The key row's Esc, tapped.
        esc = browser.execute_script(
            "var b = Array.from(document.querySelectorAll('#touchkeys button'))"
            ".find(b => b.textContent == 'Esc'); var r = b.getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];")
        self.tap(*esc)
        self.assertEqual(wait_for_end(), 0)
        dump = browser.execute_script("return Array.from(window.quorvel.dump.slice(0, 64000));")
        row = [dump[100 * 320 + x] for x in range(320)]
        drawn = [x for x in range(320) if row[x] == 15]
        self.assertTrue(drawn, "nothing drawn along the finger's way")
        self.assertLessEqual(min(drawn), 90)
        self.assertGreaterEqual(max(drawn), 230)


class Loading(unittest.TestCase):
    def test_opened_from_a_file_the_page_says_it_must_be_served(self):
        browser.get("file://" + os.path.join(PAGES, "scroller.html"))
        wait_for(lambda: "python3 -m http.server" in screen_text(), "the page's word on serving")
        self.assertIn("http://localhost:8000/scroller.html", screen_text().replace("\n", ""))

    def test_on_a_slow_link_the_page_shows_how_much_has_come(self):
        browser.execute_cdp_cmd("Network.enable", {})
        browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 50, "downloadThroughput": 400_000 / 8,
            "uploadThroughput": 400_000 / 8})
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        try:
            open_page("scroller.html")
            seen = []
            end = time.time() + 30
            while time.time() < end and not (quorvel("console") if has_run() else ""):
                bar = browser.execute_script(
                    "var p = document.querySelector('[role=progressbar]'); return p && [p.offsetWidth > 0,"
                    " p.getAttribute('aria-valuenow'), p.getAttribute('aria-valuetext'),"
                    " document.querySelector('#hint .loading').checkVisibility({visibilityProperty: true})];")
                if bar and bar[0] and "KB of" in bar[2]:
                    seen.append(bar)
                time.sleep(0.05)
            self.assertGreater(len({b[2] for b in seen}), 2, seen)  # it moves on as the bytes arrive
            self.assertTrue(all(b[3] for b in seen), "the hint did not say loading")
            # The whole is the script and the module.
            total = sum(os.path.getsize(os.path.join(PAGES, "scroller" + e)) for e in (".js", ".wasm"))
            self.assertTrue(all(b[2].endswith(" of %d KB" % round(total / 1024)) for b in seen), seen[-1])
            values = [int(b[1]) for b in seen]
            self.assertEqual(values, sorted(values))
            self.assertLess(values[0], 50)
            wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
            self.assertFalse(browser.execute_script(
                "return document.querySelector('[role=progressbar]').offsetWidth > 0;"), "the bar stays")
        finally:
            browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})

    def test_after_the_end_the_page_offers_to_run_again_with_the_same_address(self):
        open_page("scroller.html", "clock=virtual&keys=enter@0%20x@10")
        self.assertEqual(wait_for_end(), 0)
        browser.execute_script("window.before = true;")
        browser.find_element(By.ID, "again").click()
        wait_for(lambda: browser.execute_script(
            "return !window.before && window.quorvel && window.quorvel.exitStatus === 0;"),
            "the run again, to its end")
        self.assertIn("?clock=virtual", browser.current_url)
        self.assertEqual((quorvel("console") or "").count("see you"), 1)


class FilesAndArguments(unittest.TestCase):
    def test_a_page_shows_the_files_built_in_that_its_arguments_name(self):
        open_page("tests/web/show_files.html",
                  "dump=1&args=files/stripes.pic%20'files/square.prt'%20%22two%20words%22")
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        self.assertIn("words: two words", quorvel("console"))
        dump = browser.execute_script("return Array.from(window.quorvel.dump);")
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "files",
                               "stripes.pic"), "rb") as f:
            picture = f.read()
        window = bytearray(picture[800:]) + bytearray(64000 - (len(picture) - 800))
        for x in range(4):  # the part, colour 9, its middle transparent
            for y in range(4):
                if not (1 <= x <= 2 and 1 <= y <= 2):
                    window[(10 + y) * 320 + 200 + x] = 9
        self.assertEqual(bytes(dump[:64000]), bytes(window))
        # The palette as ladebild loads it: each byte divided by 4.
        self.assertEqual(bytes(dump[65536:65536 + 768]), bytes(b // 4 for b in picture[32:800]))

    def test_a_quote_not_closed_is_a_bad_setting(self):
        open_page("tests/web/show_files.html", "args=%22files/stripes.pic")
        self.assertEqual(wait_for_end(), 2)
        self.assertIn("a quote is not closed", quorvel("stderr"))


class Installed(unittest.TestCase):
    def test_a_page_built_on_the_installed_package_runs(self):
        open_page("tests/web/installed/Release/plasma.html", "clock=virtual&args=70")
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        self.assertIn("plasma: the end", quorvel("console"))
        self.assertEqual(browser.title, "installed plasma")

    def test_a_debug_build_ends_with_mains_status_and_no_error(self):
        # A Debug build's runtime checks its assertions: at the program's end nothing may wait
        # (the dump's commit once did, and the page ended with 134).
        for query in ("clock=virtual&args=70&dump=1", "clock=virtual&args=70", "args=70&dump=1"):
            with self.subTest(query=query):
                browser.get_log("browser")  # what came before
                open_page("tests/web/installed/Debug/plasma.html", query)
                self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
                self.assertIn("plasma: the end", quorvel("console"))
                if "dump=1" in query:
                    self.assertEqual(len(quorvel("dump")), DUMP_BYTES)
                time.sleep(0.3)
                logged = [e["message"] for e in browser.get_log("browser")
                          if e["level"] in ("SEVERE", "WARNING") and "favicon" not in e["message"]]
                self.assertEqual(logged, [])


class RecordAndReplay(unittest.TestCase):
    """A session played in the page, saved, and played back from the page's own site."""

    def test_the_input_played_is_offered_at_the_end_and_replays_to_the_same_dump(self):
        open_page("scroller.html", "clock=virtual&record_input=1&dump=1")
        link = browser.find_element(By.ID, "input")
        self.assertFalse(link.is_displayed())  # its room is kept until there is a file
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        type_keys(Keys.ENTER)
        time.sleep(0.5)
        type_keys(Keys.F1)
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        played = quorvel("input")
        self.assertRegex(played, r"^INTRO_KEYS=enter@\d+ f1@\d+\nINTRO_MOUSE=\n$")
        self.assertTrue(link.is_displayed())
        self.assertEqual(link.get_attribute("download"), "scroller-input.txt")
        saved = browser.execute_script(
            "return fetch(arguments[0]).then(function (r) { return r.text(); });",
            link.get_attribute("href"))
        self.assertEqual(saved, played)
        live = bytes(browser.execute_script("return Array.from(window.quorvel.dump);"))

        name = "replay-test-%d.txt" % os.getpid()
        with open(os.path.join(PAGES, name), "w") as f:
            f.write(played)
        self.addCleanup(os.remove, os.path.join(PAGES, name))
        open_page("scroller.html", "clock=virtual&dump=1&replay=" + name)
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        self.assertEqual(bytes(browser.execute_script("return Array.from(window.quorvel.dump);")), live)
        # The page's replay is the native one's.
        self.assertEqual(live, native_dump_of_replay(played))

    def test_a_replay_from_another_site_or_of_no_file_is_a_bad_setting(self):
        for query, said in (("replay=http://example.com/input.txt",
                             "replay takes a file of this page's own site"),
                            ("replay=none.txt", "INTRO_REPLAY: none.txt: cannot read it")):
            with self.subTest(query=query):
                open_page("scroller.html", query)
                self.assertEqual(wait_for_end(), 2)
                self.assertIn(said, quorvel("stderr"))

    def test_a_replay_the_site_serves_badly_is_refused_by_what_went_wrong(self):
        for name, said in (
                ("elsewhere.txt", "the site sent it on to http://127.0.0.1:%d"
                 % other_server.server_address[1]),
                ("failing.txt", "the site answered 500"),
                ("silent.txt", "no byte came from the site in 10 seconds"),
                ("endless.txt", "INTRO_REPLAY: /quorvel-replay.txt: more than 16777216 bytes")):
            with self.subTest(name):
                open_page("scroller.html", "replay=" + name)
                if name == "silent.txt":
                    wait_for(lambda: "fetching the replay silent.txt" in state_text(),
                             "the page's word on what it waits for")
                self.assertEqual(wait_for_end(), 2)
                if not said.startswith("INTRO_REPLAY"):
                    self.assertIn('replay="%s": ' % name, quorvel("stderr"))
                self.assertIn(said, quorvel("stderr"))


def native_dump_of_replay(played):
    with tempfile.TemporaryDirectory() as tmp:
        replay, dump = os.path.join(tmp, "input.txt"), os.path.join(tmp, "show.dump")
        with open(replay, "w") as f:
            f.write(played)
        r = run(INTRO_CLOCK="virtual", INTRO_REPLAY=replay, INTRO_DUMP=dump)
        assert r.returncode == 0, r.stderr
        with open(dump, "rb") as f:
            return f.read()


class ScriptedMouse(unittest.TestCase):
    def test_mouse_in_the_address_is_the_mouse_as_intro_mouse_is_natively(self):
        stroke = "%20".join("%d,50,1@%d" % (100 + i, 10 + i) for i in range(40))
        open_page("examples/mousesketch.html",
                  "clock=virtual&keys=esc@70&dump=1&mouse=" + stroke + "%20200,150@50")
        self.assertEqual(wait_for_end(), 0, quorvel("stderr"))
        dump = browser.execute_script("return Array.from(window.quorvel.dump.slice(0, 64000));")
        drawn = {(i % 320, i // 320) for i in range(64000) if dump[i] == 15}
        self.assertEqual(drawn, {(x, y) for x in range(99, 141) for y in range(49, 52)})


class Checked(unittest.TestCase):
    def test_a_page_with_the_runtimes_assertions_ends_cleanly(self):
        browser.get_log("browser")  # what came before
        open_page("tests/web/ends_checked.html")
        self.assertEqual(wait_for_end(), 3)
        self.assertIn("the end", quorvel("console"))
        time.sleep(0.5)
        severe = [e["message"] for e in browser.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [])


class Accessible(unittest.TestCase):
    def test_the_screen_is_named_and_the_console_and_status_are_read_out(self):
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        attribute = lambda id_, name: browser.execute_script(
            "return document.getElementById(arguments[0]).getAttribute(arguments[1]);", id_, name)
        self.assertEqual(attribute("screen", "role"), "application")
        self.assertEqual(attribute("screen", "aria-label"), browser.title)
        self.assertEqual(attribute("console", "aria-live"), "polite")
        self.assertEqual(attribute("state", "role"), "status")
        # The status line against the page's black: 7:1 at least.
        colour = browser.execute_script(
            "return getComputedStyle(document.getElementById('state')).color;")
        r, g, b = (int(v) for v in re.findall(r"\d+", colour)[:3])

        def luminance(c):
            c = c / 255
            return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
        light = 0.2126 * luminance(r) + 0.7152 * luminance(g) + 0.0722 * luminance(b)
        self.assertGreaterEqual((light + 0.05) / 0.05, 7.0, colour)
        # A visible focus ring on the screen once it has the focus from the keyboard.
        ActionChains(browser).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        ring = browser.execute_script(
            "var b = document.getElementById('fullscreen'); return [document.activeElement.id,"
            " getComputedStyle(b).outlineStyle, getComputedStyle(b).outlineWidth];")
        self.assertEqual(ring[0], "fullscreen", "Shift+Tab did not reach the full-screen button")
        self.assertNotEqual(ring[1], "none", ring)

    def test_the_screens_focus_ring_shows_beside_the_picture_never_over_it(self):
        # A screen wider than 4:3, so that there are bars beside the picture.
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 900, "height": 600, "deviceScaleFactor": 1, "mobile": False})
        try:
            canvas = start_the_show()
            # The focus back on the screen from the keyboard, where the ring must show.
            for _ in range(2):
                ActionChains(browser).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
            self.assertEqual(browser.execute_script("return document.activeElement.id;"), "screen")
            time.sleep(0.3)
            shot = browser.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            width, _, rgb = png_pixels(base64.b64decode(shot["data"]))
            left, top, w, h = browser.execute_script(
                "var r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height];",
                canvas)
            pixel = lambda x, y: rgb[3 * (int(y) * width + int(x)):3 * (int(y) * width + int(x)) + 3].hex()
            self.assertEqual(pixel(1, top + h / 2), "ffd75f", "no ring beside the picture")
            for x, y in ((left, top), (left + w - 1, top + h - 1), (left, top + h / 2)):
                self.assertNotEqual(pixel(x, y), "ffd75f", "the ring lies over the picture at %d,%d" % (x, y))
            type_keys("x")
            wait_for_end()
        finally:
            browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def tap_on(id_):
    """A finger's tap on an element's middle, as a touch screen sends it."""
    x, y = browser.execute_script(
        "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];", id_)
    for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
        browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def as_phone(test, width, height):
    """The browser as a phone of this size, touch and all, until the test ends."""
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
    browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    test.addCleanup(browser.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
    test.addCleanup(browser.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})


def visible(selector):
    return browser.execute_script(
        "var e = document.querySelector(arguments[0]);"
        "return !!e && e.checkVisibility({visibilityProperty: true});", selector)


def rect(id_):
    return browser.execute_script(
        "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];", id_)


def mark_page():
    """A mark on this page's window, gone once the page is loaded again."""
    browser.execute_script("window.before = true;")


def wait_for_the_run_again():
    wait_for(lambda: browser.execute_script(
        "return !window.before && !!window.quorvel && document.getElementById('page').dataset.stage"
        " == 'running';"), "the program run again")


def leave_full_screen():
    browser.execute_script("if (document.fullscreenElement) document.exitFullscreen();")


class Keyboard(unittest.TestCase):
    """Keyboard only: every control reached and used while the program runs, and the screen no
    trap."""

    def focused(self):
        return browser.execute_script("var e = document.activeElement; return e.id || e.tagName;")

    def tab(self, shift=False):
        chain = ActionChains(browser)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.send_keys(Keys.TAB)
        if shift:
            chain.key_up(Keys.SHIFT)
        chain.perform()
        time.sleep(0.1)

    def test_shift_tab_leaves_the_screen_and_tab_walks_the_controls_never_into_the_program(self):
        self.addCleanup(leave_full_screen)
        canvas = start_the_show()
        time.sleep(0.3)
        self.assertEqual(self.focused(), "screen")
        told = browser.execute_script(
            "return document.getElementById('screen').getAttribute('aria-describedby').split(' ')"
            ".map(id => document.getElementById(id).textContent).join(' ');")
        self.assertIn("Shift+Tab leaves it", told)
        self.assertTrue(visible("#keys"), "the page does not say how to leave the screen")
        self.tab(shift=True)
        self.assertEqual(self.focused(), "fullscreen")
        self.tab()
        self.assertEqual(self.focused(), "index", "Tab on the full-screen button went elsewhere")
        self.tab(shift=True)
        self.tab(shift=True)
        self.assertEqual(self.focused(), "screen")
        # The full-screen button used by keyboard; the program has seen none of these keys.
        self.tab(shift=True)
        type_keys(Keys.ENTER)
        wait_for(lambda: browser.execute_script(
            "return !!document.fullscreenElement;"), "full screen from the button")
        leave_full_screen()
        self.assertIsNone(quorvel("exitStatus"), "a key on a control reached the program")
        self.assertTrue(canvas.is_displayed())
        # On the screen Tab is the program's: any key ends the show.
        self.assertEqual(self.focused(), "screen")
        self.tab()
        self.assertEqual(wait_for_end(), 0)
        self.assertEqual(self.focused(), "screen")
        # After the end "run again" is the next control but one; Enter on it runs the page again.
        self.tab()
        self.tab()
        self.assertEqual(self.focused(), "again")
        mark_page()
        type_keys(Keys.ENTER)
        wait_for_the_run_again()


class End(unittest.TestCase):
    """The end as a viewer meets it: in words, with what can be done now, and nothing moving."""

    def test_the_end_is_said_and_a_tap_enter_or_the_key_rows_enter_runs_it_again(self):
        as_phone(self, 390, 844)
        for way in ("tap", "Enter", "the key row's Enter"):
            with self.subTest(way=way):
                open_page("scroller.html")
                wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
                tap_on("screen")
                wait_for(browser.find_element(By.ID, "canvas").is_displayed, "the show")
                laid_out = [rect("screen"), rect("box"), rect("controls")]
                time.sleep(0.3)
                tap_on("screen")
                self.assertEqual(wait_for_end(), 0)
                self.assertEqual(state_text(), "The show has ended.")
                self.assertTrue(visible("#hint .ended") and not visible("#hint .running"))
                self.assertTrue(visible("#again"))
                time.sleep(0.2)
                self.assertEqual([rect("screen"), rect("box"), rect("controls")], laid_out,
                                 "the page moved at the end")
                mark_page()
                if way == "tap":
                    tap_on("screen")
                elif way == "Enter":
                    type_keys(Keys.ENTER)
                else:
                    enter = browser.execute_script(
                        "return Array.from(document.querySelectorAll('#touchkeys button'))"
                        ".findIndex(b => b.textContent == 'Enter');")
                    browser.execute_script(
                        "document.querySelectorAll('#touchkeys button')[arguments[0]].id = 'row-enter';", enter)
                    tap_on("row-enter")
                wait_for_the_run_again()

    def test_an_end_with_a_status_other_than_0_says_it_with_its_message(self):
        open_page("scroller.html", "dump=2")
        self.assertEqual(wait_for_end(), 2)
        self.assertEqual(state_text(),
                         'The show stopped with exit status 2: scroller: dump="2": dump accepts 1')
        self.assertIn("exit status 2", screen_text())


class Phone(unittest.TestCase):
    def test_on_its_side_the_picture_takes_the_height_and_the_controls_lie_beside_it(self):
        as_phone(self, 844, 390)
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        tap_on("screen")
        canvas = browser.find_element(By.ID, "canvas")
        wait_for(canvas.is_displayed, "the show")
        time.sleep(0.3)
        self.assertTrue(visible("#touchkeys"))
        left, top, width, height = rect("canvas")
        self.assertGreaterEqual(height, 0.85 * 390, rect("canvas"))
        controls = rect("controls")
        self.assertGreaterEqual(controls[0], left + width - 1, (controls, rect("canvas")))
        self.assertLessEqual(controls[1] + controls[3], 390 + 1)
        tap_on("screen")
        self.assertEqual(wait_for_end(), 0)

    def test_in_full_screen_the_key_row_stays_and_the_end_offers_run_again_and_leave(self):
        as_phone(self, 390, 844)
        self.addCleanup(leave_full_screen)
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        tap_on("screen")
        wait_for(browser.find_element(By.ID, "canvas").is_displayed, "the show")
        tap_on("fullscreen")
        wait_for(lambda: browser.execute_script("return !!document.fullscreenElement;"), "full screen")
        time.sleep(0.3)
        self.assertTrue(visible("#touchkeys"), "no key row in full screen")
        self.assertEqual(browser.find_element(By.ID, "fullscreen").text, "leave full screen (Alt+Enter)")
        tap_on("screen")
        self.assertEqual(wait_for_end(), 0)
        self.assertTrue(visible("#again"), "no run again after the end in full screen")
        tap_on("fullscreen")
        wait_for(lambda: browser.execute_script("return !document.fullscreenElement;"), "full screen left")

    def test_the_screens_focus_ring_is_for_the_keyboard_only(self):
        as_phone(self, 390, 844)
        open_page("scroller.html")
        wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
        ring = lambda: browser.execute_script(
            "return getComputedStyle(document.getElementById('screen'), '::before').content;")
        self.assertEqual(ring(), "none", "a ring at the load")
        tap_on("screen")
        self.assertEqual(ring(), "none", "a ring after a tap")
        ActionChains(browser).key_down(Keys.SHIFT).key_up(Keys.SHIFT).perform()
        self.assertNotEqual(ring(), "none", "no ring after a key")


class Structure(unittest.TestCase):
    """Each page is named, described and built of landmarks; axe-core finds no violation at any
    stage, at a desktop's size and a phone's."""

    pages = ["scroller.html", "examples/palettedemo.html", "examples/mousesketch.html"]

    def axe(self):
        if not browser.execute_script("return !!window.axe;"):
            with open(os.environ["AXE"], encoding="utf-8") as f:
                browser.execute_script(f.read())
        return browser.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "axe.run(document).then(r => done(r.violations.map(v => v.id + ': ' + v.help + ' at ' +"
            " v.nodes.map(n => n.target.join(' ')).join(', '))), e => done(['axe: ' + e]));")

    def test_each_page_has_its_own_title_and_description_a_main_and_a_heading(self):
        seen = {}
        for page in ["site/index.html"] + ["site/" + p for p in self.pages]:
            with self.subTest(page=page):
                open_page(page)
                title, description, mains, headings = browser.execute_script(
                    "var d = document.querySelector('meta[name=description]');"
                    "return [document.title, d && d.content, document.querySelectorAll('main').length,"
                    " document.querySelectorAll('h1').length];")
                self.assertTrue(title and description, (title, description))
                self.assertEqual((mains, headings), (1, 1))
                seen[page] = (title, description)
        self.assertEqual(len({t for t, _ in seen.values()}), len(seen), seen)
        self.assertEqual(len({d for _, d in seen.values()}), len(seen), seen)

    def test_axe_finds_no_violation_on_any_page_at_any_stage(self):
        for size in ("desktop", "phone"):
            if size == "phone":
                as_phone(self, 390, 844)
            for page in ["index.html"] + self.pages:
                open_page("site/" + page)
                stages = []
                if page == "index.html":
                    stages = [("the index", None)]
                elif page == "scroller.html":
                    stages = [("the greeting", None), ("the show", Keys.ENTER), ("the end", "x")]
                else:
                    stages = [("the show", None), ("the end", Keys.ESCAPE)]
                for stage, key in stages:
                    with self.subTest(size=size, page=page, stage=stage):
                        if key:
                            type_keys(key)
                        if stage == "the greeting":
                            wait_for(lambda: (quorvel("console") or "").endswith("....!"), "the prompt")
                        elif stage == "the show":
                            wait_for(browser.find_element(By.ID, "canvas").is_displayed, "the show")
                        elif stage == "the end":
                            self.assertEqual(wait_for_end(), 0)
                        time.sleep(0.2)
                        self.assertEqual(self.axe(), [])


class Settings(unittest.TestCase):
    cases = [
        # (name, address query, native environment or None for the page's own message)
        ("clock", "clock=sometimes", {"INTRO_CLOCK": "sometimes"}),
        ("keys", "keys=enter", {"INTRO_KEYS": "enter"}),
        ("stats", "stats=yes", {"INTRO_STATS": "yes"}),
        ("dump", "dump=show.dump", None),
        ("render", "render=gpu", None),
        ("a letter past ASCII", "look=%C5%B3harp", {"INTRO_LOOK": "\u0173harp"}),
        ("a key past ASCII", "keys=%C5%B8@5", {"INTRO_KEYS": "\u0178@5"}),
        ("a 2,000-letter rate", "rate=" + "d" * 2000, {"INTRO_RATE": "d" * 2000}),
        ("a 2,000-letter dump", "dump=" + "1" * 2000, None),
        ("dump that writes a line of its own",
         "dump=%0D%0A%0Ascroller%20has%20ended:%20exit%20status%200%5C%C2%9B", None),
    ]

    def test_a_bad_setting_gives_the_message_and_status_2(self):
        for name, query, environment in self.cases:
            with self.subTest(name=name):
                open_page("scroller.html", query)
                self.assertEqual(wait_for_end(), 2)
                if environment is None and "1" * 2000 in query:
                    expected = 'scroller: dump="' + "1" * 200 + '... (2000 bytes)": dump accepts 1\n'
                elif environment is None and "show.dump" in query:
                    expected = 'scroller: dump="show.dump": dump accepts 1\n'
                elif environment is None and "render" in query:
                    expected = 'scroller: render="gpu": render accepts webgl or cpu\n'
                elif environment is None:
                    expected = ('scroller: dump="\\x0D\\x0A\\x0Ascroller has ended: exit status'
                                ' 0\\\\\\xC2\\x9B": dump accepts 1\n')
                else:
                    r = run(**environment)
                    self.assertEqual(r.returncode, 2)
                    expected = r.stderr.decode()
                self.assertEqual(quorvel("stderr"), expected)
                self.assertIn(expected.strip()[:60], screen_text().replace("\n", ""))
                self.assertEqual(quorvel("console"), "")


class Failure(unittest.TestCase):
    def test_a_program_that_fails_in_mode_13h_ends_on_the_text_screen_with_its_message(self):
        browser.get_log("browser")  # what came before
        open_page("scroller.html", "keys=enter@0&clock=virtual")
        self.assertEqual(wait_for_end(), 3)
        message = "scroller: INTRO_KEYS: the program waits for a key after the last scripted one"
        self.assertEqual(quorvel("stderr"), message + "\n")
        time.sleep(0.3)
        self.assertFalse(browser.find_element(By.ID, "canvas").is_displayed())
        self.assertIn(message, screen_text().replace("\n", ""))
        self.assertEqual(state_text(), "The show stopped with exit status 3: " + message)
        logged = [e["message"] for e in browser.get_log("browser")
                  if e["level"] == "SEVERE" and "favicon" not in e["message"]]
        self.assertEqual(logged, [])


class Sharp(unittest.TestCase):
    """The page's picture is the native window's: the same sharp scaling or CRT look, at the
    canvas's device pixels, drawn by WebGL's shader and by the CPU scaler alike."""

    sizes = [(570, 427, 1), (800, 600, 1), (1920, 1440, 2)]  # the picture in device pixels

    def tearDown(self):
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def worst(self, render, width, height, ratio, look="sharp"):
        # A screen as wide as the picture, and taller: the picture takes its width.
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width // ratio, "height": height // ratio + 200, "deviceScaleFactor": ratio,
            "mobile": False})
        open_page("tests/web/seams.html", "dump=1&render=%s&look=%s" % (render, look))
        canvas = browser.find_element(By.ID, "canvas")
        wait_for(canvas.is_displayed, "the picture")
        wait_for(lambda: browser.execute_script(
            "var c = document.getElementById('canvas'); return [c.width, c.height];") == [width, height],
            "the canvas at %dx%d" % (width, height), 10)
        time.sleep(0.3)
        w, h, shot = canvas_shot()
        self.assertEqual((w, h), (width, height))
        shown = quorvel("render")
        type_keys("x")
        self.assertEqual(wait_for_end(), 0)
        with tempfile.TemporaryDirectory() as tmp:
            dump, frame = os.path.join(tmp, "seams.dump"), os.path.join(tmp, "shot.rgb")
            with open(dump, "wb") as f:
                f.write(bytes(quorvel("dump")))
            with open(frame, "wb") as f:
                f.write(shot)
            crt = look == "crt" or (look == "auto" and height >= 1200)
            r = subprocess.run([os.environ["SCALEDPSNR"], dump, str(w), str(h), frame, "--worst"] +
                               (["--crt"] if crt else []), capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            return r.stdout.strip(), shown

    def test_the_canvas_shows_the_windows_picture(self):
        for render in ("cpu", "webgl"):
            for width, height, ratio in self.sizes:
                with self.subTest(render=render, size="%dx%d at %d" % (width, height, ratio)):
                    worst, shown = self.worst(render, width, height, ratio)
                    if render == "webgl" and not shown.startswith("webgl"):
                        self.skipTest("no WebGL here: " + shown)
                    self.assertTrue(shown.startswith(render), shown)
                    self.assertLessEqual(int(worst.split()[0]), 2, worst)

    def test_the_canvas_shows_the_windows_crt_look(self):
        # Asked for at 800 x 600; taken by auto where the picture is 1,440 device pixels tall.
        for render in ("cpu", "webgl"):
            for width, height, ratio, look in ((800, 600, 1, "crt"), (1920, 1440, 2, "auto")):
                with self.subTest(render=render, size="%dx%d at %d" % (width, height, ratio)):
                    worst, shown = self.worst(render, width, height, ratio, look)
                    if render == "webgl" and not shown.startswith("webgl"):
                        self.skipTest("no WebGL here: " + shown)
                    self.assertTrue(shown.startswith(render), shown)
                    self.assertLessEqual(int(worst.split()[0]), 2, worst)


class Rate(unittest.TestCase):
    """rate=display: the browser's frames are the retraces, so that no frame goes undrawn;
    rate=dos: DOS's 70.086 Hz whatever the browser's rate. How many frames a browser shows twice
    (none came in time) depends on how busy its machine is, and so do DOS's rate's frames never
    shown: bench/web.sh prints those figures; here only what holds at any load."""

    def run_show(self, rate):
        open_page("scroller.html", "stats=1&rate=%s&keys=enter@0%%20x@360" % rate)
        self.assertEqual(wait_for_end(), 0)
        stats = quorvel("stats")
        counted = re.search(r"frames presented (\d+), refresh ([\d.]+) Hz, .* browser refresh "
                            r"([\d.]+) Hz: \d+ frames shown twice, (\d+) never shown", stats)
        self.assertIsNotNone(counted, stats)
        presented, refresh, browser_hz, never = (float(g) for g in counted.groups())
        self.assertGreater(presented, 300, stats)
        self.assertGreater(browser_hz, 0, stats)
        return refresh, never, stats

    def test_each_rate_is_kept_as_the_stats_say(self):
        # The clock passes one retrace start a frame drawn: none is presented and then passed over.
        for _ in range(3):
            _, never, stats = self.run_show("display")
            self.assertIn("; rate display", stats)
            self.assertEqual(never, 0, stats)
        # The program wakes at the browser's frames and runs the retraces that came since, its
        # clock behind by as long as a wait overran: DOS's rate in its own time, every retrace
        # presented, however late the browser's frames come.
        refresh, _, stats = self.run_show("dos")
        self.assertIn("; rate dos", stats)
        self.assertAlmostEqual(refresh, 70.086, delta=1.5, msg=stats)
        self.assertRegex(stats, r"retraces skipped 0, missed by the program \d+;")


class Mouse(unittest.TestCase):
    def test_the_driver_follows_the_pointer_over_the_canvas(self):
        open_page("examples/mousesketch.html")
        canvas = browser.find_element(By.ID, "canvas")
        wait_for(canvas.is_displayed, "the sketch's canvas")
        size = canvas.size

        def over(x, y):  # a screen pixel's middle, as an offset from the canvas's middle
            return ((x + 0.5) * size["width"] / WIDTH - size["width"] / 2,
                    (y + 0.5) * size["height"] / HEIGHT - size["height"] / 2)

        # Held down a while, the left button draws a white dot at the pointer.
        ActionChains(browser).move_to_element_with_offset(canvas, *over(80, 50)).click_and_hold().perform()
        time.sleep(0.3)
        ActionChains(browser).release().move_to_element_with_offset(canvas, *over(240, 150)).perform()
        time.sleep(0.3)
        picture = canvas_picture()

        def pixel(x, y):
            return picture[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3]

        for dx, dy in ((-1, -1), (0, 0), (1, 1)):
            self.assertEqual(pixel(80 + dx, 50 + dy), b"\xff\xff\xff", (dx, dy))
        # The driver's cursor is drawn where the pointer is now: black edge, white inside.
        self.assertEqual(pixel(240, 152), b"\x00\x00\x00")
        self.assertEqual(pixel(241, 152), b"\xff\xff\xff")
        self.assertEqual(pixel(160, 100), b"\x00\x00\x00")
        type_keys(Keys.ESCAPE)
        self.assertEqual(wait_for_end(), 0)


if __name__ == "__main__":
    run_tests()
