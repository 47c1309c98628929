// A page has no GIF, PNG or video library: the recordings and the screenshots are not there.
#include "capture/output_file.h"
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

bool write_png(output_file& out, const uint8_t*, const uint32_t*, std::string& why) {
  out.discard();
  why = "a page cannot write pictures";
  return false;
}

}  // namespace host
