// SPDX-License-Identifier: MIT
// The screen-part files' functions under their first header name, for programs that include it.
#pragma once
#include "intro/screen_parts.h"
