// SPDX-License-Identifier: MIT
// In a page the keyboard is the screen's: keys typed while the screen has the focus go into the
// BIOS keyboard buffer as DOS gives them (an ASCII code, or 0 and the scan code of an extended
// key); on the page's other controls they stay the browser's. There is no standard input and no
// terminal to set up or restore. Alt+Enter and Shift+Tab are the page's own keys (canvas_web.js),
// and the browser keeps its own (page_keys.h).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "board/clock_web.h"
#include "board/resets.h"
#include "dos/keyboard.h"
#include "dos/page_keys.h"
#include "dos/terminal.h"

namespace host {
namespace {

EM_BOOL key_went_down(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->metaKey) return false;  // the browser's and the system's keys
  page_key k = page_key_down(e->key, e->shiftKey, e->ctrlKey, e->altKey);
  if (k.action != page_key_action::type) return false;  // the browser's, or the page's own
  keyboard_type(k.key);  // into a full buffer the key is lost, as the BIOS loses it
  page_wake();
  return true;
}

bool listening = false;
constexpr const char* page_screen = "#screen";

}  // namespace

void terminal_reset(const power_up& p) {
  // Scripted keys are the only ones: the page's keys then go to the browser.
  if (!p.program || p.config.keys_scripted || listening) return;
  emscripten_set_keydown_callback(page_screen, nullptr, false, key_went_down);
  listening = true;
}

void terminal_enter_raw() {}
void terminal_restore() {}
void terminal_restore_modes() {}
void terminal_suspend() {}
void terminal_give_up_writes() {}
void terminal_resume() {}
void terminal_screen_enter() {}
void terminal_screen_leave() {}
bool terminal_screen_up() { return false; }
// The page's keys arrive while the browser has its turn: a program that only tests for keys, in
// a loop that never waits, still leaves it one now and then.
void stdin_pull_keys() { page_yield_if_starved(); }
bool stdin_open() { return false; }
bool stdin_holding(dots&) { return false; }
void terminal_mouse_area(int, int, int, int) {}
bool terminal_answers_on_stdin() { return false; }
std::vector<terminal_event> terminal_ask(const char*, size_t, char, int64_t) { return {}; }

}  // namespace host

// Called by the page for a key of its own: a tap on the screen (Enter) or a button of its key row.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_web_type(int ascii, int scan) {
  host::keyboard_press({uint8_t(ascii), uint8_t(scan)});
  host::page_wake();
}
