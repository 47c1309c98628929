#include "host/power.h"

// The window bears the intro's name rather than the executable's.
namespace {
const bool named = (host::window_title = "quorvel", true);
}
