// SPDX-License-Identifier: MIT
#include "dos/machine_links.h"

namespace host {
namespace {
// Holds the one shared set of links, replaced whole by each dos_connect.
dos_links linked;
}

void dos_connect(const dos_links& links) { linked = links; }
const dos_links& dos_linked() { return linked; }

}  // namespace host
