// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <climits>
#include <cstring>

#include "host/runtime.h"

namespace host {

// Looks up the executable's folder once and keeps the answer; a failed readlink leaves it empty.
const char* program_directory() {
  static char dir[PATH_MAX] = "";
  static bool looked = false;
  if (!looked) {
    looked = true;
    // One byte is kept back because readlink writes no terminator.
    ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    dir[n > 0 ? n : 0] = '\0';
    if (char* slash = std::strrchr(dir, '/')) *slash = '\0';
  }
  return dir;
}

}  // namespace host
