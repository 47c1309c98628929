// SPDX-License-Identifier: MIT
#include <cerrno>
#include <string>

#include "board/messages.h"

namespace host {

// The name the program was started by, quoted as values are, so that a name with control
// characters (exec -a) cannot drive the terminal at the start of every message. Never destroyed:
// the messages of the way out (at exit) still need it.
const char* program_name() {
  static const std::string& name = *new std::string(printable(program_invocation_short_name));
  return name.c_str();
}

}  // namespace host
