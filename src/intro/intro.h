#pragma once

// The intro toolkit: mode 13h drawing, palette, text, stars and effects, in DOS terms. Programs
// include this header alone; the DOS console (host/console.h) comes with it.
#include "host/console.h"
#include "effects.h"
#include "font.h"
#include "mouse.h"
#include "palette.h"
#include "parts.h"
#include "picture.h"
#include "screen.h"
#include "seconds.h"
#include "stars.h"
#include "text.h"
