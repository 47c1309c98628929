# SPDX-License-Identifier: MIT
"""A bench's figures, as it printed them on stdin, as a section of docs/figures.md: its title,
the command, the date and the machine, and one row a figure ("label: value" lines; an indented
line is a figure of the one above it; a line of its own is a row of its own).
    bench/NAME.sh ... | python3 bench/markdown.py TITLE COMMAND"""
import datetime
import os
import platform
import sys


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores, Linux %s" % (model, os.cpu_count() or 1, platform.release())


def cell(text):
    return text.strip().replace("|", "\\|")


def main():
    title, command = sys.argv[1], sys.argv[2]
    print("## %s\n" % title)
    print("`%s`, %s, on %s.\n" % (command, datetime.date.today().isoformat(), machine()))
    print("| figure | value |")
    print("|---|---|")
    above = ""
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line.strip():
            continue
        indented = line.startswith(" ")
        label, sep, value = line.strip().partition(": ")
        if not sep:
            print("| %s | |" % cell(line))
            continue
        if indented and above:
            label = above + " · " + label
        else:
            above = label
        print("| %s | %s |" % (cell(label), cell(value)))
    print()


if __name__ == "__main__":
    main()
