// SPDX-License-Identifier: MIT
// picconv against the loader: a picture made from a PNG must load as the converter wrote it and
// look like the image, and a PNG made from a picture must show what the loader shows.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "adapter/dac.h"
#include "host/vga.h"
#include "intro.h"
#include "machine/machine.h"
#include "machine_fixture.h"
#include "test_files.h"

namespace {

// Runs picconv as a separate process and holds its files against what the loader, running in this
// process, puts into the video window and the DAC. A computed landscape is written as a PNG,
// converted with topic and loaded; for the other direction, topng's output is read back and
// compared with the loaded screen. The failure tests look at the exit status, at the text on
// standard error and at what is left on disk. The files a test makes lie in a folder of its own.
constexpr int width = 320, height = 200;
constexpr size_t pixel_count = size_t(width) * height;
// 32 bytes, then 256 palette entries of three bytes: 32 + 768 = 800.
constexpr size_t pixels_offset = 800;

// The rows follow each other from the top without padding, so pixel (x, y) starts at (y * w + x) *
// 3.
struct image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel
};

// An evening landscape with thousands of colours: a sky from deep blue to orange, a sun with a
// soft halo, two ranges of grainy hills and a lake that mirrors the sky.
image landscape(int w = width, int h = height) {
  image img{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
  // Depends on the coordinates alone, so each call of landscape() gives the same image; a test can
  // build it again to compare with instead of keeping the first one.
  auto grain = [](int x, int y) {
    uint32_t v = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return int(v >> 28) - 8;  // -8 to 7
  };
  // Goes from (20, 30, 130) in row 0 to (240, 150, 60) in row 130. Further down red passes 255,
  // which is cut off only when the pixel is stored.
  auto sky = [](double y, double r[3]) {
    double t = y / 130.0;
    r[0] = 20 + 220 * t, r[1] = 30 + 120 * t, r[2] = 130 - 70 * t;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double c[3];
      const int lake = 165;
      // Below row 165 the sky is read upwards again: row 175 takes the colour of row 155. The
      // distance to the sun uses the same mirrored row, so the sun is reflected too.
      sky(y < lake ? y : 2 * lake - y, c);
      double d = std::hypot(x - 230.0, (y < lake ? y : 2 * lake - y) - 95.0);
      // Full strength within 16 pixels of the centre, then falling to about 0.37 at 38 pixels.
      double glow = d < 16 ? 1.0 : std::exp(-(d - 16) / 22);
      c[0] += 120 * glow, c[1] += 100 * glow, c[2] += 40 * glow;
      double far_hills = 118 - 18 * std::sin(x / 41.0) - 7 * std::sin(x / 11.0 + 2);
      double near_hills = 140 - 22 * std::sin(x / 53.0 + 1) - 6 * std::sin(x / 7.0);
      if (y < lake && y > far_hills) c[0] = 70, c[1] = 90 + (y - far_hills), c[2] = 110;
      // Comes after the far hills so that the near ones cover them; both stop at the lake.
      if (y < lake && y > near_hills)
        c[0] = 40 + (y - near_hills) / 2, c[1] = 110 + 2 * (y - near_hills), c[2] = 35;
      if (y >= lake) c[0] *= 0.6, c[1] *= 0.65, c[2] *= 0.8;
      for (int k = 0; k < 3; ++k) {
        // The far ridge is never lower than row 143, so the lake gets the doubled grain as well.
        double v = c[k] + grain(x, y) * (y > far_hills ? 2 : 1);
        // Limited to 0 to 255 before the cast, since grain and glow can push a component out of a
        // byte's range.
        img.rgb[(size_t(y) * w + x) * 3 + k] =
            uint8_t(std::lround(std::fmin(255, std::fmax(0, v))));
      }
    }
  return img;
}

void write_png(const std::string& path, const image& img) {
  png_image p;
  // libpng's simplified interface wants the structure zeroed, with only the version set, before
  // its first call.
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = png_uint_32(img.w);
  p.height = png_uint_32(img.h);
  p.format = PNG_FORMAT_RGB;
  // A failed ASSERT leaves only this helper, not the test that called it. The stride of 0 means
  // tightly packed rows.
  ASSERT_TRUE(png_image_write_to_file(&p, path.c_str(), 0, img.rgb.data(), 0, nullptr)) << path;
}

image read_png(const std::string& path) {
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  image img;
  if (!png_image_begin_read_from_file(&p, path.c_str())) {
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and an
    // image of size 0 x 0 goes back, which the caller's size check then stops at.
    ADD_FAILURE() << path << ": " << p.message;
    return img;
  }
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
  p.format = PNG_FORMAT_RGB;
  img.w = int(p.width), img.h = int(p.height);
  img.rgb.resize(PNG_IMAGE_SIZE(p));
  if (!png_image_finish_read(&p, nullptr, img.rgb.data(), 0, nullptr))
    ADD_FAILURE() << path << ": " << p.message;
  return img;
}

class picconv : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    folder = fresh_test_folder("picconv");
  }

  void TearDown() override {
    // After a failure the folder stays, so that its files can be looked at.
    if (!HasFailure()) std::filesystem::remove_all(folder);
  }

  std::string path(const std::string& name) const { return folder + "/" + name; }

  // Runs picconv with `args` (after the shell commands `before`); its standard error lands in
  // `errors`.
  int run(const std::string& args, const std::string& before = "") {
    std::string err = path("stderr");
    // The shell splits the line, so callers quote paths themselves. A limit set in `before` holds
    // for this shell and the picconv it starts, not for the test.
    int status =
        std::system((before + std::string(PICCONV) + " " + args + " 2>'" + err + "'").c_str());
    // Replaced by each run, so a message has to be checked before the next call.
    errors = bytes_of(err);
    // -1 means that the command did not end by an ordinary exit, and matches no status a test
    // expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The landscape as a picture file, made once a test.
  std::string converted_landscape() {
    std::string png = path("landscape.png"), pic = path("landscape.pic");
    write_png(png, landscape());
    EXPECT_EQ(run("topic '" + png + "' '" + pic + "'"), 0) << errors;
    return pic;
  }

  std::string folder, errors;
};

TEST_F(picconv, a_converted_image_loads_as_the_converter_wrote_it) {
  std::string pic = converted_landscape();
  std::string file = bytes_of(pic);
  ASSERT_EQ(file.size(), pixels_offset + pixel_count);

  intro::vga();
  intro::ladebild(pic.c_str());
  for (size_t i = 0; i < pixel_count; ++i)
    ASSERT_EQ(host::video_window[i], uint8_t(file[pixels_offset + i])) << "pixel " << i;
  const host::dac_entry* e = host::dac_entries();
  for (int i = 0; i < 256; ++i) {
    // The file holds eight bits a component and the DAC six, hence the division: 255 must arrive
    // as 63.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data()) + 32 + 3 * i;
    ASSERT_EQ(e[i].red, p[0] / 4) << "entry " << i;
    ASSERT_EQ(e[i].green, p[1] / 4) << "entry " << i;
    ASSERT_EQ(e[i].blue, p[2] / 4) << "entry " << i;
  }
}

TEST_F(picconv, the_loaded_picture_looks_like_the_image) {
  std::string pic = converted_landscape();
  intro::vga();
  intro::ladebild(pic.c_str());
  uint32_t colours[256];
  host::dac_colours(colours);  // as the screen shows them

  const image want = landscape();
  double error = 0;
  // Collects the palette indices on the screen, so that a conversion which leaves much of the
  // palette idle fails even if its mean error is small.
  std::set<uint8_t> used;
  for (size_t i = 0; i < pixel_count; ++i) {
    uint8_t index = host::video_window[i];
    used.insert(index);
    for (int k = 0; k < 3; ++k) {
      int shown = int(colours[index] >> (16 - 8 * k) & 0xFF);
      // Sums absolute differences over 192,000 components; the loss from eight to six bits is part
      // of the error.
      error += std::abs(shown - int(want.rgb[3 * i + size_t(k)]));
    }
  }
  error /= double(pixel_count * 3);
  std::printf("mean error %.2f of 255 a component, %zu colours used\n", error, used.size());
  EXPECT_LT(error, 5.0);
  EXPECT_GT(used.size(), 200u);
}

// Whatever the file, the PNG shows the screen after vga() and ladebild(), with black where the
// file holds no pixel.
TEST_F(picconv, topng_shows_what_the_loader_shows) {
  std::string full = bytes_of(converted_landscape());
  struct row {
    const char* name;
    std::string file;
  };
  std::string wrapping = full + full;  // the pixels run past 65,536 and wrap to offset 0
  const row rows[] = {
      {"full screen", full},
      {"ten rows", full.substr(0, pixels_offset + 10 * width)},
      {"one pixel", full.substr(0, pixels_offset + 1)},
      {"palette cut short", full.substr(0, 500)},
      {"wrapping", wrapping},
  };
  for (const row& c : rows) {
    std::string pic = path("in.pic"), png = path("out.png");
    std::ofstream(pic, std::ios::binary) << c.file;
    ASSERT_EQ(run("topng '" + pic + "' '" + png + "'"), 0) << c.name << ": " << errors;
    image got = read_png(png);
    ASSERT_EQ(got.w, width) << c.name;
    ASSERT_EQ(got.h, height) << c.name;

    host::power_on(virtual_machine());
    intro::vga();
    intro::ladebild(pic.c_str());
    uint32_t colours[256];
    host::dac_colours(colours);
    size_t reached = c.file.size() > pixels_offset ? c.file.size() - pixels_offset : 0;
    for (size_t i = 0; i < pixel_count; ++i) {
      uint32_t want = i < reached ? colours[host::video_window[i]] : 0;
      uint32_t shown =
          uint32_t(got.rgb[3 * i]) << 16 | got.rgb[3 * i + 1] << 8 | got.rgb[3 * i + 2];
      ASSERT_EQ(shown, want & 0xFFFFFF) << c.name << ": pixel " << i;
    }
  }
}

// A PNG of `claimed` x `claimed` pixels whose data is a few compressed rows: a valid header over
// far too little data.
std::string png_claiming(uint32_t claimed) {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string body = type + data;
    auto be = [](uint32_t v) {
      return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return be(uint32_t(data.size())) + body + be(uint32_t(crc));
  };
  std::string ihdr(13, '\0');
  for (int i = 0; i < 4; ++i) ihdr[i] = ihdr[4 + i] = char(claimed >> (24 - 8 * i));
  ihdr[8] = 8;  // bits a sample
  ihdr[9] = 2;  // RGB
  std::string rows(4096, '\0');
  std::string packed(compressBound(uLong(rows.size())), '\0');
  uLongf packed_size = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
           reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()));
  packed.resize(packed_size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) +
         chunk("IEND", "");
}

TEST_F(picconv, failures_name_their_file) {
  write_png(path("small.png"), landscape(100, 50));
  std::ofstream(path("claims.png"), std::ios::binary) << png_claiming(8192);
  std::ofstream(path("empty.pic")).close();
  write_png(path("good.png"), landscape());
  std::ofstream(path("text.png")) << "not a picture\n";
  std::ofstream(path("huge.pic")).close();
  std::filesystem::resize_file(path("huge.pic"), uintmax_t(3) << 30);  // sparse: reads as zeros
  ASSERT_EQ(run("topic '" + path("good.png") + "' '" + path("good.pic") + "'"), 0) << errors;
  struct row {
    const char* name;
    std::string args;
    int status;
    std::string said;  // a part of the message
    std::string left;  // must not exist afterwards ("" for none)
  };
  const row rows[] = {
      {"image of another size", "topic " + path("small.png") + " " + path("a.pic"), 1,
       path("small.png") + ": the image is 100 x 50; a picture must be 320 x 200 (topic --fit",
       path("a.pic")},
      {"--fit elsewhere", "topng --fit " + path("good.pic") + " " + path("j.png"), 2,
       "usage: picconv", path("j.png")},
      {"missing image", "topic " + path("none.png") + " " + path("b.pic"), 1,
       path("none.png") + ": ", path("b.pic")},
      {"not a PNG", "topic " + path("text.png") + " " + path("c.pic"), 1, path("text.png") + ": ",
       path("c.pic")},
      {"picture into a missing folder", "topic " + path("good.png") + " " + path("no/d.pic"), 1,
       path("no/d.pic") + ": ", ""},
      {"missing picture", "topng " + path("none.pic") + " " + path("e.png"), 1,
       path("none.pic") + ": ", path("e.png")},
      {"a folder for a picture", "topng " + folder + " " + path("f.png"), 1, folder + ": ",
       path("f.png")},
      {"PNG into a missing folder", "topng " + path("good.pic") + " " + path("no/g.png"), 1,
       path("no/g.png") + ": ", ""},
      {"a picture file past the largest", "topng " + path("huge.pic") + " " + path("i.png"), 1,
       path("huge.pic") + ": more than 1049376 bytes", path("i.png")},
      {"an empty picture file", "topng " + path("empty.pic") + " " + path("k.png"), 1,
       path("empty.pic") + ": empty", path("k.png")},
      {"a short PNG that claims 64 Mpx", "topic --fit " + path("claims.png") + " " + path("l.pic"),
       1, "bytes cannot hold the 8192 x 8192 image it claims", path("l.pic")},
      {"no arguments", "", 2, "usage: picconv", ""},
      {"unknown command", "tobmp " + path("good.png") + " " + path("h.bmp"), 2, "usage: picconv",
       path("h.bmp")},
  };
  for (const row& c : rows) {
    EXPECT_EQ(run(c.args), c.status) << c.name;
    EXPECT_NE(errors.find(c.said), std::string::npos) << c.name << ": said " << errors;
    if (!c.left.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.left)) << c.name;
    }
  }
}

TEST_F(picconv, help_is_on_stdout_with_status_0) {
  std::string out = path("stdout");
  for (const char* asked : {"--help", "-h"}) {
    EXPECT_EQ(run(std::string(asked) + " >'" + out + "'"), 0) << asked;
    EXPECT_EQ(errors, "") << asked;
    EXPECT_NE(bytes_of(out).find("picconv topic --fit IN.png OUT.pic"), std::string::npos) << asked;
  }
}

// Colour of picture pixel (x, y) as the screen shows it.
struct shown_picture {
  std::vector<uint8_t> file;
  uint32_t at(int x, int y) const {
    const uint8_t* c = &file[32 + 3 * file[pixels_offset + size_t(y) * width + size_t(x)]];
    return uint32_t(c[0] / 4) << 16 | uint32_t(c[1] / 4) << 8 | uint32_t(c[2] / 4);
  }
};

// An image of any size is fitted into the screen's 4:3 with its own shape: a 16:9 image leaves
// black bars above and below, a tall one beside it, a 4:3 one none; the bars are black.
TEST_F(picconv, fit_scales_any_image_into_the_screen_keeping_its_shape) {
  struct Case {
    const char* name;
    int w, h;
    int left, top;  // the first column and row of the image on the screen
  };
  const Case cases[] = {
      {"4:3, larger", 1600, 1200, 0, 0},
      {"16:9", 1920, 1080, 0, 25},     // 320 x 180 units shown, 150 rows
      {"portrait", 300, 600, 100, 0},  // 120 x 240 units shown
      {"tiny, scaled up", 32, 24, 0, 0},
  };
  for (const Case& c : cases) {
    image white{c.w, c.h, std::vector<uint8_t>(size_t(c.w) * size_t(c.h) * 3, 255)};
    std::string png = path("fit.png"), pic = path("fit.pic");
    write_png(png, white);
    ASSERT_EQ(run("topic --fit '" + png + "' '" + pic + "'"), 0) << c.name << ": " << errors;
    std::string bytes = bytes_of(pic);
    shown_picture shown{std::vector<uint8_t>(bytes.begin(), bytes.end())};
    ASSERT_EQ(shown.file.size(), pixels_offset + pixel_count) << c.name;
    const uint32_t black = 0, bright = 0x3F3F3F;
    EXPECT_EQ(shown.at(width / 2, height / 2), bright) << c.name;
    EXPECT_EQ(shown.at(c.left, c.top), bright) << c.name;
    EXPECT_EQ(shown.at(width - 1 - c.left, height - 1 - c.top), bright) << c.name;
    if (c.left > 0) {
      EXPECT_EQ(shown.at(c.left - 1, height / 2), black) << c.name;
      EXPECT_EQ(shown.at(width - c.left, height / 2), black) << c.name;
    }
    if (c.top > 0) {
      EXPECT_EQ(shown.at(width / 2, c.top - 1), black) << c.name;
      EXPECT_EQ(shown.at(width / 2, height - c.top), black) << c.name;
    }
  }
  // The landscape at four times its size comes back close to the landscape itself.
  write_png(path("big.png"), landscape(1280, 800));
  ASSERT_EQ(run("topic --fit '" + path("big.png") + "' '" + path("big.pic") + "'"), 0) << errors;
  EXPECT_EQ(bytes_of(path("big.pic")).size(), pixels_offset + pixel_count);
}

// OUT naming IN's file, by name, another spelling or a link, is refused before IN is read: it
// stays as it was.
TEST_F(picconv, out_naming_in_is_refused_and_in_kept) {
  write_png(path("in.png"), landscape());
  ASSERT_EQ(run("topic '" + path("in.png") + "' '" + path("in.pic") + "'"), 0) << errors;
  std::filesystem::create_symlink("in.png", path("link.png"));
  std::filesystem::create_hard_link(path("in.pic"), path("other.pic"));
  struct row {
    const char* name;
    std::string command, in, out;
  };
  const row rows[] = {
      {"topic", "topic", "in.png", "in.png"},
      {"topic --fit", "topic --fit", "in.png", "in.png"},
      {"topic through a link", "topic", "in.png", "link.png"},
      {"topng", "topng", "in.pic", "in.pic"},
      {"topng, another spelling", "topng", "in.pic", "./in.pic"},
      {"topng, a hard link", "topng", "in.pic", "other.pic"},
  };
  for (const row& c : rows) {
    std::string before = bytes_of(path(c.in));
    EXPECT_EQ(run(c.command + " '" + path(c.in) + "' '" + folder + "/" + c.out + "'"), 2) << c.name;
    EXPECT_NE(errors.find("OUT names IN's file"), std::string::npos) << c.name << ": " << errors;
    EXPECT_EQ(bytes_of(path(c.in)), before) << c.name;
  }
}

// A write that fails leaves OUT as it was, whatever it is, and only the temporary file beside it
// goes; a symbolic link stays one, and its file gets the picture.
TEST_F(picconv, a_failed_write_leaves_out_as_it_was) {
  write_png(path("good.png"), landscape());
  ASSERT_EQ(run("topic '" + path("good.png") + "' '" + path("good.pic") + "'"), 0) << errors;
  // Past 512 bytes a write fails with EFBIG: picconv ignores SIGXFSZ itself, so it does not die
  // of the limit.
  const std::string small_files = "ulimit -f 1; ";
  struct row {
    const char* name;
    std::string args, before, out, said;
  };
  const row rows[] = {
      {"picture into a full device", "topic " + path("good.png") + " /dev/full", "", "/dev/full",
       "/dev/full: cannot write: No space left on device"},
      {"PNG into a full device", "topng " + path("good.pic") + " /dev/full", "", "/dev/full",
       "/dev/full: cannot write"},
      {"picture past the file size limit", "topic " + path("good.png") + " " + path("old.pic"),
       small_files, path("old.pic"), path("old.pic") + ": cannot write: File too large"},
      {"PNG past the file size limit", "topng " + path("good.pic") + " " + path("old.png"),
       small_files, path("old.png"), path("old.png") + ": cannot write the PNG"},
  };
  for (const row& c : rows) {
    // A device gets no old content and is not read back; only its inode and mode are compared.
    bool device = c.out.rfind("/dev/", 0) == 0;
    if (!device) std::ofstream(c.out, std::ios::binary) << "what the user had";
    struct stat before {};
    ASSERT_EQ(stat(c.out.c_str(), &before), 0) << c.name;
    // c.before is the shell prefix of the row, not the stat result above.
    EXPECT_EQ(run(c.args, c.before), 1) << c.name;
    EXPECT_NE(errors.find(c.said), std::string::npos) << c.name << ": said " << errors;
    struct stat after {};
    ASSERT_EQ(stat(c.out.c_str(), &after), 0) << c.name << ": " << c.out << " is gone";
    // The same inode shows that the name was not given to a new file; st_mode also holds the file
    // type, so a device turned into a regular file would show.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
    if (!device) {
      EXPECT_EQ(bytes_of(c.out), "what the user had") << c.name;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string name = entry.path().filename();
      // Temporary files are recognised by their leading dot; directory_iterator leaves out "." and
      // ".." itself, so neither trips this.
      EXPECT_NE(name[0], '.') << c.name << ": " << name << " was left";
    }
  }

  std::filesystem::create_symlink(path("good.pic"), path("link.pic"));
  ASSERT_EQ(run("topic '" + path("good.png") + "' '" + path("link.pic") + "'"), 0) << errors;
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.pic")));
  // 800 bytes ahead of the pixels and 320 x 200 pixels.
  EXPECT_EQ(bytes_of(path("good.pic")).size(), 64800u);
}

}  // namespace
