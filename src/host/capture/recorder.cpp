/*
 * Hands every path to the GIF recorder, whatever its extension, without a queue.
 */
#include "capture/recorder.h"

namespace host {

std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              std::string& why) {
  return make_gif_recorder(path, why, rate);
}

}  // namespace host
