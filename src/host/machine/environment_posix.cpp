// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "machine/environment.h"

namespace host {

const char* environment_value(const char* name) { return std::getenv(name); }

}  // namespace host
