// The end of a program in a page. Its main returns into the page (start_web.js) only after the
// program's last wait; the page then ends it here, as DOS function 4Ch ends it.
#include <emscripten/emscripten.h>

#include "host/program.h"

extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_web_end(int status) { host::dos_exit(status); }
