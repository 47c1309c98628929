#pragma once

// The intro toolkit: mode 13h drawing, palette, text, stars and effects, in DOS terms. Programs
// include this header alone; the DOS console (host/console.h) comes with it.
#include "host/console.h"
#include "screen.h"
