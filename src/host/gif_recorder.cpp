/*
 * Refuses every recording request, returning null with the reason in why.
 */
#include "host/recorder.h"

namespace host {

std::unique_ptr<frame_recorder> make_gif_recorder(const std::string&, std::string& why) {
  why = "recording is not built yet";
  return nullptr;
}

}  // namespace host
