// SPDX-License-Identifier: MIT
#include "board/own_console.h"

namespace host {

void hold_own_console() {}

}  // namespace host
