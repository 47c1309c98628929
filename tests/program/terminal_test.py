# SPDX-License-Identifier: MIT
"""The intro on a real terminal (a pseudo-terminal): raw keys, and the terminal put back as it was
on every way out."""
import fcntl
import os
import signal
import struct
import subprocess
import termios
import time
import unittest

from common import SCROLLER, Pty, environment, run_tests


KEYCODES = os.environ.get("KEYCODES")


class Terminal(Pty):
    """The program on an 80 x 24 pseudo-terminal, headless unless asked otherwise."""

    def __init__(self, program=SCROLLER, **settings):
        settings.setdefault("INTRO_DISPLAY", "headless")
        super().__init__(program, 80, 24, **settings)

    def read_until(self, text, timeout=10):
        super().read_until(lambda o: text in o, repr(text), timeout)

    def type(self, keys):
        os.write(self.master, keys)

    def unread(self):
        """The bytes typed that the program has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]

    def finish(self, timeout=10):
        status, _ = super().finish(timeout)
        return status, self.after


class TerminalTest(unittest.TestCase):
    def terminal(self, **settings):
        t = Terminal(**settings)
        self.addCleanup(t.proc.kill)  # whatever fails, no program is left running
        return t

    def test_a_normal_run_takes_keys_unechoed_and_restores_the_terminal(self):
        t = self.terminal()
        t.read_until(b"press enter to start....!")
        t.type(b"\r")
        time.sleep(0.3)
        t.type(b"q")
        t.read_until(b"see you on planet quorvel")
        status, after = t.finish()
        self.assertEqual(status, 0)
        self.assertEqual(after, t.before)
        self.assertNotIn(b"q", t.output.split(b"press enter to start....!")[1].split(b"\xe2")[0])

    def test_signals_restore_the_terminal_at_the_prompt_and_during_the_show(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for phase in ("prompt", "show"):
                t = self.terminal()
                t.read_until(b"press enter to start....!")
                if phase == "show":
                    t.type(b"\r")
                    time.sleep(0.3)
                t.proc.send_signal(sig)
                status, after = t.finish()
                self.assertEqual(status, -sig, (sig, phase))
                self.assertEqual(after, t.before, (sig, phase))
                self.assertNotIn(b"see you", t.output, (sig, phase))

    def test_ctrl_c_is_a_key_at_the_prompt_and_a_break_during_the_show(self):
        t = self.terminal()
        t.read_until(b"press enter to start....!")
        t.type(b"\x03")  # starts the show
        time.sleep(0.3)
        self.assertIsNone(t.proc.poll())
        t.type(b"\x03")  # ends the program as DOS's break handler would: no farewell
        status, after = t.finish()
        self.assertEqual(status, -signal.SIGINT)
        self.assertEqual(after, t.before)
        self.assertNotIn(b"see you", t.output)
        self.assertTrue(t.output.endswith(b"\r\n^C\r\n"), t.output[-40:])  # a line of its own

    @unittest.skipUnless(KEYCODES, "KEYCODES names the key-code program")
    def test_the_terminals_key_sequences_arrive_as_dos_codes(self):
        t = self.terminal(program=KEYCODES)
        t.read_until(b"ready")
        typed = [
            (b"\x1b[A", [0, 72]),       # up
            (b"\x1bOP", [0, 59]),       # F1
            (b"\x1b[15~", [0, 63]),     # F5
            (b"\x1b[1;5C", [0, 116]),   # Ctrl+Right
            (b"\x1bx", [0, 45]),        # Alt+X
            (b"\x1b", [27]),            # a lone Esc, after its wait
            (b"\x1b[1", [27, 91, 49]),  # a cut sequence: its bytes
            (b"qzz", [113]),             # q ends the reads; the drain finds z and z
        ]
        expected = []
        for keys, codes in typed:
            t.type(keys)
            time.sleep(0.15)  # longer than the wait for the rest of a sequence
            expected += codes
        t.read_until(b"drained")
        t.read_until(b"\n")
        status, after = t.finish()
        self.assertEqual(status, 0)
        self.assertEqual(after, t.before)
        lines = t.output.decode().split()
        codes = [int(lines[i + 1]) for i, w in enumerate(lines) if w == "key"]
        self.assertEqual(codes, expected)
        self.assertIn("drained 2", t.output.decode().replace("\r", ""))

    @unittest.skipUnless(KEYCODES, "KEYCODES names the key-code program")
    def test_at_the_virtual_clock_a_lone_esc_and_a_split_sequence_read_as_typed(self):
        t = self.terminal(program=KEYCODES, INTRO_CLOCK="virtual")
        t.read_until(b"ready")
        t.type(b"\x1b")      # alone: emulated time runs past its wait at once
        time.sleep(0.2)
        # The rest comes in real time, once the program has read the start: within the 25 ms a
        # terminal program gives it, one key still. Measured from the start's write, which the
        # program's read can only follow; a machine too busy to write the rest in 20 ms may
        # have had the start given up, and either reading is right then.
        written = time.monotonic()
        t.type(b"\x1b[")
        while t.unread() and time.monotonic() - written < 1:
            time.sleep(0.0005)
        t.type(b"A")
        gap = time.monotonic() - written
        time.sleep(0.2)
        t.type(b"q")
        t.read_until(b"drained")
        t.read_until(b"\n")
        status, _ = t.finish()
        self.assertEqual(status, 0)
        lines = t.output.decode().split()
        codes = [int(lines[i + 1]) for i, w in enumerate(lines) if w == "key"]
        one_key, given_up = [27, 0, 72, 113], [27, 27, 91, 65, 113]
        self.assertIn(codes, [one_key] if gap < 0.020 else [one_key, given_up], "gap %.3f s" % gap)

    @unittest.skipUnless(KEYCODES, "KEYCODES names the key-code program")
    def test_the_drain_loop_after_the_last_scripted_key_ends_normally(self):
        for script, drained in (("q@0", 0), ("a@0 q@3 up@3 b@3", 3), ("esc@0 q@0", 0)):
            r = subprocess.run([KEYCODES], capture_output=True, timeout=20,
                               env=environment(INTRO_CLOCK="virtual", INTRO_KEYS=script))
            self.assertEqual(r.returncode, 0, (script, r.stderr))
            self.assertTrue(r.stdout.endswith(b"drained %d\n" % drained), (script, r.stdout))


if __name__ == "__main__":
    run_tests()
