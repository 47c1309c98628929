// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

namespace host {

// A number's decimal digits, as the terminal's escape sequences take their parameters.
inline void append_decimal(std::vector<char>& out, int v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace host
