// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <map>
#include <string>

#include "board/windows_text.h"
#include "machine/environment.h"

namespace host {

// The values read, kept for the run: a caller holds on to the pointer as to getenv's.
const char* environment_value(const char* name) {
  static std::map<std::string, std::string>& values = *new std::map<std::string, std::string>;
  const wchar_t* wide = _wgetenv(wide_of(name).c_str());
  if (!wide) return nullptr;
  return values.try_emplace(name, utf8_of(wide)).first->second.c_str();
}

}  // namespace host
