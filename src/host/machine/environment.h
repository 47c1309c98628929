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
                                              {"INTRO_SCREENSHOT", &settings::screenshot_path}};

// Looks a variable up by name; the program passes getenv, tests a table.
using env_lookup = const char* (*)(const char* name);

// Parses every setting. On a bad value, returns the message that names the variable and what it
// accepts, and leaves `out` partly filled.
std::optional<std::string> parse_settings(env_lookup lookup, settings& out);

// Parses INTRO_KEYS alone ("enter@0 x@700"); nullopt on success, else what is wrong.
std::optional<std::string> parse_keys(const char* text, std::vector<scripted_key>& out);

// Parses INTRO_MOUSE alone ("160,100@0 200,100,1@10"); nullopt on success, else what is wrong.
std::optional<std::string> parse_mouse(const char* text, std::vector<scripted_mouse>& out);

}  // namespace host
