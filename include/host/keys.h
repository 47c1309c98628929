// SPDX-License-Identifier: MIT
#pragma once

// The codes host::getch returns, as DOS's key reads give them: a key with an ASCII code returns
// that code; an extended key returns 0 and then, on the next call, its scan code.
//   int c = host::getch();
//   if (c == host::keys::esc) ...
//   if (c == 0 && host::getch() == host::keys::f1) ...
namespace host::keys {

// ASCII codes.
constexpr int backspace = 8, tab = 9, enter = 13, esc = 27, space = 32;

// Ctrl with a letter: its control code, ctrl('a') 1 to ctrl('z') 26 (either case).
constexpr int ctrl(char letter) { return letter & 0x1F; }

// Scan codes, after a 0.
constexpr int up = 0x48, down = 0x50, left = 0x4B, right = 0x4D;
constexpr int home = 0x47, end = 0x4F, page_up = 0x49, page_down = 0x51, insert = 0x52, del = 0x53;
constexpr int f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40, f7 = 0x41,
              f8 = 0x42, f9 = 0x43, f10 = 0x44, f11 = 0x85, f12 = 0x86;
constexpr int back_tab = 0x0F;  // Shift+Tab
// Shift, Ctrl and Alt with F1-F10 (F11 and F12: 0x87 ... 0x8C).
constexpr int shift_f1 = 0x54, ctrl_f1 = 0x5E, alt_f1 = 0x68;
// Alt with a letter: the letter key's scan code (alt('a') 0x1E); 0 for anything else.
constexpr int alt(char letter) {
  constexpr unsigned char scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
  return letter >= 'a' && letter <= 'z' ? scans[letter - 'a'] : 0;
}

}  // namespace host::keys
