// SPDX-License-Identifier: MIT
#pragma once

// Windows has no signal that ends a sleep: a console control handler, which Windows runs on a
// thread of its own, calls this instead. The clock's sleeps return at once from then on.
namespace host {

void wake_sleeper();

}  // namespace host
