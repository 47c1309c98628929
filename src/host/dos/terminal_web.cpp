// In a page the keyboard is the page's: keys typed while it has the focus go into the BIOS
// keyboard buffer as DOS gives them (an ASCII code, or 0 and the scan code of an extended key).
// There is no standard input and no terminal to set up or restore. Alt+Enter is the page's own
// key: full screen on and off.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

#include "dos/bios_keys.h"
#include "dos/cp437.h"
#include "dos/keyboard.h"
#include "dos/terminal.h"
#include "board/clock_web.h"
#include "board/parts.h"

namespace host {
namespace {

EM_JS(void, page_toggle_fullscreen, (), { Module.quorvelPage.toggleFullscreen(); });

struct page_key {
  const char* name;  // KeyboardEvent.key
  bios_key key;
};

constexpr page_key page_keys[] = {
    {"Enter", key_enter},
    {"Escape", key_esc},
    {"Backspace", key_backspace},
    {"Tab", key_tab},
    {"ArrowUp", key_up},
    {"ArrowDown", key_down},
    {"ArrowLeft", key_left},
    {"ArrowRight", key_right},
    {"Home", key_home},
    {"End", key_end},
    {"PageUp", key_page_up},
    {"PageDown", key_page_down},
    {"Insert", key_insert},
    {"Delete", key_delete},
    {"F1", key_f1},
    {"F2", key_f2},
    {"F3", key_f3},
    {"F4", key_f4},
    {"F5", key_f5},
    {"F6", key_f6},
    {"F7", key_f7},
    {"F8", key_f8},
    {"F9", key_f9},
    {"F10", key_f10},
    {"F11", key_f11},
    {"F12", key_f12},
};

bool letter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

// The BIOS key for a key going down, or false for keys the program never sees (Shift alone...).
bool bios_key_of(const EmscriptenKeyboardEvent& e, bios_key& out) {
  std::string_view key = e.key;
  if (e.ctrlKey && letter(key)) {
    out = {uint8_t((key[0] | 0x20) - 'a' + 1), 0};
    return true;
  }
  if (e.altKey && letter(key)) {
    out = {0, alt_letter_scan(key[0])};
    return true;
  }
  if (key == "Tab" && e.shiftKey) {
    out = key_back_tab;
    return true;
  }
  uint8_t modifiers = uint8_t((e.shiftKey ? modifier_shift : 0) | (e.ctrlKey ? modifier_ctrl : 0) |
                              (e.altKey ? modifier_alt : 0));
  for (const page_key& k : page_keys)
    if (key == k.name) {
      out = with_modifiers(k.key, modifiers);  // keys without an ASCII code take them in
      return true;
    }
  if (e.ctrlKey || e.altKey) return false;
  uint8_t c = cp437_from_utf8(key);
  if (c == 0) return false;
  out = {c, 0};
  return true;
}

EM_BOOL key_went_down(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->metaKey) return false;  // the browser's and the system's keys
  if (e->altKey && std::strcmp(e->key, "Enter") == 0) {
    page_toggle_fullscreen();
    return true;
  }
  bios_key k;
  if (!bios_key_of(*e, k)) return false;
  keyboard_type(k);  // into a full buffer the key is lost, as the BIOS loses it
  return true;
}

bool listening = false;

}  // namespace

void terminal_reset(const power_up& p) {
  // Scripted keys are the only ones: the page's keys then go to the browser.
  if (!p.program || p.config.keys_scripted || listening) return;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false, key_went_down);
  listening = true;
}

void terminal_enter_raw() {}
void terminal_restore() {}
void terminal_restore_modes() {}
void terminal_suspend() {}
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
