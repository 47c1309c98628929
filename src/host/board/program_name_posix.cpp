// SPDX-License-Identifier: MIT
#include <cerrno>

#include "board/messages.h"

namespace host {

const char* program_name() { return program_invocation_short_name; }

}  // namespace host
