// SPDX-License-Identifier: MIT
#include "present/window/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace host {
namespace {

const char* const bus_variable = "DBUS_SESSION_BUS_ADDRESS";
// No transport of libdbus's: connecting fails at once, and nothing is launched.
const char* const no_bus = "disabled:";

bool users_bus_socket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void keep_a_session_bus_from_launching() {
  if (std::getenv(bus_variable) || users_bus_socket()) return;
  setenv(bus_variable, no_bus, 0);
}

}  // namespace host
