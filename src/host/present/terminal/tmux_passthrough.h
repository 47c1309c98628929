// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <vector>

namespace host {

// tmux hands on to the terminal outside it, unread, only what comes in its own string,
// "ESC P tmux; ... ESC \" with every ESC inside doubled, and only with allow-passthrough on.
// Rewrites out[from, end) so: a string each up to and with every string terminator (ESC \), so
// that no one string grows past a kitty chunk or the image it holds.
void wrap_for_tmux(std::vector<char>& out, size_t from);

}  // namespace host
