// SPDX-License-Identifier: MIT
#include "present/presenter.h"

namespace host {
namespace {

// The machine without a monitor: frames are counted by the machine and go nowhere.
class headless_presenter final : public presenter {
 public:
  bool open(std::string&) override { return true; }
  void present(const uint8_t*, const uint32_t*) override {}
  void pump() override {}
  void close() override {}
  bool is_key_source() const override { return false; }
  bool shows_frames() const override { return false; }
  std::string description() const override { return "headless"; }
};

}  // namespace

std::unique_ptr<presenter> make_headless_presenter() {
  return std::make_unique<headless_presenter>();
}

}  // namespace host
