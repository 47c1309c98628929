// SPDX-License-Identifier: MIT
#include "host/runtime.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "board/parts.h"

namespace host {
namespace {

uint32_t rand_state = 1;

}  // namespace

int rand() {
  rand_state = rand_state * 22'695'477u + 1u;
  return int((rand_state >> 16) & rand_max);
}

void runtime_reset(const power_up&) { rand_state = 1; }

const char* program_directory() {
  static char dir[PATH_MAX] = "";
  static bool looked = false;
  if (!looked) {
    looked = true;
    ssize_t n = readlink("/proc/self/exe", dir, sizeof dir - 1);
    dir[n > 0 ? n : 0] = '\0';
    if (char* slash = std::strrchr(dir, '/')) *slash = '\0';
  }
  return dir;
}

}  // namespace host
