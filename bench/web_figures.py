# SPDX-License-Identifier: MIT
"""The page's figures in headless Chromium, each beside the native intro's: a 10-second show at the
real clock (refresh, worst interval between presented frames, the browser's CPU over 8 seconds in
its middle against the native window's at the same size), by the page's own choice of drawing and
by each way; the same beside the bare page (bench/bare_page.html: the least a page can do) and
the bare page at device pixels (bench/bare_device_page.html), once and then in turns with the
page; the greeting waiting for a key while its cursor blinks and once it rests, beside an empty
page; then passes per second at the virtual clock.
   web_figures.py BUILD_WEB BUILD [CHROMIUM_ARGUMENT...]"""
import functools
import http.server
import os
import re
import statistics
import subprocess
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

build_web, build = sys.argv[1], sys.argv[2]
# The program tests' way of running the intro and starting an X server; their module takes the
# intro from SCROLLER as it is imported.
os.environ["SCROLLER"] = os.path.join(build, "scroller")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
from common import SCROLLER, environment, start_xvfb  # noqa: E402

ticks = os.sysconf("SC_CLK_TCK")
frames = 701  # 10 seconds of refreshes
virtual_passes = 200000
scale = 3  # the native window at 960 x 720; the page's screen is made that size too


bench = os.path.dirname(os.path.abspath(__file__))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The pages of the build, and bench/ under /bench/."""

    def translate_path(self, path):
        if path.startswith("/bench/"):
            return os.path.join(bench, os.path.basename(path.split("?")[0]))
        return super().translate_path(path)

    def log_message(self, *args):
        pass


def process_cpu(pids):
    """Each living process's CPU seconds so far (user and system)."""
    seconds = {}
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            seconds[pid] = (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
        except (FileNotFoundError, ProcessLookupError):
            pass
    return seconds


def cpu_spent(before, pids):
    """The CPU seconds `pids` spent since `before` (process_cpu's), of those that lived through it:
    a process that ended meanwhile (the last page's renderer) took its count with it."""
    after = process_cpu(pids)
    return sum(after[pid] - before[pid] for pid in after if pid in before)


def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (FileNotFoundError, ProcessLookupError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def stats_field(line, pattern):
    m = re.search(pattern, line)
    return m.group(1) if m else "?"


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                         functools.partial(QuietHandler, directory=build_web))
threading.Thread(target=server.serve_forever, daemon=True).start()
options = webdriver.ChromeOptions()
for argument in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage"] + sys.argv[3:]:
    options.add_argument(argument)
browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
# The page's screen at the native window's size: the viewport, with the bar under the screen.
browser.get("about:blank")
bar = 40
browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                        {"width": 320 * scale, "height": 240 * scale + bar, "deviceScaleFactor": 1, "mobile": False})
root = "http://127.0.0.1:%d/scroller.html" % server.server_address[1]


# The browser's CPU is taken over this much of the show, a second after the picture came, with
# no call into the page meanwhile: a script run through the driver costs the browser more than
# the page's own work does.
measured_seconds = 8


def browser_cpu_over(seconds):
    """The browser's CPU (all its processes) over the next `seconds`, as a share of a core."""
    pids = descendants(browser.service.process.pid)
    before = process_cpu(pids)
    time.sleep(seconds)
    return 100 * cpu_spent(before, pids) / seconds


def page_run(query, measure=True):
    """Opens the page, waits for its end; (stats line, the browser's share of a core over
    `measured_seconds` of the show if `measure`, canvas size)."""
    browser.get(root + "?" + query)
    while not browser.execute_script("return document.getElementById('canvas').style.display == 'block' || window.quorvel.exitStatus !== null;"):
        time.sleep(0.01)
    size = browser.execute_script("var r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height];")
    share = None
    if measure:
        time.sleep(1)
        share = browser_cpu_over(measured_seconds)
    while browser.execute_script("return window.quorvel.exitStatus") is None:
        time.sleep(0.2)
    return browser.execute_script("return window.quorvel.stats") or "", share, size


print("machine: %d cores; %s" % (os.cpu_count(), browser.capabilities.get("browserVersion", "?")))

# A first load, not measured: the browser's caches filled (the page's WebAssembly, its font)
# before the figures are taken.
page_run("keys=enter@0%%20x@%d" % (frames // 2), measure=False)

page_figures = {}
for render in ("", "webgl", "cpu"):
    query = "keys=enter@0%%20x@%d&stats=1" % frames + ("&render=" + render if render else "")
    line, page_figures[render], size = page_run(query)
    shown = browser.execute_script("return window.quorvel.render")
    label = "page (render=%s)" % render if render else "page"
    print("%s, real clock, canvas %dx%d CSS px, drawn by %s: refresh %s Hz (goal 70.086 +- 0.1 %%), "
          "worst interval %s ms, frames %s of %d" % (label, size[0], size[1], shown,
                                                    stats_field(line, r"refresh ([\d.]+) Hz"),
                                                    stats_field(line, r"worst interval ([\d.]+) ms"),
                                                    stats_field(line, r"frames presented (\d+)"), frames))
    print("%s, real clock: browser %.1f %% of a core (all its processes over %.1f s of the show); the program itself %s s in all"
          % (label, page_figures[render], measured_seconds, stats_field(line, r"cpu ([\d.]+) s")))
box = size  # the page's canvas in CSS pixels, its device pixels at the bench's ratio of 1

# The scroller moves a pixel a pass: a frame drawn after k frames that were never shown moved
# k + 1 pixels, and a refresh that showed no new frame moved none.
for rate in ("dos", "display"):
    line, _, _ = page_run("keys=enter@0%%20x@%d&stats=1&rate=%s" % (frames, rate), measure=False)
    presented = int(stats_field(line, r"frames presented (\d+)"))
    twice = int(stats_field(line, r"(\d+) frames shown twice"))
    never = int(stats_field(line, r"(\d+) never shown"))
    drawn = presented - never
    print("page, rate=%s, browser refresh %s Hz: %d of %d frames drawn; the scroller moved 1 px in "
          "at least %d of them (%.1f %%), 2 px or more in at most %d, and not at all at %d refreshes "
          "(goal with rate=display: 1 px in every frame)"
          % (rate, stats_field(line, r"browser refresh ([\d.]+) Hz"), drawn, presented,
             drawn - never, 100.0 * (drawn - never) / max(drawn, 1), never, twice))

for look in ("sharp", "crt"):
    line, page_figures[look], _ = page_run("keys=enter@0%%20x@%d&stats=1&look=%s" % (frames, look))
    print("page, look=%s, drawn by %s: browser %.1f %% of a core, refresh %s Hz"
          % (look, browser.execute_script("return window.quorvel.render"), page_figures[look],
             stats_field(line, r"refresh ([\d.]+) Hz")))
print("the page's CRT look against its sharp look: %.2f x (goal at most 1.3)"
      % (page_figures["crt"] / page_figures["sharp"]))


def bare_cpu(page):
    """The browser's share of a core over `measured_seconds` of bench/`page`, a second after it
    opened."""
    browser.get(root.replace("scroller.html", "bench/" + page))
    time.sleep(1)
    return browser_cpu_over(measured_seconds)


bare = bare_cpu("bare_page.html")
print("bare page (bench/bare_page.html, 320 x 200 putImageData, CSS pixelated to 960 x 720): browser %.1f %% of a core;"
      " the page against it: %.2f x (goal at most 1.0), render=webgl %.2f x, render=cpu %.2f x"
      % (bare, page_figures[""] / bare, page_figures["webgl"] / bare, page_figures["cpu"] / bare))

# The bare page with its picture at the page's box, in device pixels, as the page draws it.
device_page = "bare_device_page.html?w=%d&h=%d" % (box[0], box[1])
print("bare page at device pixels (bench/bare_device_page.html, %dx%d, the changed blocks put):"
      " browser %.1f %% of a core" % (box[0], box[1], bare_cpu(device_page)))

# Side by side: the page and both bare pages in turns, so that the machine's drift (other work,
# the cores' clocks) falls on all alike; each measure alone varies by a few points of a core.
turns = 3
ours, bares, devices = [], [], []
for _ in range(turns):
    ours.append(page_run("keys=enter@0%%20x@%d" % frames)[1])
    bares.append(bare_cpu("bare_page.html"))
    devices.append(bare_cpu(device_page))


def listed(figures):
    return "%s (median %.1f)" % (", ".join("%.1f" % x for x in figures), statistics.median(figures))


print("in %d turns, %% of a core: the page %s, the bare page %s, at device pixels %s; the page"
      " against the bare page %.2f x (goal at most 1.0), against it at device pixels %.2f x"
      % (turns, listed(ours), listed(bares), listed(devices),
         statistics.median(ours) / statistics.median(bares),
         statistics.median(ours) / statistics.median(devices)))

# The greeting while its cursor blinks (its first ten seconds) and after, when the cursor rests;
# a wait costs so little that its figures need the longer measures to stand out of the noise.
browser.get("about:blank")
time.sleep(1)
blank = browser_cpu_over(16)
browser.get(root)
while not (browser.execute_script("return window.quorvel && window.quorvel.console") or "").endswith("....!"):
    time.sleep(0.05)
shown = time.monotonic()
time.sleep(1)
blinking = browser_cpu_over(8)
time.sleep(max(0, shown + 11 - time.monotonic()))
resting = browser_cpu_over(16)
print("the greeting waiting for a key: browser %.2f %% of a core while the cursor blinks, %.2f %% once it"
      " rests; an empty page (about:blank) %.2f %%; the wait's own %.2f %% and %.2f %% (goal under 1)"
      % (blinking, resting, blank, blinking - blank, resting - blank))

if subprocess.run(["sh", "-c", "command -v Xvfb"], capture_output=True).returncode == 0:
    xvfb, display = start_xvfb("1920x1080")
    env = environment(DISPLAY=display, SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0",
                      INTRO_DISPLAY="window", INTRO_SCALE=str(scale),
                      INTRO_KEYS="enter@0 x@%d" % frames, INTRO_STATS="1")
    x_before = process_cpu([xvfb.pid])
    start = time.monotonic()
    native = subprocess.run([SCROLLER], env=env, capture_output=True, timeout=60)
    seconds = time.monotonic() - start
    x_cpu = cpu_spent(x_before, [xvfb.pid])
    line = native.stderr.decode().strip().splitlines()[-1]
    native_cpu = float(stats_field(line, r"cpu ([\d.]+) s"))
    print("native window %dx%d (Xvfb, SDL software): %.1f %% of a core (+%.1f %% X); refresh %s Hz, worst interval %s ms"
          % (320 * scale, 240 * scale, 100 * native_cpu / seconds, 100 * x_cpu / seconds,
             stats_field(line, r"refresh ([\d.]+) Hz"), stats_field(line, r"worst interval ([\d.]+) ms")))
    xvfb.terminate()
    xvfb.wait()

line, _, _ = page_run("clock=virtual&keys=enter@0%%20x@%d&stats=1" % virtual_passes, measure=False)
page_rate = float(stats_field(line, r"([\d.]+) frames a second") or 0)
env = environment(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % virtual_passes, INTRO_STATS="1")
native = subprocess.run([SCROLLER], env=env, capture_output=True, timeout=120)
native_rate = float(stats_field(native.stderr.decode(), r"([\d.]+) frames a second"))
print("virtual clock, %d passes: page %.0f passes a second, native headless %.0f: %.2f of native (goal at least 0.33)"
      % (virtual_passes, page_rate, native_rate, page_rate / native_rate))

browser.quit()
server.shutdown()
