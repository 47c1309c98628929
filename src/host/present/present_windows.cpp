// SPDX-License-Identifier: MIT
#include "present/presenter.h"

namespace host {

std::unique_ptr<presenter> make_terminal_presenter(terminal_kind, bool) {
  return make_headless_presenter();
}

}  // namespace host
namespace host {
std::unique_ptr<presenter> make_window_presenter(const settings&, const char*, const window_links&) {
  return make_headless_presenter();
}
bool window_display_available(std::string& why) {
  why = "todo";
  return false;
}
void window_shutdown() {}
}  // namespace host
