// A page writes no files of its own: the recording and the screenshots are not there.
#include "capture/recorder.h"

namespace host {

std::unique_ptr<frame_recorder> make_recorder(const std::string&, record_rate, std::string& why) {
  why = "a page cannot record";
  return nullptr;
}

bool write_png(const std::string&, const uint8_t*, const uint32_t*, std::string& why) {
  why = "a page cannot write pictures";
  return false;
}

}  // namespace host
