"""The intro on a real terminal (a pseudo-terminal): raw keys, and the terminal put back as it was
on every way out."""
import os
import pty
import signal
import subprocess
import termios
import time
import unittest

from common import SCROLLER, environment


class Terminal:
    def __init__(self, **settings):
        self.master, self.slave = pty.openpty()
        self.before = termios.tcgetattr(self.slave)
        self.output = b""
        self.proc = subprocess.Popen([SCROLLER], stdin=self.slave, stdout=self.slave,
                                     stderr=subprocess.PIPE, env=environment(**settings),
                                     start_new_session=True)

    def read_until(self, text, timeout=10):
        end = time.time() + timeout
        while text not in self.output:
            if time.time() > end:
                raise AssertionError("no %r on the terminal; it shows %r" % (text, self.output[-300:]))
            import select
            if select.select([self.master], [], [], 0.1)[0]:
                self.output += os.read(self.master, 65536)

    def type(self, keys):
        os.write(self.master, keys)

    def finish(self, timeout=10):
        status = self.proc.wait(timeout=timeout)
        self.proc.stderr.close()
        after = termios.tcgetattr(self.slave)
        os.close(self.slave)
        os.close(self.master)
        return status, after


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


if __name__ == "__main__":
    unittest.main()
