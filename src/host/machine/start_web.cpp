// SPDX-License-Identifier: MIT
// The start and the end of a program in a page. Its main returns into the page (start_web.js)
// only after the program's last wait; the page then ends it here, as DOS function 4Ch ends it.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include "host/program.h"

namespace {

// Emscripten starts a process with the file mode mask 0777, so that a file the program creates
// could not be opened again; a page's process gets the usual one.
constexpr mode_t usual_umask = 022;
const bool umask_set = (umask(usual_umask), true);

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_web_end(int status) { host::dos_exit(status); }
