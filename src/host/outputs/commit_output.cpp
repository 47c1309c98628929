// SPDX-License-Identifier: MIT
// An output put under its name, or the reason it could not be, said as the host says it (kept
// apart from output_file_*.cpp, which the tools compile in without the rest of the host).
#include "board/messages.h"
#include "outputs/output_file.h"

namespace host {

bool commit_output(output_file& out, const char* var) {
  std::string why;
  if (out.commit(why)) return true;
  host_error(std::string(var) + ": cannot write " + printable(out.path()) + ": " + why);
  return false;
}

}  // namespace host
