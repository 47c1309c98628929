// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "dos/console_out.h"

namespace host {

long console_out_write(const char* p, size_t n) { return long(write(STDOUT_FILENO, p, n)); }

}  // namespace host
