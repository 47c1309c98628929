// SPDX-License-Identifier: MIT
#include <cstring>
#include <string>

#include "board/messages.h"
#include "board/windows_text.h"

namespace host {

// The executable's name without its folder and ".exe", as a Linux program names itself, quoted as
// values are. Never destroyed: the messages of the way out (at exit) still need it.
const char* program_name() {
  static const std::string& name = *new std::string([] {
    std::string s = executable_path();
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    if (s.size() > 4 && _stricmp(s.c_str() + s.size() - 4, ".exe") == 0) s.resize(s.size() - 4);
    return printable(s);
  }());
  return name.c_str();
}

}  // namespace host
