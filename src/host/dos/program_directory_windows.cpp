// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "board/windows_text.h"
#include "host/runtime.h"

namespace host {

const char* program_directory() {
  static std::string& dir = *new std::string;  // never destroyed: a font may load at exit
  static bool looked = false;
  if (!looked) {
    looked = true;
    std::wstring path(32'768, L'\0');  // the longest path Windows has
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n < path.size() ? n : 0);
    dir = utf8_of(path.c_str());
    size_t slash = dir.find_last_of("\\/");
    dir.resize(slash == std::string::npos ? 0 : slash);
  }
  return dir.c_str();
}

}  // namespace host
