# SPDX-License-Identifier: MIT
"""Every local link and image of README.md and docs/*.md resolves: the file is there, and a
#fragment names a heading of it (as GitHub makes a heading's anchor)."""
import glob
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^(```|~~~)")


def documents(root):
    return [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))


def anchor(heading):
    """A heading's anchor as GitHub makes it: lower case, punctuation gone, blanks to hyphens."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found, fenced = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line):
                fenced = not fenced
            elif not fenced and line.startswith("#"):
                found.add(anchor(line.lstrip("#")))
    return found


def links(path):
    """(line number, target) of every link and image outside code."""
    out, fenced = [], False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                fenced = not fenced
                continue
            if fenced:
                continue
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                out.append((number, target))
    return out


def broken(root):
    """Every local link of the documents that does not resolve, as 'file:line: target'."""
    wrong = []
    for document in documents(root):
        for number, target in links(document):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # http:, mailto: ...
                continue
            file_part, _, fragment = target.partition("#")
            resolved = (os.path.normpath(os.path.join(os.path.dirname(document), file_part))
                        if file_part else document)
            where = "%s:%d: %s" % (os.path.relpath(document, root), number, target)
            if not os.path.exists(resolved):
                wrong.append(where + " (no such file)")
            elif fragment and resolved.endswith(".md") and fragment not in anchors(resolved):
                wrong.append(where + " (no such heading)")
    return wrong


class Links(unittest.TestCase):
    def test_every_local_link_and_image_resolves(self):
        self.assertEqual(broken(ROOT), [])

    def test_a_missing_file_or_heading_is_found(self):
        with tempfile.TemporaryDirectory() as tree:
            os.mkdir(os.path.join(tree, "docs"))
            with open(os.path.join(tree, "README.md"), "w") as f:
                f.write("[a](docs/a.md) ![p](docs/gone.png) [b](docs/a.md#the-end)\n"
                        "`[not a link](nowhere.md)`\n```\n[nor this](nowhere.md)\n```\n")
            with open(os.path.join(tree, "docs", "a.md"), "w") as f:
                f.write("# A\n\n## The start\n[up](../README.md#none) [web](https://example.org)\n")
            self.assertEqual(broken(tree), [
                "README.md:1: docs/gone.png (no such file)",
                "README.md:1: docs/a.md#the-end (no such heading)",
                "docs/a.md:4: ../README.md#none (no such heading)",
            ])


if __name__ == "__main__":
    # QUORVEL_TESTS names tests to run alone, as in the program tests (common.run_tests).
    unittest.main(argv=sys.argv + os.environ.get("QUORVEL_TESTS", "").split())
