// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "board/settings.h"

// The INTRO_* environment variables, read into the settings a run starts from (the intro takes no
// arguments).
namespace host {

// The variables that name the run's output files, with the setting each fills.
struct output_setting {
  const char* var;
  std::string settings::*path;
};
constexpr output_setting output_settings[] = {{"INTRO_DUMP", &settings::dump_path},
                                              {"INTRO_RECORD", &settings::record_path},
                                              {"INTRO_SCREENSHOT", &settings::screenshot_path},
                                              {"INTRO_RECORD_INPUT", &settings::input_record_path}};

// Looks a variable up by name; the program passes environment_value, tests a table.
using env_lookup = const char* (*)(const char* name);

// A variable of the program's environment as UTF-8, or null if it is not set: getenv's on Linux,
// and on Windows the environment's UTF-16 (the ANSI code page would lose what it lacks:
// "ü-€-日本"). One source a platform: environment_posix.cpp, environment_windows.cpp.
const char* environment_value(const char* name);

// Parses every setting. On a bad value, returns the message that names the variable and what it
// accepts, and leaves `out` partly filled.
std::optional<std::string> parse_settings(env_lookup lookup, settings& out);

// Parses INTRO_KEYS alone ("enter@0 x@700"); nullopt on success, else what is wrong.
std::optional<std::string> parse_keys(const char* text, std::vector<scripted_key>& out);

// Parses INTRO_MOUSE alone ("160,100@0 200,100,1@10"); nullopt on success, else what is wrong.
std::optional<std::string> parse_mouse(const char* text, std::vector<scripted_mouse>& out);

}  // namespace host
