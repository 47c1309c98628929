// SPDX-License-Identifier: MIT
// Windows has console control events where Linux has signals: Ctrl+C and Ctrl+Break (when the
// console hands them over as events rather than keys) end the program as SIGINT does, closing
// the console, logging off or shutting down as SIGHUP does. Windows runs the handler on a thread
// of its own; it notes the event, wakes the program's sleep, and gives the tidy way out
// `grace_seconds` before it ends the process itself.
#include <windows.h>

#include "board/wake.h"
#include "dos/terminal.h"
#include "machine/signals.h"
#include "outputs/output_file.h"

namespace host {
namespace {

volatile LONG first_signal = 0;

[[noreturn]] void die_now(int sig) {
  terminal_restore_modes();
  remove_unfinished_outputs();
  ExitProcess(UINT(128 + sig));
}

BOOL WINAPI on_control(DWORD event) {
  int sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? signal_interrupt : signal_hang_up;
  if (InterlockedCompareExchange(&first_signal, sig, 0) != 0) die_now(int(first_signal));
  wake_sleeper();
  // The program takes its way out at its next host call; one that makes none is ended here.
  // Windows ends a closing console's process itself a few seconds after the event.
  Sleep(grace_seconds * 1000);
  die_now(sig);
}

}  // namespace

void raise_default(int) {}  // the caller's exit status, 128 and the number, says it

void install_signal_handlers() { SetConsoleCtrlHandler(on_control, TRUE); }

void ignore_file_size_limit() {}

int pending_signal() { return int(first_signal); }

bool take_continued() { return false; }

void forget_signals() { InterlockedExchange(&first_signal, 0); }

}  // namespace host
