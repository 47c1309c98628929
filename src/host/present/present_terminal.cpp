// The show drawn into the terminal on stdout, for machines without a display. Each character cell
// shows two pixels with 24-bit colours: the upper one as the foreground of "▀", the lower one as
// its background (or the other way round with "▄"). A cell is about twice as tall as wide, so W
// columns x H rows hold W x 2H pixels of roughly square shape; the frame is sampled (nearest pixel,
// so every colour shown is a palette entry's own) into the largest 4:3 picture they hold, centred.
// Only the cells that changed since the last frame are sent, with cursor moves and colour codes
// only where they are needed, in one write a frame.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "present/presenter.h"
#include "dos/terminal.h"
#include "host/vga.h"

namespace host {
namespace {

// When stdout is no terminal (or one that does not know its size) and COLUMNS / LINES say nothing.
constexpr int default_columns = 80, default_rows = 24;
constexpr int largest_side = 9999;

// Past twice the frame's width a bigger picture shows nothing more; the cap bounds the cells.
constexpr int widest_picture = 2 * screen_width;

// The most one frame sends. Changed cells that do not fit keep their old state and go out with the
// next frame, so a slow terminal gets at most this much at once.
constexpr size_t frame_bytes = 1 << 20;
// A cell at its longest: a cursor move, both colours in one code, the glyph.
constexpr size_t cell_bytes = 64;

constexpr char upper_half[] = "\xE2\x96\x80";  // U+2580
constexpr char lower_half[] = "\xE2\x96\x84";  // U+2584
constexpr char full_block[] = "\xE2\x96\x88";  // U+2588
constexpr char clear_screen[] = "\033[0m\033[2J";

constexpr uint32_t unknown = 0;  // no 0xFFRRGGBB colour is 0

struct cell {
  uint32_t upper, lower;
  bool operator==(const cell&) const = default;
};

int size_from_env(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr) return otherwise;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && v > 0 && v <= largest_side ? int(v) : otherwise;
}

class terminal_presenter final : public presenter {
 public:
  terminal_presenter() : out_(frame_bytes) {}
  ~terminal_presenter() override { close(); }

  void open() override {
    if (open_) return;
    is_tty_ = isatty(STDOUT_FILENO);
    env_columns_ = size_from_env("COLUMNS", default_columns);
    env_rows_ = size_from_env("LINES", default_rows);
    terminal_screen_enter();
    open_ = true;
    broken_ = false;
    cleared_ = true;
    columns_ = rows_ = 0;  // laid out by the first frame
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    // Not once a signal handler has put the normal screen back: the frame would land there.
    if (!open_ || broken_ || !terminal_screen_up()) return;
    int columns, rows;
    terminal_size(columns, rows);
    if (columns != columns_ || rows != rows_) layout(columns, rows);
    draw(pixels, colours);
    send();
  }

  void pump() override {}

  void close() override {
    if (!open_) return;
    open_ = false;
    terminal_screen_leave();
  }

  bool is_key_source() const override { return false; }

 private:
  // Asked every frame: one ioctl, and a resize shows at the next frame without a signal handler.
  void terminal_size(int& columns, int& rows) const {
    winsize ws{};
    if (is_tty_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      columns = std::min<int>(ws.ws_col, largest_side);
      rows = std::min<int>(ws.ws_row, largest_side);
      return;
    }
    columns = env_columns_;
    rows = env_rows_;
  }

  // The largest 4:3 picture in columns x 2 * rows pixels, with an even pixel height so that it
  // fills whole cells; then everything is drawn afresh.
  void layout(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    width_ = std::min({columns, 2 * rows * 4 / 3, widest_picture});
    int height = width_ * 3 / 4 / 2 * 2;
    cell_rows_ = height / 2;
    left_ = (columns - width_) / 2;
    top_ = (rows - cell_rows_) / 2;
    source_x_.resize(size_t(width_));
    for (int x = 0; x < width_; ++x)
      source_x_[size_t(x)] = (2 * x + 1) * screen_width / (2 * width_);
    source_row_.resize(size_t(height));
    for (int y = 0; y < height; ++y)
      source_row_[size_t(y)] = (2 * y + 1) * screen_height / (2 * height) * screen_width;
    shown_.assign(size_t(width_) * size_t(cell_rows_), cell{unknown, unknown});
    next_row_ = 0;
    if (!cleared_) put(clear_screen, sizeof clear_screen - 1);
    cleared_ = false;
    forget_terminal_state();
  }

  // After a clear or a glyph in the last column, the terminal's colours or cursor are not known.
  void forget_terminal_state() {
    foreground_ = background_ = unknown;
    cursor_row_ = cursor_column_ = -1;
  }

  // Rows are visited from where the last frame ran out of room, so none waits for ever.
  void draw(const uint8_t* pixels, const uint32_t* colours) {
    for (int i = 0; i < cell_rows_; ++i) {
      int r = (next_row_ + i) % cell_rows_;
      const uint8_t* upper = pixels + source_row_[size_t(2 * r)];
      const uint8_t* lower = pixels + source_row_[size_t(2 * r + 1)];
      cell* shown = &shown_[size_t(r) * size_t(width_)];
      for (int c = 0; c < width_; ++c) {
        int x = source_x_[size_t(c)];
        cell now{colours[upper[x]], colours[lower[x]]};
        if (now == shown[c]) continue;
        if (used_ + cell_bytes > out_.size()) {
          next_row_ = r;
          return;
        }
        move_to(top_ + r + 1, left_ + c + 1);
        put_cell(now);
        shown[c] = now;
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

  // Two colours are a half block, the upper or the lower one, whichever keeps more of the colours
  // set; one colour is a full block or a space, likewise. A text over black in a colour that
  // cycles then costs one colour code a frame, not one a cell.
  void put_cell(cell now) {
    uint32_t fg = now.upper, bg = now.lower;
    const char* glyph = upper_half;
    if (fg == bg) {
      glyph = fg == foreground_ ? full_block : " ";
      if (fg == foreground_)
        bg = background_;
      else
        fg = foreground_;
    } else if (int(fg == foreground_) + int(bg == background_) <
               int(bg == foreground_) + int(fg == background_)) {
      std::swap(fg, bg);
      glyph = lower_half;
    }
    bool set_fg = fg != foreground_, set_bg = bg != background_;
    if (set_fg || set_bg) {
      put("\033[", 2);
      if (set_fg) put_colour("38;2;", fg);
      if (set_fg && set_bg) put(";", 1);
      if (set_bg) put_colour("48;2;", bg);
      put("m", 1);
    }
    foreground_ = fg;
    background_ = bg;
    put(glyph, std::strlen(glyph));
    // In the last column the cursor stays put with a wrap pending: its place is best not guessed.
    if (++cursor_column_ > columns_) cursor_row_ = cursor_column_ = -1;
  }

  void put_colour(const char* kind, uint32_t colour) {
    put(kind, 5);
    put_number(int(colour >> 16 & 0xFF));
    put(";", 1);
    put_number(int(colour >> 8 & 0xFF));
    put(";", 1);
    put_number(int(colour & 0xFF));
  }

  void put(const char* text, size_t n) {
    std::copy(text, text + n, out_.data() + used_);
    used_ += n;
  }

  void put_number(int v) {
    char digits[8];
    int n = 0;
    do {
      digits[n++] = char('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (n > 0) out_[used_++] = digits[--n];
  }

  // The frame's bytes in one write; a slow terminal may block it, which paces the show.
  void send() {
    size_t done = 0;
    while (done < used_) {
      if (!terminal_screen_up()) break;  // a signal handler left the show's screen meanwhile
      ssize_t n = write(STDOUT_FILENO, out_.data() + done, used_ - done);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{STDOUT_FILENO, POLLOUT, 0};
        poll(&p, 1, -1);  // stdout was made non-blocking by someone else: wait, do not spin
      } else if (n == 0 || errno != EINTR) {
        broken_ = true;  // the terminal is gone; the show goes on without it
        break;
      }
    }
    used_ = 0;
  }

  bool open_ = false, broken_ = false, cleared_ = false, is_tty_ = false;
  int env_columns_ = default_columns, env_rows_ = default_rows;
  int columns_ = 0, rows_ = 0;  // the terminal's size the picture is laid out for
  int width_ = 0, cell_rows_ = 0, left_ = 0, top_ = 0;
  std::vector<int> source_x_;    // per picture column: the frame's column
  std::vector<int> source_row_;  // per picture pixel row: the offset of the frame's row
  std::vector<cell> shown_;      // what the terminal shows in each cell of the picture
  int next_row_ = 0;
  uint32_t foreground_ = unknown, background_ = unknown;
  int cursor_row_ = -1, cursor_column_ = -1;  // 1-based, as the terminal counts
  std::vector<char> out_;
  size_t used_ = 0;
};

}  // namespace

std::unique_ptr<presenter> make_terminal_presenter() {
  return std::make_unique<terminal_presenter>();
}

}  // namespace host
