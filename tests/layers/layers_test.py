# SPDX-License-Identifier: MIT
"""The three layers as the includes draw them: the program over the toolkit over the host.

- The toolkit (src/intro/, include/intro.h, include/intro/) includes its own headers, the host's
  public headers (include/host/) and the C++ standard library: no private host room (adapter/,
  dos/, present/, capture/, machine/ or any later one), no SDL, POSIX or other system header.
- The host (src/host/, include/host/) includes nothing of the toolkit or of the program.
- The host's public headers include only one another and the standard library.
- The program (src/scroller/) includes no private host header and no system header.
- Inside the host, a room (a folder of src/host/) includes only its own headers and those of the
  rooms its arrows reach in the manual's drawing (docs/architecture.md); and the rooms' CMake links (HOST_ROOMS, the
  build's host_rooms.txt) are that drawing, arrow for arrow.

Run with a source tree as argument to check that tree; without, the unit tests run.
"""
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")

# The C++20 standard library, with the C headers it carries.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())


def rel(root, path):
    return os.path.relpath(path, root).replace(os.sep, "/")


def zone(path):
    """Where a file of the tree (relative path) belongs."""
    if path == "include/intro.h" or path.startswith("include/intro/"):
        return "toolkit"
    if path.startswith("src/intro/"):
        return "toolkit-own"
    if path.startswith("include/host/"):
        return "host-public"
    if path.startswith("src/host/"):
        return "host-private"
    if path.startswith("src/scroller/"):
        return "program"
    return "other"


def host_rooms(root):
    """The private rooms of the host: every folder of src/host/."""
    base = os.path.join(root, "src", "host")
    if not os.path.isdir(base):
        return set()
    return {d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d))}


def resolve(root, including, name):
    """The tree file a quoted include names, looked for beside the including file, then in each
    folder a layer puts on its include path; None if it names no file of the tree."""
    here = os.path.dirname(os.path.join(root, including))
    for folder in (here, os.path.join(root, "include"), os.path.join(root, "src", "host"),
                   os.path.join(root, "src", "intro"), os.path.join(root, "src", "scroller")):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return rel(root, candidate)
    return None


ARROW_LINE = re.compile(r"^\s*([a-z_]+)\s*(?:->\s*([a-z_ ]*))?$")


def drawn_arrows(root):
    """The rooms and their arrows as the manual draws them: {room: set of rooms it uses}."""
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"The rooms and their arrows.*?```\n(.*?)```", text, re.S)
    if not m:
        return {}
    arrows = {}
    for line in m.group(1).splitlines():
        a = ARROW_LINE.match(line)
        if a:
            arrows[a.group(1)] = set((a.group(2) or "").split())
    return arrows


def built_arrows(path):
    """The rooms as CMake links them (host_rooms.txt: 'room: LINK_LIBRARIES')."""
    arrows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            room, _, links = line.strip().partition(": ")
            if room:
                arrows[room] = {l[len("quorvel_host_"):] for l in links.split(";")
                                if l.startswith("quorvel_host_") and l != "quorvel_host_public"}
    return arrows


def room_of(path):
    parts = path.split("/")
    return parts[2] if len(parts) > 3 and parts[:2] == ["src", "host"] else None


def offence(root, rooms, path, bracket, name, arrows=None):
    """Why `path` may not include `name`, or None if it may."""
    where = zone(path)
    room = name.split("/")[0] if "/" in name else None
    target = resolve(root, path, name) if bracket == '"' else None
    to = zone(target) if target else None
    names_toolkit = name == "intro.h" or name.startswith("intro/") or to in ("toolkit", "toolkit-own")
    private_host = room in rooms or to == "host-private"

    if where in ("toolkit", "toolkit-own", "program"):
        layer = "the program" if where == "program" else "the toolkit"
        if private_host:
            return "a private host header: %s may include only include/host/ of the host" % layer
        if bracket == "<" and name not in STANDARD:
            return "a system header: %s is written in DOS terms, the host stands for the system" % layer
        if where == "program":
            return "a toolkit source's own header" if to == "toolkit-own" else None
        if where == "toolkit" and to == "toolkit-own":
            return "a toolkit source's own header in a public header"
        if to in ("program", "other"):
            return "the program's header: the toolkit knows nothing of the program"
        if target is None and bracket == '"':
            return "no header of the toolkit or of include/host/"
        return None
    if where in ("host-public", "host-private"):
        if names_toolkit:
            return "the toolkit: the host knows nothing of the layers over it"
        if to == "program":
            return "the program: the host knows nothing of the layers over it"
        if where == "host-public":
            if private_host:
                return "a private host header in a public one"
            if bracket == "<" and name not in STANDARD:
                return "a system header in a public host header: a DOS program may not need it"
            if bracket == '"' and to != "host-public":
                return "not a public host header"
        here = room_of(path)
        if arrows is not None and here and room in rooms and room != here:
            if here not in arrows:
                return "room %s/ is not in the manual's drawing of the rooms" % here
            if room not in arrows[here]:
                return "room %s/ has no arrow to %s/ in the manual's drawing" % (here, room)
    return None


def check(root):
    """Every include that crosses a layer, as 'path:line: #include X: why'."""
    rooms = host_rooms(root)
    arrows = drawn_arrows(root)
    found = []
    for top in ("src", "include"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                path = rel(root, os.path.join(folder, f))
                if zone(path) == "other":
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        bracket, name = m.groups()
                        why = offence(root, rooms, path, bracket, name, arrows)
                        if why:
                            shown = bracket + name + ('"' if bracket == '"' else ">")
                            found.append("%s:%d: #include %s: %s" % (path, number, shown, why))
    return sorted(found)


class the_tree(unittest.TestCase):
    def test_keeps_its_layers(self):
        found = check(ROOT)
        if found:
            self.fail("includes across the layers:\n" + "\n".join(found))

    def test_the_drawing_names_every_room_and_points_downward_only(self):
        arrows = drawn_arrows(ROOT)
        self.assertEqual(set(arrows), host_rooms(ROOT))
        # One way only: no room reaches itself by following arrows.
        def reach(room, seen):
            for r in arrows[room]:
                self.assertNotIn(r, seen, "a cycle through %s" % r)
                reach(r, seen | {r})
        for room in arrows:
            reach(room, {room})
        # The ground is below every room, and nothing stands on the machine.
        grounds = [r for r in arrows if not arrows[r]]
        self.assertEqual(len(grounds), 1, arrows)
        for room in arrows:
            if room != grounds[0]:
                self.assertIn(grounds[0], arrows[room], room)
        tops = [r for r in arrows if not any(r in uses for uses in arrows.values())]
        self.assertEqual(tops, ["machine"])

    @unittest.skipUnless(os.environ.get("HOST_ROOMS"), "HOST_ROOMS names the build's host_rooms.txt")
    def test_the_build_links_the_rooms_as_drawn(self):
        self.assertEqual(built_arrows(os.environ["HOST_ROOMS"]), drawn_arrows(ROOT))


class the_check(unittest.TestCase):
    """A small tree with one crossing a rule, so that each rule is seen to catch its fault."""

    FILES = {
        "docs/architecture.md": "The rooms and their arrows:\n```\nmachine -> adapter board\n"
                     "adapter -> board\nboard\n```\n",
        "src/host/board/clock.h": "#pragma once\n",
        "include/intro.h": '#include "intro/screen.h"\n',
        "include/intro/screen.h": '#include <cstdint>\n#include "host/vga.h"\n',
        "include/host/vga.h": "#include <cstddef>\n",
        "src/host/machine/machine.h": "#pragma once\n",
        "src/host/adapter/vga.cpp": '#include "host/vga.h"\n#include "board/clock.h"\n'
                                    "#include <SDL.h>\n",
        "src/host/machine/machine.cpp": '#include "machine/machine.h"\n#include "adapter/dac.h"\n',
        "src/intro/screen.cpp": '#include "intro/screen.h"\n#include <algorithm>\n',
        "src/scroller/show.h": "#pragma once\n",
        "src/scroller/main.cpp": '#include "intro.h"\n#include "show.h"\n#include "message.inc"\n'
                                 '#include "host/vga.h"\n',
    }

    def tree(self, extra):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        for path, text in {**self.FILES, **extra}.items():
            full = os.path.join(tmp.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return tmp.name

    def test_a_sound_tree_passes(self):
        self.assertEqual(check(self.tree({})), [])

    def test_each_crossing_is_named_with_its_file_and_line(self):
        rows = [
            ("toolkit takes a private host room", "src/intro/screen.cpp",
             '#include "intro/screen.h"\n#include "machine/machine.h"\n', 2, "private host header"),
            ("toolkit names a room that does not exist as a file", "src/intro/screen.cpp",
             '#include "adapter/dac.h"\n', 1, "private host header"),
            ("public toolkit header takes a private host room", "include/intro/screen.h",
             '#include "machine/machine.h"\n', 1, "private host header"),
            ("toolkit takes SDL", "src/intro/screen.cpp", "#include <SDL.h>\n", 1, "system header"),
            ("toolkit takes POSIX", "src/intro/screen.cpp", "\n\n#include <unistd.h>\n", 3,
             "system header"),
            ("toolkit takes the program", "src/intro/screen.cpp", '#include "show.h"\n', 1,
             "the toolkit knows nothing of the program"),
            ("host takes the chief header", "src/host/adapter/vga.cpp", '#include "intro.h"\n', 1,
             "the toolkit"),
            ("host takes a toolkit header", "src/host/machine/machine.h",
             '#pragma once\n#include "intro/screen.h"\n', 2, "the toolkit"),
            ("host takes the program", "src/host/adapter/vga.cpp", '#include "show.h"\n', 1,
             "the program"),
            ("public host header takes a private room", "include/host/vga.h",
             '#include "machine/machine.h"\n', 1, "private host header in a public one"),
            ("public host header takes SDL", "include/host/vga.h", "#include <SDL.h>\n", 1,
             "system header in a public host header"),
            ("public host header takes the toolkit", "include/host/vga.h",
             '#include "intro/screen.h"\n', 1, "the toolkit"),
            ("program takes a private host room", "src/scroller/main.cpp",
             '#include "intro.h"\n#include "machine/machine.h"\n', 2, "private host header"),
            ("program takes a new room of the host", "src/scroller/main.cpp",
             '#include "web/canvas.h"\n', 1, "private host header"),
            ("a room includes one above it", "src/host/adapter/vga.cpp",
             '#include "machine/machine.h"\n', 1, "no arrow to machine/"),
            ("the ground includes a room", "src/host/board/clock.h",
             '#pragma once\n#include "adapter/dac.h"\n', 2, "no arrow to adapter/"),
            ("a room the drawing leaves out", "src/host/web/canvas.h",
             '#include "board/clock.h"\n', 1, "not in the manual's drawing"),
        ]
        for name, path, text, line, why in rows:
            extra = {path: text}
            if "web/" in text:
                extra["src/host/web/canvas.h"] = "#pragma once\n"
            found = check(self.tree(extra))
            self.assertEqual(len(found), 1, "%s: %s" % (name, found))
            self.assertTrue(found[0].startswith("%s:%d: " % (path, line)), "%s: %s" % (name, found))
            self.assertIn(why, found[0], name)


if __name__ == "__main__":
    if len(sys.argv) == 2 and not sys.argv[1].startswith("-"):
        offences = check(os.path.abspath(sys.argv[1]))
        print("\n".join(offences))
        sys.exit(1 if offences else 0)
    # QUORVEL_TESTS names tests to run alone, as in the program tests (common.run_tests).
    unittest.main(argv=sys.argv + os.environ.get("QUORVEL_TESTS", "").split())
