// SPDX-License-Identifier: MIT
// A page has no PNG library: the screenshots are not there.
#include "outputs/output_file.h"
#include "picture/png_writer.h"

namespace host {

bool write_png(const std::string&, const uint8_t*, const uint32_t*, std::string& why) {
  why = "a page cannot write pictures";
  return false;
}

bool write_png(output_file& out, const uint8_t*, const uint32_t*, std::string& why) {
  out.discard();
  why = "a page cannot write pictures";
  return false;
}

bool write_png_picture(const std::string&, const uint32_t*, int, int, std::string& why) {
  why = "a page cannot write pictures";
  return false;
}

}  // namespace host
