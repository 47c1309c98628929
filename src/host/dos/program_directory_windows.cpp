// SPDX-License-Identifier: MIT
#include <string>

#include "board/windows_text.h"
#include "host/runtime.h"

namespace host {

const char* program_directory() {
  static const std::string& dir = *new std::string([] {  // never destroyed: a font may load at exit
    std::string path = executable_path();
    size_t slash = path.find_last_of("\\/");
    path.resize(slash == std::string::npos ? 0 : slash);
    return path;
  }());
  return dir.c_str();
}

}  // namespace host
