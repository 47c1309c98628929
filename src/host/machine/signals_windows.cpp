// SPDX-License-Identifier: MIT
// Windows has console control events where Linux has signals: Ctrl+C and Ctrl+Break (when the
// console hands them over as events rather than keys) end the program as SIGINT does, closing
// the console, logging off or shutting down as SIGHUP does. Windows runs the handler on a thread
// of its own; it notes the event, wakes the program's sleep, and gives the tidy way out
// `grace_seconds` before it ends the process itself.
#include <windows.h>

#include <string>

#include "board/messages.h"
#include "board/wake.h"
#include "dos/terminal.h"
#include "machine/signals.h"
#include "outputs/output_file.h"

namespace host {
namespace {

volatile LONG first_signal = 0;

// Each output the way out did not finish, a line on stderr, each control byte a '?' so that a
// name cannot drive the console. The program's thread may still be writing: a line is one write.
void say_unfinished(const char* why) {
  int slot = 0;
  while (const char* named = unfinished_output(slot)) {
    std::string line = std::string(program_name()) + ": " + named + " is not written: " + why;
    for (char& c : line)
      if (static_cast<unsigned char>(c) < ' ') c = '?';
    line += "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
  }
}

[[noreturn]] void die_now(int sig, const char* why) {
  terminal_restore_modes();
  say_unfinished(why);
  remove_unfinished_outputs();
  ExitProcess(UINT(128 + sig));
}

BOOL WINAPI on_control(DWORD event) {
  int sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? signal_interrupt : signal_hang_up;
  if (InterlockedCompareExchange(&first_signal, sig, 0) != 0)
    die_now(int(first_signal), "a second signal ended the way out");
  wake_sleeper();
  // The program takes its way out at its next host call; one that makes none is ended here.
  // Windows ends a closing console's process itself a few seconds after the event.
  Sleep(grace_seconds * 1000);
  die_now(sig, "the way out took longer than 5 seconds");
}

}  // namespace

void raise_default(int) {}  // the caller's exit status, 128 and the number, says it

void install_signal_handlers() {
  static_assert(grace_seconds == 5, "the last words say 5 seconds");
  SetConsoleCtrlHandler(on_control, TRUE);
}

void ignore_file_size_limit() {}

int pending_signal() { return int(first_signal); }

bool take_continued() { return false; }

void forget_signals() { InterlockedExchange(&first_signal, 0); }

}  // namespace host
