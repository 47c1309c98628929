// SPDX-License-Identifier: MIT
#include "host/dosfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_files.h"

using namespace host;

namespace {

// Each test gets a folder of its own for the files it writes.
class dos_streams : public machine_test {
 protected:
  void SetUp() override {
    // The override replaces the base version, so the machine is only prepared if this call stays.
    machine_test::SetUp();
    folder = fresh_test_folder("dosfile");
  }

  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const char* name) const { return folder + "/" + name; }

  // Writes the bytes unchanged to "in", replacing what an earlier call left there. The temporary
  // stream closes at the end of its statement, so the file is complete before a test opens it.
  std::string with_bytes(const std::string& bytes) const {
    std::string p = path("in");
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  std::string folder;
};

// Every byte up to the end, as dos_fgetc hands them out.
std::string read_all(dos_file* f) {
  std::string got;
  // The value stays an int until it has been compared, so that dos_eof is told apart from every
  // byte, FFh included.
  for (int c; (c = dos_fgetc(f)) != dos_eof;) got += char(c);
  return got;
}

TEST_F(dos_streams, reading_in_text_and_binary_mode) {
  struct row {
    const char* name;
    std::string bytes;
    const char* mode;
    std::string read;
  };
  // Some strings are built in two parts because a hex escape takes all hex digits after it: "\x1A"
  // followed directly by "cd" or "abc" would be one escape. The explicit lengths also keep the
  // zero byte of the binary row, where a plain literal would end.
  const row rows[] = {
      {"text drops carriage returns", "a\r\nb\r\r\n\rc", "r", "a\nb\nc"},
      {"rt is text too", "a\r\nb", "rt", "a\nb"},
      {"text ends at 1Ah", std::string("ab\x1A", 3) + "cd", "r", "ab"},
      {"text file starting with 1Ah is empty", std::string("\x1A", 1) + "abc", "r", ""},
      {"binary passes every byte", std::string("a\r\n\x1A\0b", 6), "rb",
       std::string("a\r\n\x1A\0b", 6)},
      {"bytes above 7Fh read as 80h-FFh", "\x80\xFF", "rb", "\x80\xFF"},
  };
  for (const row& c : rows) {
    dos_file* f = dos_fopen(with_bytes(c.bytes).c_str(), c.mode);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(read_all(f), c.read) << c.name;
    EXPECT_TRUE(dos_feof(f)) << c.name;
    EXPECT_EQ(dos_fgetc(f), dos_eof) << c.name << ": a read after the end";
    dos_fclose(f);
  }
}

TEST_F(dos_streams, end_of_file_turns_on_only_when_a_read_finds_nothing) {
  dos_file* f = dos_fopen(with_bytes("xy").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(dos_feof(f));
  EXPECT_EQ(dos_fgetc(f), 'x');
  EXPECT_EQ(dos_fgetc(f), 'y');
  EXPECT_FALSE(dos_feof(f)) << "the last byte was read, but no read has failed yet";
  EXPECT_EQ(dos_fgetc(f), dos_eof);
  EXPECT_TRUE(dos_feof(f));

  // Offsets count from the start of the file, so 1 is the 'y' that was already read.
  EXPECT_EQ(dos_fseek(f, 1), 0);
  EXPECT_FALSE(dos_feof(f)) << "positioning turns it off";
  EXPECT_EQ(dos_fgetc(f), 'y');

  EXPECT_EQ(dos_fseek(f, 5), 0);  // past the end: allowed, and the next read finds nothing
  EXPECT_FALSE(dos_feof(f));
  EXPECT_EQ(dos_fgetc(f), dos_eof);
  EXPECT_TRUE(dos_feof(f));
  dos_fclose(f);
}

TEST_F(dos_streams, text_end_mark_stops_every_read_until_positioned_past_it) {
  dos_file* f = dos_fopen(with_bytes(std::string("a\x1A", 2) + "b").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fgetc(f), 'a');
  EXPECT_EQ(dos_fgetc(f), dos_eof);
  EXPECT_EQ(dos_fgetc(f), dos_eof) << "the mark stays in the way";
  EXPECT_TRUE(dos_feof(f));
  // The 'a' is at offset 0 and the mark at 1, so offset 2 is the first byte behind it. Having met
  // the mark before must not stop this read.
  EXPECT_EQ(dos_fseek(f, 2), 0);
  EXPECT_FALSE(dos_feof(f));
  EXPECT_EQ(dos_fgetc(f), 'b');
  dos_fclose(f);
}

TEST_F(dos_streams, text_writing_sends_line_feeds_as_cr_lf) {
  struct row {
    const char* name;
    const char* mode;
    std::string written;
  };
  const row rows[] = {
      {"w", "w", "  7\r\n255\r\n\r\nx"},
      {"wt", "wt", "  7\r\n255\r\n\r\nx"},
      {"wb passes line feeds", "wb", "  7\n255\n\nx"},
  };
  for (const row& c : rows) {
    std::string p = path("out");
    // Opening for writing has to empty the file; otherwise the end of this longer text would
    // follow the new bytes.
    std::ofstream(p, std::ios::binary) << "an older and longer file's bytes";
    dos_file* f = dos_fopen(p.c_str(), c.mode);
    ASSERT_NE(f, nullptr) << c.name;
    // The result counts characters as formatted, before line feeds are expanded: "  7\n" is 4
    // although text mode writes 5 bytes, and "255\n\nx" is 6 although it writes 8.
    EXPECT_EQ(dos_fprintf(f, "%3d\n", 7), 4) << c.name << ": characters before CR LF";
    EXPECT_EQ(dos_fprintf(f, "%3d\n\nx", 255), 6) << c.name;
    // The close comes before the file is read back, so that text still held in a buffer has
    // reached it.
    EXPECT_EQ(dos_fclose(f), 0) << c.name;
    EXPECT_EQ(bytes_of(p), c.written) << c.name;
  }
}

TEST_F(dos_streams, long_formatted_text_is_written_whole) {
  std::string p = path("long");
  dos_file* f = dos_fopen(p.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Long enough to overrun a small formatting buffer. The result is 601, while the file holds 602
  // bytes because of the added carriage return.
  std::string line(600, 'q');
  EXPECT_EQ(dos_fprintf(f, "%s\n", line.c_str()), 601);
  dos_fclose(f);
  EXPECT_EQ(bytes_of(p), line + "\r\n");
}

TEST_F(dos_streams, what_cannot_be_opened) {
  struct row {
    const char* name;
    std::string file;
    const char* mode;
  };
  // The folder itself exists from SetUp on, so its two rows fail because of what it is and not
  // because it is missing.
  const row rows[] = {
      {"missing file", path("missing"), "r"},
      {"missing file, binary", path("missing"), "rb"},
      {"write into a missing folder", path("no/such/folder"), "w"},
      {"a folder for reading", folder, "rb"},
      {"a folder for writing", folder, "w"},
  };
  for (const row& c : rows) EXPECT_EQ(dos_fopen(c.file.c_str(), c.mode), nullptr) << c.name;
}

#ifndef _WIN32  // FIFOs and /dev are Linux's
// Only a regular file opens for reading, and no open waits: a FIFO with no writer or no reader, a
// device that never ends, a terminal nobody types on.
TEST_F(dos_streams, only_regular_files_open_for_reading_and_no_open_waits) {
  std::string fifo = path("fifo");
  // Mode 0600 lets the test's own user read and write, so a refusal below comes from the kind of
  // file and not from its permissions.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct row {
    const char* name;
    std::string file;
    const char* mode;
    const char* why;  // nullptr: it opens
  };
  // "No such device or address" is the answer to a non-blocking open for writing when nobody reads
  // the FIFO. An open that blocks would wait for a reader and hang the test here.
  const row rows[] = {
      {"missing file", path("missing"), "r", "No such file or directory"},
      {"a folder", folder, "rb", "Is a directory"},
      {"a FIFO for reading", fifo, "r", "not a regular file"},
      {"a FIFO with no reader for writing", fifo, "w", "No such device or address"},
      {"a device for reading", "/dev/zero", "rb", "not a regular file"},
      {"a device for writing", "/dev/null", "w", nullptr},
  };
  for (const row& c : rows) {
    dos_file* f = dos_fopen(c.file.c_str(), c.mode);
    EXPECT_EQ(f == nullptr, c.why != nullptr) << c.name;
    // A row that opens against expectation has already been reported; it is still closed, and
    // there is no error text to compare.
    if (f) dos_fclose(f);
    if (!f && c.why) {
      EXPECT_STREQ(dos_fopen_error(), c.why) << c.name;
    }
  }
}
#endif

// fscanf(f, "%3d\n", &v), one read after another over the same text-mode file.
TEST_F(dos_streams, decimal_reads_follow_fscanf) {
  // Written out, -999 takes four characters and the reads take three at most, so no read can
  // produce it. Finding it afterwards means that nothing was stored.
  constexpr int16_t untouched = -999;
  struct read {
    // 1 when a number was stored, 0 when the characters found do not make one, and dos_eof when
    // the end comes before anything but white space.
    int result;
    int16_t value;  // what is stored when the result is 1
    bool eof;       // the indication after the read
  };
  const read at_end{dos_eof, untouched, true};
  struct row {
    const char* name;
    std::string bytes;
    std::vector<read> reads;
    int next;  // dos_fgetc after the reads
  };
  // The "\n" in the format skips all white space after a number, so a read that returns 1 can also
  // be the one that meets the end, as with "255\r\n". Characters taken by a read are gone even
  // when it fails: "--1" loses its first sign to the read that returns 0, and the next one finds
  // -1. A character that does not fit stays: "1234" gives 123 and leaves the 4, and "-x" leaves
  // the x.
  const row rows[] = {
      {"one number a line, CR LF",
       "  7\r\n 42\r\n255\r\n",
       {{1, 7, false}, {1, 42, false}, {1, 255, true}, at_end},
       dos_eof},
      {"last number without a line end",
       "  5\r\n 12",
       {{1, 5, false}, {1, 12, true}, at_end},
       dos_eof},
      {"three characters at most", "1234\r\n", {{1, 123, false}, {1, 4, true}}, dos_eof},
      {"the sign counts toward the three",
       "-123 +45",
       {{1, -12, false}, {1, 3, false}, {1, 45, true}},
       dos_eof},
      {"leading white space is not counted", " \t\r\n\r\n  987", {{1, 987, true}}, dos_eof},
      {"no white space needed after",
       "1-2+3",
       {{1, 1, false}, {1, -2, false}, {1, 3, true}},
       dos_eof},
      {"leading zeros", "007", {{1, 7, true}}, dos_eof},
      {"letters: nothing stored, the letter stays",
       "abc",
       {{0, untouched, false}, {0, untouched, false}},
       'a'},
      {"number then letters",
       "  9\r\nabc",
       {{1, 9, false}, {0, untouched, false}, {0, untouched, false}},
       'a'},
      {"sign without digits", "-x", {{0, untouched, false}, {0, untouched, false}}, 'x'},
      {"a second sign", "--1", {{0, untouched, false}, {1, -1, true}}, dos_eof},
      {"sign at the end", "-", {{0, untouched, true}, at_end}, dos_eof},
      {"empty file", "", {at_end, at_end}, dos_eof},
      {"white space only", " \r\n\t ", {at_end}, dos_eof},
      {"1Ah ends the numbers",
       std::string("  7\r\n\x1A 42\r\n"),
       {{1, 7, true}, at_end, at_end},
       dos_eof},
  };
  for (const row& c : rows) {
    dos_file* f = dos_fopen(with_bytes(c.bytes).c_str(), "r");
    ASSERT_NE(f, nullptr) << c.name;
    for (size_t i = 0; i < c.reads.size(); ++i) {
      const read& want = c.reads[i];
      // Set anew for each read, so that a value stored by an earlier one cannot pass for a store
      // by this one.
      int16_t v = untouched;
      EXPECT_EQ(dos_fscan_decimal(f, 3, &v), want.result) << c.name << ", read " << i;
      EXPECT_EQ(v, want.result == 1 ? want.value : untouched) << c.name << ", read " << i;
      EXPECT_EQ(dos_feof(f), want.eof) << c.name << ", read " << i;
    }
    // Shows where the reads left the position: a letter that stopped them must still be there to
    // fetch.
    EXPECT_EQ(dos_fgetc(f), c.next) << c.name << ": the byte after the reads";
    dos_fclose(f);
  }
}

TEST_F(dos_streams, positioning_lets_a_failed_read_go_on) {
  // Each line takes five bytes, so the third starts at offset 10. The second read skips the spaces
  // and stops at the x, where further reads would fail again; only the positioning gets past it.
  dos_file* f = dos_fopen(with_bytes("  7\r\n  x\r\n 12\r\n").c_str(), "r");
  ASSERT_NE(f, nullptr);
  int16_t v = 0;
  EXPECT_EQ(dos_fscan_decimal(f, 3, &v), 1);
  EXPECT_EQ(dos_fscan_decimal(f, 3, &v), 0);
  EXPECT_EQ(dos_fseek(f, 10), 0);
  EXPECT_EQ(dos_fscan_decimal(f, 3, &v), 1);
  EXPECT_EQ(v, 12);
  dos_fclose(f);
}

}  // namespace
