// SPDX-License-Identifier: MIT
// Windows' GIF writer is our own: the cross compiler has no giflib.
#include "capture/gif_writer.h"

namespace host {

std::unique_ptr<gif_writer> make_gif_writer(FILE* to, int& write_errno) {
  return make_lzw_gif_writer(to, write_errno);
}

}  // namespace host
