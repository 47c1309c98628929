// SPDX-License-Identifier: MIT
// The show drawn into the terminal on stdout, for machines without a display. Where the terminal
// answers that it draws pixels (kitty graphics, or sixel in its device attributes), the exact
// frame goes out as an image scaled 4:3; elsewhere as cells of quadrant block glyphs in the colours
// the terminal passes (block_mapper.h, terminal_colours.h), the largest 4:3 picture the terminal
// holds, centred, of which only the cells that changed are sent. This is the terminal's output
// side; its input side (raw mode, keys and mouse reports on stdin) is the DOS keyboard's, in
// dos/terminal.h, as a PC's keyboard and screen are two devices.
//
// The mapper is our own, so that a whole frame is mapped in a small part of a refresh (14.3 ms);
// docs/figures.md has its figures beside a library's that redraws its whole canvas each call.
//
// The terminal is never waited for (terminal_writer.h): while a frame is still going out the
// frames that fall due are dropped, and the next one sent is the newest. At the virtual clock,
// where waiting costs the program no time, each frame waits for the one before.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "board/settings.h"
#include "dos/machine_links.h"
#include "dos/mouse_device.h"
#include "dos/terminal.h"
#include "host/vga.h"
#include "picture/fit.h"
#include "present/presenter.h"
#include "present/terminal/block_mapper.h"
#include "present/terminal/decimal.h"
#include "present/terminal/graphics_encoders.h"
#include "present/terminal/terminal_colours.h"
#include "present/terminal/terminal_out.h"
#include "present/terminal/terminal_writer.h"
#include "present/terminal/tmux_passthrough.h"

namespace host {
namespace {

// When stdout is no terminal (or one that does not know its size) and COLUMNS / LINES say nothing.
constexpr int default_columns = 80, default_rows = 24;
constexpr int largest_side = 9999;

// Past the frame's width in cells (two quadrants a cell) a bigger picture shows nothing more.
constexpr int widest_picture = screen_width;

// A sixel image at most three times the frame across (960 x 720), whatever the terminal says.
constexpr int most_sixel_scale = 3;

// The most one frame sends. Changed cells that do not fit keep their old state and go out with the
// next frame.
constexpr size_t frame_bytes = 1 << 20;
// A cell at its longest: a cursor move, both colours in one code, the glyph.
constexpr size_t cell_bytes = 64;

// The glyph of each set of ink quadrants (bit 0 upper left, 1 upper right, 2 lower left, 3 lower
// right), in UTF-8.
constexpr const char* glyphs[16] = {" ",
                                    "\xE2\x96\x98",
                                    "\xE2\x96\x9D",
                                    "\xE2\x96\x80",
                                    "\xE2\x96\x96",
                                    "\xE2\x96\x8C",
                                    "\xE2\x96\x9E",
                                    "\xE2\x96\x9B",
                                    "\xE2\x96\x97",
                                    "\xE2\x96\x9A",
                                    "\xE2\x96\x90",
                                    "\xE2\x96\x9C",
                                    "\xE2\x96\x84",
                                    "\xE2\x96\x99",
                                    "\xE2\x96\x9F",
                                    "\xE2\x96\x88"};
constexpr char clear_screen[] = "\033[0m\033[2J";
// The Linux console has no alternate screen: at the end its screen is cleared, the cursor home, as
// a PC's return to text mode clears it, before the farewell.
constexpr char clear_console[] = "\033[0m\033[2J\033[H";

constexpr uint32_t unknown = 0;  // no 0xFFRRGGBB colour is 0
constexpr uint32_t cursor_colour = 0xFFFFFFFFu;

// Asked once as the display opens: kitty graphics (a 1-pixel query image, answered by kittys
// only), the cell size and the text area in pixels (which xterm answers only with its window
// operations allowed), the graphics area in pixels (xterm's answer by default), and the device
// attributes, which every terminal answers, last.
constexpr char graphics_query[] =
    "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[16t\033[14t\033[?2;1;0S\033[c";
// Inside screen the kitty query is not sent: an APC is a window title there.
constexpr char multiplexed_query[] = "\033[16t\033[14t\033[c";

enum class multiplexer { none, tmux, screen };

// Whether the terminal is tmux's, which passes graphics on only in its own strings, or screen's,
// which passes none (tmux's own TERM is a screen's unless TMUX says otherwise).
multiplexer multiplexer_here() {
  const char* term = std::getenv("TERM");
  if (std::getenv("TMUX") != nullptr || (term && std::strncmp(term, "tmux", 4) == 0))
    return multiplexer::tmux;
  if (std::getenv("STY") != nullptr || (term && std::strncmp(term, "screen", 6) == 0))
    return multiplexer::screen;
  return multiplexer::none;
}

// The Linux console: no alternate screen, no graphics, and fonts with the half blocks but not the
// quadrants.
bool linux_console_here() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "linux") == 0;
}

colour_depth colour_depth_here(terminal_colours asked) {
  return colour_depth_for(asked, std::getenv("TERM"), std::getenv("STY"), std::getenv("TMUX"),
                          std::getenv("TERM_PROGRAM"));
}
constexpr int64_t query_timeout_ns = 500'000'000;
// At the virtual clock: how long a frame may take to go out before the next is dropped after all
// (a terminal that reads nothing for this long is not coming back soon).
constexpr int64_t virtual_wait_ns = 10'000'000'000;
// How long the display waits for the terminal as it closes, for the last frame.
constexpr int64_t close_wait_ns = 250'000'000;
constexpr char attribute_sixel[] = "4";
// Assumed when the terminal does not say.
constexpr int default_cell_width = 10, default_cell_height = 20;

int size_from_env(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr) return otherwise;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && v > 0 && v <= largest_side ? int(v) : otherwise;
}

// The parts of a reply between its semicolons: "62;4;22" is "62", "4", "22".
std::vector<std::string> split_on_semicolons(const std::string& text) {
  std::vector<std::string> v(1);
  for (char c : text) {
    if (c == ';')
      v.emplace_back();
    else
      v.back() += c;
  }
  return v;
}

class terminal_presenter final : public presenter {
 public:
  explicit terminal_presenter(const settings& s)
      : asked_for_(s.terminal),
        console_(linux_console_here()),
        depth_(colour_depth_here(s.colours)),
        colour_table_(depth_),
        stats_(s.stats) {}
  ~terminal_presenter() override { close(); }

  bool open(std::string&) override {
    if (open_) return true;
    int columns, rows;
    is_tty_ = stdout_terminal_size(columns, rows);
    env_columns_ = size_from_env("COLUMNS", default_columns);
    env_rows_ = size_from_env("LINES", default_rows);
    // Asked on the show's screen, which is cleared once the answers are in: a terminal that does
    // not know a query may show it, and shows it there, not on the user's screen. Inside tmux the
    // terminal outside is asked before the pane's screen changes, as tmux 3.3 passed kitty's
    // answers back only then; the pane is tmux's drawing, whatever the terminal outside shows.
    if (!asked_ && multiplexer_here() == multiplexer::tmux) ask_terminal();
    terminal_screen_enter();
    bool queried = !asked_ && ask_terminal();
    writer_.open();
    writer_.write_only_while(terminal_screen_up);
    open_ = true;
    cleared_ = !queried;
    columns_ = rows_ = 0;  // laid out by the first frame
    return true;
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    // Not once a signal handler has put the normal screen back: the frame would land there.
    if (!open_ || !terminal_screen_up()) return;
    if (writer_.gone()) return end_unseen();
    ++due_;
    // At the virtual clock the program's time stands still while the terminal is waited for, so
    // every frame is sent and a run sends the same bytes every time.
    if (clock_is_virtual()) writer_.finish(virtual_wait_ns);
    given_pixels_ = pixels;
    given_colours_ = colours;
    behind_ = writer_.busy() && !writer_.flush();
    if (behind_) return;  // dropped: the terminal is still busy
    draw_frame(pixels, colours);
    if (writer_.broken()) end_unseen();
  }

  // The show's terminal or pipe went away: the program ends as when the console's pipe does,
  // not showing on for nobody.
  void end_unseen() {
    if (dos_linked().console_broken) dos_linked().console_broken();
  }

  void draw_frame(const uint8_t* pixels, const uint32_t* colours) {
    std::vector<char>& out = writer_.next();
    out.clear();
    out_ = &out;
    int columns, rows;
    terminal_size(columns, rows);
    if (columns != columns_ || rows != rows_) layout(columns, rows);
    if (drawing_ == terminal_kind::blocks)
      draw_cells(pixels, colours, out);
    else
      draw_image(pixels, colours, out);
    writer_.send();
  }

  void pump() override {
    if (open_ && writer_.busy() && !writer_.flush() && writer_.broken()) end_unseen();
  }

  void close() override {
    if (!open_) return;
    open_ = false;
    // A frame was dropped last: the picture as it is now goes out, if the terminal takes it in a
    // short while (the machine's video window and palette stay where they were given).
    if (behind_ && terminal_screen_up() && writer_.finish(close_wait_ns))
      draw_frame(given_pixels_, given_colours_);
    const int64_t frames = writer_.frames_sent();  // the kitty image's removal is none
    if (drawing_ == terminal_kind::kitty && terminal_screen_up() && writer_.finish(close_wait_ns)) {
      std::vector<char>& out = writer_.next();
      append_kitty_delete(out);
      if (through_tmux_) wrap_for_tmux(out, 0);
      writer_.send();
    }
    if (console_ && terminal_screen_up() && writer_.finish(close_wait_ns)) {
      std::vector<char>& out = writer_.next();
      out.assign(clear_console, clear_console + sizeof clear_console - 1);
      writer_.send();
    }
    // A signal may have put the normal screen back while a frame was going out: the writer then
    // leaves the rest unsent, as it would draw on the shell's screen.
    writer_.close(close_wait_ns);
    terminal_mouse_area(0, 0, 0, 0);
    terminal_screen_leave();
    if (stats_)
      host_error("terminal display (" + std::string(drawing_name()) + "): frames sent " +
                 std::to_string(frames) + " of " + std::to_string(due_) + ", " +
                 std::to_string(writer_.bytes_sent()) + " bytes");
  }

  bool is_key_source() const override { return false; }

  // The next frame is sent whole (the terminal's screen may have been drawn over meanwhile).
  void repaint() override { columns_ = rows_ = 0; }

 private:
  const char* drawing_name() const {
    return drawing_ == terminal_kind::sixel   ? "sixel"
           : drawing_ == terminal_kind::kitty ? "kitty"
                                              : "blocks";
  }

  // A cell of w x h pixels, if it is one; false, and the cell kept, if not.
  bool take_cell(int w, int h) {
    if (w <= 0 || h <= 0 || w >= 1000 || h >= 1000) return false;
    cell_width_ = w;
    cell_height_ = h;
    return true;
  }

  // A cell from an area of w x h pixels over columns x rows cells, rounded down, so that an image
  // never runs past the area.
  bool take_cell_of_area(int w, int h, int columns, int rows) {
    return w > 0 && h > 0 && columns > 0 && rows > 0 && take_cell(w / columns, h / rows);
  }

  // What to draw with: as asked, or what the terminal answers it can do; and its cell size, from
  // the first of: the cell, the text area, the graphics area, the system's pixel fields. Whether
  // anything was sent.
  bool ask_terminal() {
    asked_ = true;
    terminal_kind asked_for = asked_for_;
    drawing_ = asked_for == terminal_kind::automatic ? terminal_kind::blocks : asked_for;
    cell_from_system_ = is_tty_;
    if (asked_for == terminal_kind::blocks || !is_tty_) return false;
    // The Linux console draws no pixels, and would print the kitty query.
    if (console_ && asked_for == terminal_kind::automatic) return false;
    // Inside tmux everything is asked of the terminal outside it, through tmux (with
    // allow-passthrough on; else nothing comes back and the picture is blocks). Inside screen
    // blocks are drawn unless a kind is asked for; asked for, the cell size is still asked, but
    // never with the APC.
    multiplexer around = multiplexer_here();
    through_tmux_ = around == multiplexer::tmux;
    if (around == multiplexer::screen && asked_for == terminal_kind::automatic) return false;
    const char* asked = around == multiplexer::screen ? multiplexed_query : graphics_query;
    std::vector<char> query(asked, asked + std::strlen(asked));
    if (through_tmux_) wrap_for_tmux(query, 0);
    bool sent = terminal_answers_on_stdin();  // else nothing is sent
    bool kitty = false, sixel = false, cell_known = false;
    int text_width = 0, text_height = 0, area_width = 0, area_height = 0;
    for (const terminal_event& e :
         terminal_ask(query.data(), query.size(), 'c', query_timeout_ns)) {
      std::vector<std::string> f = split_on_semicolons(e.reply_text);
      if (e.reply_kind == 'G' && e.reply_text.find(";OK") != std::string::npos) kitty = true;
      if (e.reply_kind == 'c' && std::find(f.begin() + 1, f.end(), attribute_sixel) != f.end())
        sixel = true;
      if (e.reply_kind == 't' && f.size() == 3 && f[0] == "6")
        cell_known = take_cell(std::atoi(f[2].c_str()), std::atoi(f[1].c_str()));
      if (e.reply_kind == 't' && f.size() == 3 && f[0] == "4") {
        text_width = std::atoi(f[2].c_str());
        text_height = std::atoi(f[1].c_str());
      }
      if (e.reply_kind == 'S' && f.size() == 4 && f[0] == "2" && f[1] == "0") {
        area_width = std::atoi(f[2].c_str());
        area_height = std::atoi(f[3].c_str());
      }
    }
    // The areas the terminal outside tmux gives are its window's, not the pane's.
    int columns = 0, rows = 0;
    stdout_terminal_size(columns, rows);
    // A zoomed VTE answers its text area as it is unzoomed, while the pixel fields are the window
    // as drawn. Neither runs past the window, so the larger is the area drawn, and its cell the
    // more exact.
    int pixel_width = 0, pixel_height = 0;
    bool fields_larger = text_width > 0 && text_height > 0 &&
                         stdout_terminal_pixels(pixel_width, pixel_height) &&
                         int64_t(pixel_width) * pixel_height > int64_t(text_width) * text_height;
    cell_measured_ = cell_known || (!through_tmux_ && !fields_larger &&
                                    (take_cell_of_area(text_width, text_height, columns, rows) ||
                                     take_cell_of_area(area_width, area_height, columns, rows)));
    cell_from_system_ = !cell_measured_;
    // Not sixel through tmux: tmux does not put the outer terminal's cursor where its pane's is
    // before a passthrough string, and a sixel image that starts elsewhere scrolls the screen
    // under tmux. A kitty image, which moves no cursor, is placed again by the next frame.
    if (asked_for == terminal_kind::automatic)
      drawing_ = kitty                     ? terminal_kind::kitty
                 : sixel && !through_tmux_ ? terminal_kind::sixel
                                           : terminal_kind::blocks;
    return sent;
  }

  // Asked every frame: one system call, and a resize shows at the next frame without a signal
  // handler.
  void terminal_size(int& columns, int& rows) const {
    int c = 0, r = 0;
    if (is_tty_ && stdout_terminal_size(c, r) && c > 0 && r > 0) {
      columns = std::min(c, largest_side);
      rows = std::min(r, largest_side);
      return;
    }
    columns = env_columns_;
    rows = env_rows_;
  }

  void layout(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    // The window size's pixel fields follow a resize or a new font: read again at each layout
    // where nothing better was answered.
    int pixel_width, pixel_height;
    if (cell_from_system_)
      cell_measured_ = stdout_terminal_pixels(pixel_width, pixel_height) &&
                       take_cell_of_area(pixel_width, pixel_height, columns, rows);
    if (drawing_ == terminal_kind::blocks)
      layout_cells(columns, rows);
    else
      layout_image(columns, rows);
    left_ = (columns - width_) / 2;
    top_ = (rows - cell_rows_) / 2;
    terminal_mouse_area(left_ + 1, top_ + 1, width_, cell_rows_);
    // What each cell shows is kept for the block picture alone, whose cells are bounded (at most
    // 320 across); an image's cells, as many as the terminal has, keep nothing.
    if (drawing_ == terminal_kind::blocks)
      shown_.assign(size_t(width_) * size_t(cell_rows_), block_cell{0, unknown, unknown});
    else
      std::vector<block_cell>().swap(shown_);
    last_pixels_.clear();
    next_row_ = 0;
    if (!cleared_) put(clear_screen, sizeof clear_screen - 1);
    cleared_ = false;
    forget_terminal_state();
  }

  // The largest 4:3 picture in columns x rows cells: in pixels where the terminal tells its cell,
  // else in half cells, a cell taken for twice as tall as wide.
  void layout_cells(int columns, int rows) {
    int most_columns = std::min(columns, widest_picture);
    if (cell_measured_) {
      box fit = fit_4_3(most_columns * cell_width_, rows * cell_height_);
      width_ = std::max(1, fit.w / cell_width_);
      cell_rows_ = std::max(1, fit.h / cell_height_);
    } else {
      box fit = fit_4_3(most_columns, 2 * rows);
      width_ = std::max(1, fit.w);
      cell_rows_ = std::max(1, fit.h / 2);
    }
    mapper_.layout(width_, cell_rows_, console_ ? block_shapes::halves : block_shapes::quadrants);
  }

  // The largest 4:3 picture in pixels that leaves the last row free (an image reaching it would
  // scroll the screen), in whole cells; a sixel image in whole multiples of 320 x 240.
  void layout_image(int columns, int rows) {
    int area_w = columns * cell_width_, area_h = std::max(1, rows - 1) * cell_height_;
    box fit = fit_4_3(area_w, area_h);
    int w = fit.w, h = fit.h;
    if (drawing_ == terminal_kind::sixel) {  // at least 320 x 240, even where it does not fit
      scale_ = std::clamp(w / screen_width, 1, most_sixel_scale);
      w = scale_ * screen_width;
      h = w * 3 / 4;
    }
    width_ = std::clamp((w + cell_width_ - 1) / cell_width_, 1, columns);
    cell_rows_ = std::clamp((h + cell_height_ - 1) / cell_height_, 1, std::max(1, rows - 1));
  }

  // After a clear or a glyph in the last column, the terminal's colours or cursor are not known.
  void forget_terminal_state() {
    foreground_ = background_ = unknown;
    cursor_row_ = cursor_column_ = -1;
  }

  void draw_image(const uint8_t* pixels, const uint32_t* colours, std::vector<char>& out) {
    if (!last_pixels_.empty() && std::equal(pixels, pixels + visible_bytes, last_pixels_.begin()) &&
        std::equal(colours, colours + 256, last_colours_))
      return;
    last_pixels_.assign(pixels, pixels + visible_bytes);
    std::copy(colours, colours + 256, last_colours_);
    out_ = &out;
    cursor_row_ = cursor_column_ = -1;
    move_to(top_ + 1, left_ + 1);  // tmux's cursor, which the terminal outside follows
    size_t image = out.size();
    if (drawing_ == terminal_kind::sixel)
      append_sixel(pixels, colours, scale_, out);
    else
      append_kitty(pixels, colours, width_, cell_rows_, out);
    if (through_tmux_) wrap_for_tmux(out, image);
  }

  // Rows are visited from where the last frame ran out of room, so none waits for ever.
  void draw_cells(const uint8_t* pixels, const uint32_t* colours, std::vector<char>& out) {
    out_ = &out;
    // Of fewer colours than 24-bit, each cell's two are the terminal's nearest to DAC entries.
    if (depth_ == colour_depth::direct)
      mapper_.map(pixels, colours, cells_);
    else
      mapper_.map(pixels, colour_table_.shown(colours), cells_, false);
    if (mouse_cursor_shown()) {
      // The driver's cursor, over the picture only: the cell under the pointer, white.
      int c = std::min(width_ - 1, mouse_x() * width_ / (mouse_x_max + 1));
      int r = std::min(cell_rows_ - 1, mouse_y() * cell_rows_ / (mouse_y_max + 1));
      cells_[size_t(r) * size_t(width_) + size_t(c)] = block_cell{0, 0, cursor_colour};
    }
    for (int i = 0; i < cell_rows_; ++i) {
      int r = (next_row_ + i) % cell_rows_;
      const block_cell* now = &cells_[size_t(r) * size_t(width_)];
      block_cell* shown = &shown_[size_t(r) * size_t(width_)];
      for (int c = 0; c < width_; ++c) {
        if (now[c] == shown[c]) continue;
        if (out.size() + cell_bytes > frame_bytes) {
          next_row_ = r;
          return;
        }
        move_to(top_ + r + 1, left_ + c + 1);
        put_cell(now[c]);
        shown[c] = now[c];
      }
    }
  }

  void move_to(int row, int column) {
    if (row == cursor_row_ && column == cursor_column_) return;
    put("\033[", 2);
    if (row == cursor_row_ && column > cursor_column_) {
      put_number(column - cursor_column_);
      put("C", 1);
    } else {
      put_number(row);
      put(";", 1);
      put_number(column);
      put("H", 1);
    }
    cursor_row_ = row;
    cursor_column_ = column;
  }

  // A cell's shape, or the opposite shape with the colours swapped, whichever keeps more of the
  // colours the terminal has set; a space needs no foreground, a full block no background. A text
  // over black in a colour that cycles then costs one colour code a frame, not one a cell.
  void put_cell(const block_cell& cell) {
    uint8_t ink = cell.ink;
    uint32_t fg = cell.ink_colour, bg = cell.paper_colour;
    auto changes = [&](uint8_t m, uint32_t f, uint32_t b) {
      return int(m != 0 && f != foreground_) + int(m != all_quadrants && b != background_);
    };
    uint8_t flipped = uint8_t(all_quadrants & ~ink);
    if (changes(flipped, bg, fg) < changes(ink, fg, bg)) {
      ink = flipped;
      std::swap(fg, bg);
    }
    // The Linux console's backgrounds are the eight dark colours: a bright one is ink, or dark.
    if (console_ && depth_ == colour_depth::sixteen && bright_of_sixteen(bg)) {
      if (ink == 0 || !bright_of_sixteen(fg)) {
        ink = uint8_t(all_quadrants & ~ink);
        std::swap(fg, bg);
      } else {
        bg = dark_of_sixteen(bg);
      }
    }
    bool set_fg = ink != 0 && fg != foreground_, set_bg = ink != all_quadrants && bg != background_;
    if (set_fg || set_bg) {
      put("\033[", 2);
      if (set_fg) append_colour_code(depth_, true, fg, *out_);
      if (set_fg && set_bg) put(";", 1);
      if (set_bg) append_colour_code(depth_, false, bg, *out_);
      put("m", 1);
    }
    if (set_fg) foreground_ = fg;
    if (set_bg) background_ = bg;
    put(glyphs[ink], std::strlen(glyphs[ink]));
    // In the last column the cursor stays put with a wrap pending: its place is best not guessed.
    if (++cursor_column_ > columns_) cursor_row_ = cursor_column_ = -1;
  }

  void put(const char* text, size_t n) { out_->insert(out_->end(), text, text + n); }

  void put_number(int v) { append_decimal(*out_, v); }

  bool open_ = false, cleared_ = false, is_tty_ = false, asked_ = false;
  bool through_tmux_ = false;      // images go out in tmux's passthrough strings
  bool cell_from_system_ = false;  // the cell follows the window size's pixel fields
  bool cell_measured_ = false;     // the cell's size is the terminal's, not assumed
  terminal_kind drawing_ = terminal_kind::blocks;
  int cell_width_ = default_cell_width, cell_height_ = default_cell_height;
  int env_columns_ = default_columns, env_rows_ = default_rows;
  int columns_ = 0, rows_ = 0;  // the terminal's size the picture is laid out for
  int width_ = 0, cell_rows_ = 0, left_ = 0, top_ = 0;  // the picture, in cells
  int scale_ = 1;                                       // a sixel image's
  block_mapper mapper_;
  std::vector<block_cell> cells_;     // the frame's cells
  std::vector<block_cell> shown_;     // what the terminal shows in each cell of the picture
  std::vector<uint8_t> last_pixels_;  // the frame an image was last sent of
  uint32_t last_colours_[256] = {};
  int next_row_ = 0;
  uint32_t foreground_ = unknown, background_ = unknown;
  int cursor_row_ = -1, cursor_column_ = -1;  // 1-based, as the terminal counts
  terminal_writer writer_;
  std::vector<char>* out_ = nullptr;
  int64_t due_ = 0;      // frames presented to this display
  bool behind_ = false;  // the last frame presented was dropped
  const uint8_t* given_pixels_ = nullptr;
  const uint32_t* given_colours_ = nullptr;
  terminal_kind asked_for_;  // INTRO_TERMINAL
  bool console_;             // the Linux console's
  colour_depth depth_;       // INTRO_TERMINAL_COLOURS, or what the terminal passes
  colour_table colour_table_;
  bool stats_;  // INTRO_STATS: what was sent, at the end
};

}  // namespace

std::unique_ptr<presenter> make_terminal_presenter(const settings& s) {
  std::string why;
  if (!terminal_display_offered(why)) {
    host_error("the terminal display is not offered here (" + why + "), so the show runs headless");
    return make_headless_presenter();
  }
  return std::make_unique<terminal_presenter>(s);
}

}  // namespace host
