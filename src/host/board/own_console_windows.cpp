// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "board/own_console.h"

namespace host {
namespace {

constexpr wchar_t closing_note[] =
    L"\r\nThis window closes with the program: press a key to close it.";

// Keys that type nothing on their own, which a hand resting on them does not mean as "close".
bool is_modifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// Whether the standard stream writes to a console: a program whose output goes to a pipe or a
// file (an IDE's, a service's, with a console made for it unseen) has nothing to show there.
bool writes_to_console(DWORD which) {
  DWORD mode = 0;
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// Registered as the program starts, so that its end holds the console whatever way it returns.
[[maybe_unused]] const bool held_at_exit = std::atexit(hold_own_console) == 0;

}  // namespace

void hold_own_console() {
  static bool held = false;
  if (held) return;
  held = true;
  // Two places: the list tells "this program alone" from "more than one" without its length.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  if (!writes_to_console(STD_OUTPUT_HANDLE) && !writes_to_console(STD_ERROR_HANDLE)) return;
  // The console's own input and screen, whatever the standard streams were sent to.
  HANDLE in = open_console(L"CONIN$"), out = open_console(L"CONOUT$");
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE) {
    std::fflush(nullptr);
    DWORD written = 0;
    WriteConsoleW(out, closing_note, DWORD(sizeof closing_note / sizeof *closing_note - 1),
                  &written, nullptr);
    SetConsoleMode(in, ENABLE_PROCESSED_INPUT);
    FlushConsoleInputBuffer(in);  // keys typed before the note do not close it
    INPUT_RECORD event;
    DWORD read = 0;
    while (ReadConsoleInputW(in, &event, 1, &read) && read == 1) {
      const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
      if (event.EventType == KEY_EVENT && key.bKeyDown && !is_modifier(key.wVirtualKeyCode)) break;
    }
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
}

}  // namespace host
