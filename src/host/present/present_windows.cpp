// SPDX-License-Identifier: MIT
// The terminal display is not offered on Windows: the show runs headless instead, as said.
#include "board/messages.h"
#include "present/presenter.h"

namespace host {

std::unique_ptr<presenter> make_terminal_presenter(terminal_kind, bool) {
  host_error("the terminal display is not offered on Windows, so the show runs headless");
  return make_headless_presenter();
}

}  // namespace host
