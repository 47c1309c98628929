// SPDX-License-Identifier: MIT
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/settings.h"
#include "machine/power.h"

// What the fuzz targets that read files share: the machine from power-on (headless, at the virtual
// clock, no key to come) and a private folder to hold the input as the file the reader opens.
namespace fuzz {

inline std::string& private_folder() {
  static std::string folder;
  return folder;
}

inline void remove_private_folder() { std::filesystem::remove_all(private_folder()); }

// Called once, from LLVMFuzzerInitialize: every later relative path lands in the folder, so the
// corpus and artifact paths given to the fuzzer must be absolute.
inline void start_machine_in_private_folder() {
  std::string pattern = std::filesystem::temp_directory_path() / "intro-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror(pattern.c_str());
    std::exit(1);
  }
  private_folder() = pattern;
  std::atexit(remove_private_folder);

  host::settings s;
  s.display = host::display_kind::headless;
  s.clock = host::clock_kind::virtual_time;
  s.keys_scripted = true;
  host::power_on(s);
}

// The input as the file `name` in the private folder, replacing the last one.
inline void write_input(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(name);
    std::abort();
  }
}

}  // namespace fuzz
