"""What the program tests share: where the intro is, and how to run it as a user would."""
import os
import subprocess
import tempfile

SCROLLER = os.environ["SCROLLER"]
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")

DUMP_BYTES = 65536 + 768


def environment(**settings):
    """The environment of a run: no INTRO_* of the caller's, headless unless asked otherwise."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("INTRO_")}
    env.setdefault("INTRO_DISPLAY", "headless")
    env.update(settings)
    return env


def run(stdin=b"", timeout=60, **settings):
    return subprocess.run([SCROLLER], input=stdin, capture_output=True, timeout=timeout,
                          env=environment(**settings))


def scripted_show(passes, **settings):
    """A virtual-clock run of exactly `passes` passes; returns (result, dump bytes)."""
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "show.dump")
        r = run(INTRO_CLOCK="virtual", INTRO_KEYS="enter@0 x@%d" % passes, INTRO_DUMP=dump,
                **settings)
        with open(dump, "rb") as f:
            return r, f.read()


def palette_entry(dump, entry):
    base = 65536 + 3 * entry
    return tuple(dump[base:base + 3])


def start_xvfb(screen="1280x1024"):
    """A private X server on a free display, its one screen WIDTHxHEIGHT: (process, ":N")."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen + "x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    # Xvfb writes the number and the line end apart, and dies if the pipe is gone in between.
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 64)
        if not chunk:
            break
        display += chunk
    os.close(r)
    return xvfb, ":" + display.decode().strip()
