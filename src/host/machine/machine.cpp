#include "machine/machine.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adapter/dac.h"
#include "dos/keyboard.h"
#include "host/mouse.h"
#include "machine/parts.h"
#include "machine/power.h"
#include "present/presenter.h"
#include "capture/recorder.h"
#include "adapter/retrace.h"
#include "host/runtime.h"
#include "dos/terminal.h"
#include "host/vga.h"

namespace host {

namespace {

// The program may name its window; the executable's name serves otherwise.
std::string window_title;

bool started = false;
bool tidied = false;
bool screen_lost = false;  // the display is gone: SDL must not be called again
settings current;
std::unique_ptr<presenter> screen;
std::unique_ptr<frame_recorder> recorder;
int dump_fd = -1;

// The frame last presented, for screenshots.
uint8_t last_pixels[visible_bytes];
uint32_t last_colours[256];

int64_t next_frame = 0;  // the first retrace whose start has not been seen
int64_t presented = 0;
int64_t first_present_ns = 0, last_present_ns = 0, worst_interval_ns = 0;

volatile sig_atomic_t pending_signal = 0;

const char* program_name() { return program_invocation_short_name; }

void on_signal(int sig) {
  pending_signal = sig;
  terminal_restore();  // at once, in case the program never makes another host call
}

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a sleep or read ends so the signal is seen at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void write_dump() {
  if (dump_fd < 0) return;
  uint8_t dac_bytes[768];
  const dac_entry* e = dac_entries();
  for (int i = 0; i < 256; ++i) {
    dac_bytes[3 * i] = e[i].red;
    dac_bytes[3 * i + 1] = e[i].green;
    dac_bytes[3 * i + 2] = e[i].blue;
  }
  if (ftruncate(dump_fd, 0) != 0 ||
      pwrite(dump_fd, video_window, video_window_size, 0) != ssize_t(video_window_size) ||
      pwrite(dump_fd, dac_bytes, sizeof dac_bytes, video_window_size) != ssize_t(sizeof dac_bytes))
    host_error("INTRO_DUMP: cannot write " + current.dump_path + ": " + std::strerror(errno));
}

void print_stats() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
               double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  double span = double(last_present_ns - first_present_ns) / 1e9;
  double rate = presented > 2 && span > 0 ? double(presented - 2) / span : 0.0;
  // At the virtual clock the rate is how fast the machine ran the show, not a refresh.
  const char* rate_format = clock_is_virtual() ? "%.1f frames a second of real time" : "refresh %.3f Hz";
  char rate_text[64];
  std::snprintf(rate_text, sizeof rate_text, rate_format, rate);
  std::fprintf(stderr, "%s: frames presented %lld, %s, worst interval %.2f ms, cpu %.3f s\n",
               program_name(), static_cast<long long>(presented), rate_text,
               double(worst_interval_ns) / 1e6, cpu);
}

// Every way out passes here once: normal end, exit status, signal, break.
void tidy_up() {
  if (tidied) return;
  tidied = true;
  if (in_mode_13h()) leave_mode_13h();
  if (recorder) recorder->finish(next_frame);
  recorder.reset();
  if (!current.screenshot_path.empty() && presented > 0) {
    std::string why;
    if (!write_png(current.screenshot_path, last_pixels, last_colours, why))
      host_error("INTRO_SCREENSHOT: cannot write " + current.screenshot_path + ": " + why);
  }
  if (current.stats) print_stats();
  if (screen_lost) {
    (void)screen.release();  // closing would wait for a display that is gone; the process ends
  } else {
    screen.reset();
    window_shutdown();
  }
  terminal_restore();
  if (dump_fd >= 0) close(dump_fd);
  dump_fd = -1;
  std::fflush(nullptr);
}

void present_frame(int64_t retrace) {
  dac_colours(last_colours);
  std::memcpy(last_pixels, video_window, visible_bytes);
  screen->present(video_window, last_colours);
  if (recorder) recorder->frame(retrace, video_window, dac_entries());
  int64_t now = real_ns();
  if (presented > 0 && now - last_present_ns > worst_interval_ns)
    worst_interval_ns = now - last_present_ns;
  // The rate is measured from the second frame: the first waits for the window to appear.
  if (presented == 1) first_present_ns = now;
  last_present_ns = now;
  ++presented;
}

[[noreturn]] void fail_setting(const std::string& what) {
  host_error(what);
  std::exit(2);
}

std::unique_ptr<presenter> choose_presenter(const settings& s) {
  if (s.display == display_kind::headless) return make_headless_presenter();
  if (s.display == display_kind::terminal) return make_terminal_presenter();
  std::string why;
  if (!window_display_available(why)) {
    if (s.display == display_kind::window)
      fail_setting("INTRO_DISPLAY=window: no display can be opened (" + why + ")");
    host_error("no display can be opened (" + why +
               "), so the show runs headless; set INTRO_DISPLAY to window, headless or terminal to choose");
    return make_headless_presenter();
  }
  return make_window_presenter(s.scale, window_title.empty() ? program_name() : window_title.c_str());
}

void start(const settings& s, bool from_environment) {
  if (screen) screen->close();
  screen.reset();
  if (dump_fd >= 0) close(dump_fd);
  dump_fd = -1;
  current = s;
  started = true;
  tidied = false;
  next_frame = 0;
  presented = 0;
  first_present_ns = last_present_ns = worst_interval_ns = 0;
  pending_signal = 0;

  if (!current.dump_path.empty()) {
    dump_fd = open(current.dump_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (dump_fd < 0)
      fail_setting("INTRO_DUMP: cannot write " + current.dump_path + ": " + std::strerror(errno));
  }
  recorder.reset();
  if (!current.record_path.empty()) {
    std::string why;
    recorder = make_recorder(current.record_path, current.rate, why);
    if (!recorder) fail_setting("INTRO_RECORD: cannot write " + current.record_path + ": " + why);
  }
  screen = from_environment ? choose_presenter(current) : make_headless_presenter();

  reset_parts({current, from_environment});
  if (from_environment) {
    install_signal_handlers();
    terminal_enter_raw();
    std::atexit(tidy_up);
  }
}

const char* lookup_env(const char* name) { return std::getenv(name); }

// A descriptor of 0, 1 and 2 left closed by the caller would be taken by the next file opened (the
// dump, the GIF, the X connection), and the console would write into that: /dev/null takes it.
void fill_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = open("/dev/null", O_RDWR);  // the lowest free descriptor: this one
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace

void host_error(const std::string& what) { std::fprintf(stderr, "%s: %s\n", program_name(), what.c_str()); }

void ensure_started() {
  if (started) return;
  fill_standard_descriptors();
  settings s;
  if (auto e = parse_settings(lookup_env, s)) fail_setting(*e);
  start(s, true);
}

void power_on(const settings& s) { start(s, false); }

void host_call() {
  if (!started) ensure_started();
  end_status_polling();
  end_time_polling();
  end_key_polling();
  check_signals();
  frame_tick(clock_now());
}

void frame_tick(dots t) {
  if (t < refresh_start(next_frame)) return;
  int64_t frame = refresh_index(t);
  next_frame = frame + 1;
  keyboard_deliver_script(frame);
  if (!in_mode_13h()) return;
  present_frame(frame);
  screen->pump();
}

namespace {

// Every death by a signal ends here: tidied up, then killed by it, as the shell expects.
[[noreturn]] void die_of(int sig) {
  tidy_up();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

}  // namespace

void check_signals() {
  if (int sig = pending_signal) die_of(sig);
}

void dos_break() {
  // Tidy first, so that the echo lands on the terminal's own screen, as DOS's would.
  tidy_up();
  static const char echo[] = "^C\n";
  if (write(STDOUT_FILENO, echo, sizeof echo - 1) < 0) {
    // the break goes on without its echo
  }
  die_of(SIGINT);
}

void display_lost() {
  screen_lost = true;
  host_error("the window's display went away");
  die_of(SIGHUP);
}

void leave_mode_13h() {
  write_dump();
  if (!screen_lost) screen->close();
}

void dos_exit(int status) {
  // Before the first host call there is nothing to tidy, and no presenter is started for it.
  if (!started) std::fflush(nullptr);
  std::exit(status);
}

void set_window_title(const char* title) { window_title = title ? title : ""; }

void machine_wait_until(dots t, int fd) {
  if (fd >= 0)
    clock_wait_until_readable(fd, t);
  else
    clock_wait_until(t);
  check_signals();
  frame_tick(clock_now());
}

const settings& machine_settings() { return current; }

bool last_presented_frame(const uint8_t*& pixels, const uint32_t*& colours) {
  pixels = last_pixels;
  colours = last_colours;
  return presented > 0;
}
presenter& machine_presenter() { return *screen; }
int64_t frames_presented() { return presented; }

void dac_colours(uint32_t out[256]) {
  const dac_entry* e = dac_entries();
  for (int i = 0; i < 256; ++i)
    out[i] = 0xFF000000u | uint32_t(dac_to_8_bits(e[i].red)) << 16 |
             uint32_t(dac_to_8_bits(e[i].green)) << 8 | dac_to_8_bits(e[i].blue);
}

}  // namespace host
