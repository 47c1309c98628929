// SPDX-License-Identifier: MIT
// The outputs on Windows: beside the name until complete, then moved over it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "outputs/output_file.h"
#include "test_files.h"

using namespace host;

namespace {

// Each test takes an output through open, writes to its stream, and commit or discard, then looks
// at the folder from outside: bytes_of for a file's content, listing for the names left behind.
// The folder is made fresh before a test and removed after it, so a listing can be compared whole
// and a stray temporary file shows up.
class windows_outputs : public ::testing::Test {
 protected:
  void SetUp() override { folder = fresh_test_folder("output"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const char* name) const { return folder + "/" + name; }

  std::string listing() const {
    // A directory is walked in no promised order; the set sorts the names so the result can be
    // compared as text. Each name is followed by a blank, so a folder holding only "kept" gives
    // "kept ".
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.insert(e.path().filename().string());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }

  std::string folder;
};

TEST_F(windows_outputs, the_name_holds_the_old_bytes_until_the_commit_replaces_them) {
  // The unnamed stream closes at the end of the statement, so the old file is complete and no
  // longer held when open looks at it.
  std::ofstream(path("out.gif")) << "old";
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("out.gif"), why)) << why;
  EXPECT_NE(out.written_path(), path("out.gif"));
  EXPECT_EQ(out.written_path().substr(out.written_path().size() - 4), ".gif");
  std::fputs("new\nbytes", out.stream());
  EXPECT_EQ(bytes_of(path("out.gif")), "old");
  // '.' sorts before 'o', so the temporary file, if present, comes first in the listing, at
  // position 0.
  EXPECT_EQ(listing().find(".out.gif-"), 0u) << listing();
  ASSERT_TRUE(out.commit(why)) << why;
  EXPECT_EQ(bytes_of(path("out.gif")), "new\nbytes") << "bytes as written, no \\r added";
  EXPECT_EQ(listing(), "out.gif ");
}

TEST_F(windows_outputs, a_discarded_or_failed_output_leaves_the_name_as_it_was) {
  std::ofstream(path("kept")) << "old";
  {
    // Leaving this block destroys the output with neither commit nor discard called; that alone
    // must drop the half-written file.
    output_file out;
    std::string why;
    ASSERT_TRUE(out.open(path("kept"), why));
    std::fputs("half", out.stream());
  }
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("kept"), why));
  // No write really fails here: the noted error is enough to make commit refuse, and its text is
  // what why receives.
  out.note_write_error(ENOSPC);
  EXPECT_FALSE(out.commit(why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
  // The same object is opened again after its failed commit.
  ASSERT_TRUE(out.open(path("new"), why));
  // The unfinished file is removed while the output still has it open, and the discard that
  // follows must cope with that.
  remove_unfinished_outputs();  // as a console's close would
  out.discard();
  EXPECT_EQ(bytes_of(path("kept")), "old");
  EXPECT_EQ(listing(), "kept ");
}

TEST_F(windows_outputs, a_folder_a_missing_folder_and_a_read_only_file_are_refused) {
  std::filesystem::create_directory(path("dir"));
  std::ofstream(path("locked")) << "old";
  SetFileAttributesA(path("locked").c_str(), FILE_ATTRIBUTE_READONLY);
  output_file out;
  std::string why;
  EXPECT_FALSE(out.open(path("dir"), why));
  EXPECT_EQ(why, std::strerror(EISDIR));
  EXPECT_FALSE(out.open(path("none/out.png"), why));
  EXPECT_EQ(why, std::strerror(ENOENT));
  EXPECT_FALSE(out.open(path("locked"), why));
  // A read-only file can resist deletion, so the attribute is cleared before TearDown empties the
  // folder.
  SetFileAttributesA(path("locked").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(bytes_of(path("locked")), "old");
}

TEST_F(windows_outputs, a_device_is_written_in_place) {
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open("NUL", why)) << why;
  // A device gets no temporary file beside it, so the path written is the name itself.
  EXPECT_EQ(out.written_path(), "NUL");
  std::fputs("gone", out.stream());
  EXPECT_TRUE(out.commit(why)) << why;
}

TEST_F(windows_outputs, two_names_of_one_file_are_the_same_file) {
  // Only "a" is created; "b", "new" and "out" do not exist, so those comparisons rest on the names
  // alone.
  std::ofstream(path("a")) << "x";
  EXPECT_TRUE(same_file(path("a"), folder + "\\a"));
  EXPECT_TRUE(same_file(path("A"), path("a"))) << "Windows' names are the same in any case";
  EXPECT_FALSE(same_file(path("a"), path("b")));
  EXPECT_TRUE(same_file(path("new"), folder + "\\.\\new")) << "a name not yet taken";
  // Windows drops a name's trailing dots and blanks: "out." and "out " are the file "out".
  EXPECT_TRUE(same_file(path("out."), path("out")));
  EXPECT_TRUE(same_file(path("out "), path("OUT")));
  EXPECT_TRUE(same_file(path("a."), path("a"))) << "a file that is there";
  EXPECT_FALSE(same_file(path("out.x"), path("out")));
  file_identity one, two;
  ASSERT_TRUE(regular_file_identity(path("a"), one));
  ASSERT_TRUE(regular_file_identity(folder + "\\A", two));
  EXPECT_EQ(one, two);
  EXPECT_FALSE(regular_file_identity(folder, one)) << "a folder is no regular file";
}

}  // namespace
