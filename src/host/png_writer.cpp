/*
 * Refuses every screenshot: the arguments are ignored and `why` is set.
 */
#include "host/recorder.h"

namespace host {

bool write_png(const std::string&, const uint8_t*, const uint32_t*, std::string& why) {
  why = "screenshots are not built yet";
  return false;
}

}  // namespace host
