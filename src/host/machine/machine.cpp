// SPDX-License-Identifier: MIT
// The machine itself: which presenter, which outputs, the signals' way out and the start from the
// settings. It wires the rooms together at every start and answers the call hook
// (board/call_hook.h) that every room calls.
#include "machine/machine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "adapter/retrace.h"
#include "adapter/video_mode.h"
#include "board/call_hook.h"
#include "board/messages.h"
#include "board/own_console.h"
#include "board/resets.h"
#include "capture/recorder.h"
#include "dos/console_out.h"
#include "dos/keyboard.h"
#include "dos/machine_links.h"
#include "dos/mouse_device.h"
#include "dos/polling.h"
#include "dos/terminal.h"
#include "machine/environment.h"
#include "machine/power.h"
#include "machine/run_files.h"
#include "machine/scan_out.h"
#include "machine/signals.h"
#include "machine/standard_streams.h"
#include "present/presenter.h"
#include "refresh/rate.h"
#include "refresh/refresh.h"

namespace host {

namespace {

// What the rooms are wired to (below).
[[noreturn]] void dos_break();
[[noreturn]] void display_lost();
void check_not_an_output(int fd, const char* name);
void enter_mode_13h();
void leave_mode_13h();

// The program may name its window; the executable's name serves otherwise.
std::string window_title;

bool started = false;
bool tidied = false;
bool screen_lost = false;  // the display is gone: SDL must not be called again
settings current;
std::unique_ptr<presenter> screen;
std::unique_ptr<frame_recorder> recorder;
bool outputs_failed = false;  // one could not be written completely: the exit status says so
int exit_status = 0;          // as the program asked for it; main's return is 0

// The exit status of a run that would end with 0 but could not write an output completely.
constexpr int status_output_failed = 4;
std::string display_note;  // which display was chosen when none was asked for, and how to choose
std::string rate_note;     // the refresh kept, for the stats line

scan_out monitor;
int64_t next_frame = 0;  // the first retrace whose start has not been seen

// Every way out passes here once: normal end, exit status, signal, break.
void tidy_up() {
  if (tidied) return;
  tidied = true;
  if (in_mode_13h()) leave_mode_13h();
  terminal_restore();  // before the outputs, whose writes may wait on a pipe's reader
  bool written = !recorder || recorder->finish(next_frame);
  std::string recording;
  if (recorder)
    recording = "; frames left out of the recording " + std::to_string(recorder->frames_left_out());
  recorder.reset();
  const uint8_t* pixels;
  const uint32_t* colours;
  bool shown = monitor.last_frame(pixels, colours);
  written = outputs_finish(shown ? pixels : nullptr, colours) && written;
  outputs_failed = !written;
  if (current.stats) monitor.print_stats(rate_note, recording);
  if (!screen_lost) screen->outputs_written(!current.dump_path.empty());
  if (screen_lost) {
    (void)screen.release();  // closing would wait for a display that is gone; the process ends
  } else {
    screen.reset();
    window_shutdown();
  }
  terminal_restore();
  std::fflush(nullptr);
}

[[noreturn]] void die_of(int sig);

// The normal way out (main's return, exit): tidied up, and an output that failed makes a
// successful run's status 4.
void tidy_up_at_exit() {
  tidy_up();
  if (int sig = pending_signal()) die_of(sig);  // it came on the way out: it is the status
  if (outputs_failed && exit_status == 0) {
    hold_own_console();                // its note on the output is read before the console goes
    std::_Exit(status_output_failed);  // flushed already
  }
}

[[noreturn]] void fail_setting(const std::string& what) {
  host_error(what);
  exit_status = 2;
  std::exit(2);
}

// The next display for a show whose window cannot open, or where none can: the terminal on stdout
// if there is one.
std::unique_ptr<presenter> next_display(const std::string& what_failed) {
  bool terminal = stdout_is_terminal();
  display_note = what_failed + ", so the show " +
                 (terminal ? "is drawn in the terminal" : "runs headless") +
                 "; INTRO_DISPLAY=terminal draws it in a terminal (INTRO_TERMINAL=blocks, sixel or "
                 "kitty chooses how), INTRO_DISPLAY=window or headless chooses those";
  return terminal ? make_terminal_presenter(current) : make_headless_presenter();
}

std::unique_ptr<presenter> choose_presenter(const settings& s) {
  if (s.display == display_kind::headless) return make_headless_presenter();
  if (s.display == display_kind::terminal) return make_terminal_presenter(s);
  std::string why;
  if (!window_display_available(why)) {
    if (s.display == display_kind::window)
      fail_setting("INTRO_DISPLAY=window: no display can be opened (" + why + ")");
    // Where no window opens, the show goes to the terminal on stdout if there is one.
    return next_display("no display can be opened (" + why + ")");
  }
  window_links links;
  links.display_lost = display_lost;
  return make_window_presenter(s, window_title.empty() ? program_name() : window_title.c_str(),
                               links);
}

// What the rooms below need of one another, which they do not see.
void wire_the_rooms() {
  mode_listener modes;
  modes.entered_13h = enter_mode_13h;
  modes.left_13h = leave_mode_13h;
  vga_listen(modes);
  dos_links dos;
  dos.window_is_key_source = [] { return screen && screen->is_key_source(); };
  dos.pointer_set = [](uint16_t x, uint16_t y) { screen->move_pointer(x, y); };
  dos.opened_for_reading = check_not_an_output;
  dos.ctrl_break = dos_break;
  dos.console_broken = [] { die_of(signal_broken_pipe); };
  dos_connect(dos);
}

// INTRO_RATE=display: the adapter's refresh follows the display's, where there is one to follow
// at the pace of real time. Said on the stats line.
void start(const settings& s, bool from_environment, std::unique_ptr<presenter> given) {
  if (screen) screen->close();
  screen.reset();
  current = s;
  started = true;
  tidied = false;
  next_frame = 0;
  forget_signals();

  outputs_failed = false;
  if (auto e = outputs_open(current)) fail_setting(*e);
  recorder.reset();
  if (!current.record_path.empty()) {
    std::string why;
    recorder = make_recorder(current.record_path, current.rate, current.video, why);
    if (!recorder)
      fail_setting("INTRO_RECORD: cannot write " + printable(current.record_path) + ": " + why);
  }
  display_note.clear();
  if (given)
    screen = std::move(given);
  else
    screen = from_environment ? choose_presenter(current) : make_headless_presenter();
  monitor.start(*screen, !current.screenshot_path.empty());

  reset_parts({current, from_environment});
  rate_note =
      keep_rate(current.rate_kept, screen->follows_display_itself(), screen->display_refresh_ns());
  wire_the_rooms();
  if (from_environment) {
    install_signal_handlers();
    terminal_enter_raw();
    std::atexit(tidy_up_at_exit);
  }
}

}  // namespace

void ensure_started() {
  if (started) return;
  fill_standard_descriptors();
  ignore_file_size_limit();
  settings s;
  if (auto e = parse_settings(environment_value, s)) fail_setting(*e);
  start(s, true, nullptr);
}

void power_on(const settings& s) { start(s, false, nullptr); }
void power_on(const settings& s, std::unique_ptr<presenter> screen) {
  start(s, false, std::move(screen));
}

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
  mouse_deliver_script(frame);
  if (!in_mode_13h()) return;
  monitor.present(frame, recorder.get());
  screen->pump();
}

namespace {

// Every death by a signal ends here: tidied up, then killed by it, as the shell expects.
[[noreturn]] void die_of(int sig) {
  tidy_up();
  raise_default(sig);
  std::_Exit(128 + sig);
}

}  // namespace

void check_signals() {
  if (take_continued()) {  // back from a stop: the terminal as the show had it, drawn afresh
    terminal_resume();
    if (screen) screen->repaint();
  }
  if (int sig = pending_signal()) die_of(sig);
}

namespace {

[[noreturn]] void dos_break() {
  // Tidy first, so that the echo lands on the terminal's own screen, as DOS's would.
  tidy_up();
  // On a terminal the echo has a line of its own: the cursor is back where the greeting left it,
  // which a resize may have moved into the middle of its text.
  std::string_view echo = stdout_is_terminal() ? "\n^C\n" : "^C\n";
  if (console_out_write(echo.data(), echo.size()) < 0) {
    // the break goes on without its echo
  }
  die_of(signal_interrupt);
}

[[noreturn]] void display_lost() {
  screen_lost = true;
  host_error("the window's display went away");
  die_of(signal_hang_up);
}

void check_not_an_output(int fd, const char* name) {
  const char* var = output_read_back(fd);
  if (!var) return;
  recorder.reset();  // nothing is put under any output's name
  outputs_abandon();
  fail_setting(std::string(var) + " names " + printable(name) +
               ", a file the program reads: an output must not replace it");
}

void say_display_note() {
  // On a line of its own: the program's last text (a prompt, say) may not have ended its line.
  if (!display_note.empty() && stderr_is_terminal()) std::fputc('\n', stderr);
  if (!display_note.empty()) host_error(display_note);
  display_note.clear();
}

// A window the display cannot show (a colour depth SDL has no pixel format for, no GLX): where
// the window was asked for, the end with status 2, as for no display at all; else the next
// display, as if no window had opened, said on stderr.
void enter_mode_13h() {
  monitor.mode_entered();
  say_display_note();
  std::string why;
  if (screen->open(why)) return;
  if (current.display == display_kind::window)
    fail_setting("INTRO_DISPLAY=window: the window cannot open (" + why + ")");
  screen->close();
  screen = next_display("the window cannot open (" + why + ")");
  monitor.switch_to(*screen);
  rate_note =
      keep_rate(current.rate_kept, screen->follows_display_itself(), screen->display_refresh_ns());
  say_display_note();
  screen->open(why);
}

void leave_mode_13h() {
  outputs_take_dump();
  if (!screen_lost) screen->close();
}

}  // namespace

void dos_exit(int status) {
  // Before the first host call there is nothing to tidy, and no presenter is started for it.
  if (!started) std::fflush(nullptr);
  exit_status = status;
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

void machine_nap_until(dots t) {
  clock_nap_until(t);
  check_signals();
  frame_tick(clock_now());
}

int64_t frames_presented() { return monitor.presented(); }

}  // namespace host
