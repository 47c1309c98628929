#pragma once

// The intro toolkit: mode 13h drawing, palette, text, stars and effects, in DOS terms. Programs
// include this header alone; the DOS console (host/console.h) comes with it.
#include "host/console.h"
#include "intro/effects.h"
#include "intro/font.h"
#include "intro/mouse.h"
#include "intro/palette.h"
#include "intro/parts.h"
#include "intro/picture.h"
#include "intro/screen.h"
#include "intro/seconds.h"
#include "intro/stars.h"
#include "intro/text.h"
