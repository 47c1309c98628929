#include "machine/clock_web.h"

#include <emscripten/emscripten.h>
#include <sys/resource.h>

#include "machine/clock.h"

namespace host {
namespace {

// The browser's timers fire a little late and no finer than a millisecond: the last stretch of a
// wait is spun out, so that frames keep the adapter's pace.
constexpr int64_t spin_ns = 1'000'000;

// At the virtual clock the browser gets a turn after this long of running.
constexpr int64_t turn_after_ns = 12'000'000;

int64_t last_turn_ns = 0;

// The time handed to the browser, and when the page's program began.
int64_t slept_ns = 0;
const int64_t begun_ns = real_ns();

void sleep_ms(unsigned ms) {
  int64_t before = real_ns();
  emscripten_sleep(ms);
  slept_ns += real_ns() - before;
}

// A turn of the browser's event loop without a timer's delay (a timer chain is held to 4 ms).
EM_ASYNC_JS(void, browser_turn, (), {
  if (!Module.quorvelTurn) {
    var channel = new MessageChannel();
    Module.quorvelTurn = {channel : channel, resume : null};
    channel.port1.onmessage = function() {
      var resume = Module.quorvelTurn.resume;
      Module.quorvelTurn.resume = null;
      resume();
    };
  }
  await new Promise(function(resolve) {
    Module.quorvelTurn.resume = resolve;
    Module.quorvelTurn.channel.port2.postMessage(0);
  });
});

}  // namespace

void page_sleep_until(int64_t ns) {
  int64_t wait = ns - real_ns();
  if (wait > spin_ns) sleep_ms(unsigned((wait - spin_ns) / 1'000'000));
  while (real_ns() < ns) {
  }
  last_turn_ns = real_ns();
}

void page_yield_now_and_then() {
  int64_t now = real_ns();
  if (now - last_turn_ns < turn_after_ns) return;
  browser_turn();
  last_turn_ns = real_ns();
  slept_ns += last_turn_ns - now;
}

}  // namespace host

// A page's process has no times of its own: its CPU time is the time it did not give the
// browser, all of it counted as user time.
extern "C" int getrusage(int, struct rusage* usage) {
  *usage = {};
  int64_t busy = host::real_ns() - host::begun_ns - host::slept_ns;
  usage->ru_utime.tv_sec = time_t(busy / 1'000'000'000);
  usage->ru_utime.tv_usec = suseconds_t(busy % 1'000'000'000 / 1000);
  return 0;
}
