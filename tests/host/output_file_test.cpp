// SPDX-License-Identifier: MIT
#include "outputs/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "test_files.h"

using namespace host;

namespace {

// Gives each test a fresh folder and removes it afterwards, so whatever listing() shows was put
// there by that test or by the outputs it opened.
class output_files : public ::testing::Test {
 protected:
  void SetUp() override { folder = fresh_test_folder("output"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const char* name) const { return folder + "/" + name; }

  // The names in the folder, sorted, so that a temporary file left behind shows.
  std::string listing() const {
    // A directory is iterated in no particular order; the set sorts the names so that the result
    // can be compared as one string.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.insert(e.path().filename());
    // Each name is followed by a space, the last one too: a single file reads "out.gif " and an
    // empty folder "".
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }

  std::string folder;
};

TEST_F(output_files, the_name_holds_the_old_bytes_until_the_commit_and_the_new_after) {
  std::ofstream(path("out.gif")) << "old";
  // Sets a mode that a newly created file would not normally get, so the check after the commit
  // shows that it was carried over from the old file.
  chmod(path("out.gif").c_str(), 0640);
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("out.gif"), why)) << why;
  // The bytes go to another file until the commit, which is why the old ones can still be read
  // under the name below.
  EXPECT_NE(out.written_path(), path("out.gif"));
  EXPECT_EQ(out.written_path().substr(out.written_path().size() - 4), ".gif");  // for tools
  std::fputs("new bytes", out.stream());
  EXPECT_EQ(bytes_of(path("out.gif")), "old");
  ASSERT_TRUE(out.commit(why)) << why;
  EXPECT_EQ(bytes_of(path("out.gif")), "new bytes");
  struct stat st;
  ASSERT_EQ(stat(path("out.gif").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file's mode is kept";
  EXPECT_EQ(listing(), "out.gif ");
}

TEST_F(output_files, a_discarded_or_failed_output_leaves_the_name_as_it_was) {
  std::ofstream(path("kept")) << "old";
  {
    output_file out;
    std::string why;
    ASSERT_TRUE(out.open(path("kept"), why));
    std::fputs("half", out.stream());
  }  // destroyed without a commit
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("kept"), why));
  // Reports a failed write by its errno. The commit must then refuse, give that error's text as
  // the reason and leave the old file alone.
  out.note_write_error(ENOSPC);
  EXPECT_FALSE(out.commit(why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
  // The same object is opened again after its failed commit, this time for a name that does not
  // exist yet; discarding it must not create that name.
  ASSERT_TRUE(out.open(path("new"), why));
  out.discard();
  EXPECT_EQ(bytes_of(path("kept")), "old");
  EXPECT_EQ(listing(), "kept ");
}

TEST_F(output_files, a_link_stays_a_link_and_its_file_is_replaced) {
  std::ofstream(path("target")) << "old";
  // The link's target is relative to the link's own folder. Renaming the finished file onto the
  // link's name would replace the link itself, so the commit has to work on the file it points to.
  std::filesystem::create_symlink("target", path("link"));
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("link"), why)) << why;
  std::fputs("new", out.stream());
  ASSERT_TRUE(out.commit(why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
  EXPECT_EQ(bytes_of(path("target")), "new");
}

TEST_F(output_files, what_cannot_be_opened_and_says_why) {
  std::string fifo = path("fifo");
  // Opening a FIFO for writing normally waits for a reader, so an output that did just that would
  // hang the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct row {
    const char* name;
    std::string file;
    const char* why;
  };
  const row rows[] = {
      {"a folder", folder, "Is a directory"},
      {"in a missing folder", path("no/such/file"), "No such file or directory"},
      {"a FIFO with no reader", fifo, "a FIFO that no process reads"},
  };
  for (const row& c : rows) {
    output_file out;
    std::string why;
    EXPECT_FALSE(out.open(c.file, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
  // Only the FIFO made above is left: a refused open leaves no temporary file.
  EXPECT_EQ(listing(), "fifo ");
}

TEST_F(output_files, a_device_is_written_in_place) {
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open("/dev/null", why)) << why;
  // A device cannot be replaced by renaming a file over it, so the written path is the device
  // itself.
  EXPECT_EQ(out.written_path(), "/dev/null");
  std::fputs("gone", out.stream());
  EXPECT_TRUE(out.commit(why)) << why;
  // /dev/full opens normally and fails each write with ENOSPC. The few bytes sit in the stream's
  // buffer, so the error comes up only when they are flushed, and the commit must report it.
  ASSERT_TRUE(out.open("/dev/full", why)) << why;
  std::fputs("no room", out.stream());
  EXPECT_FALSE(out.commit(why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
}

TEST_F(output_files, one_file_by_two_names) {
  std::ofstream(path("a")) << "a";
  // Two names for one file, which comparing the paths as text would not reveal.
  ASSERT_EQ(link(path("a").c_str(), path("hard").c_str()), 0);
  // sub has to exist for sub/../x to lead back to x. Neither x nor sub/x is ever created, so those
  // rows compare names that have no file yet.
  std::filesystem::create_directories(path("sub"));
  struct row {
    const char* name;
    std::string first, second;
    bool same;
  };
  const row rows[] = {
      {"the same name", path("x"), path("x"), true},
      {"a name not taken, by two paths", path("x"), path("sub/../x"), true},
      {"a hard link", path("a"), path("hard"), true},
      {"a file and a name not taken", path("a"), path("b"), false},
      {"one name in two folders", path("x"), path("sub/x"), false},
  };
  for (const row& c : rows) EXPECT_EQ(same_file(c.first, c.second), c.same) << c.name;
}

TEST_F(output_files, a_death_removes_the_unfinished_files) {
  output_file out;
  std::string why;
  ASSERT_TRUE(out.open(path("dump"), why));
  // Takes no argument: it finds the open output by itself, while out is still alive and
  // uncommitted.
  remove_unfinished_outputs();
  EXPECT_EQ(listing(), "");
}

// The output's folder renamed while the show runs (a user tidying up): the file still goes under
// its name in that folder, or away, and no temporary file is left in it either way.
TEST_F(output_files, a_folder_renamed_meanwhile_gets_the_file_and_no_temporary_one) {
  struct Case {
    const char* name;
    int way;  // 0 committed, 1 discarded, 2 the program died
  };
  for (const Case& c : {Case{"committed", 0}, Case{"discarded", 1}, Case{"died", 2}}) {
    // Made again in each round, since the round before renamed and removed it.
    std::filesystem::create_directories(path("in"));
    output_file out;
    std::string why;
    ASSERT_TRUE(out.open(path("in") + "/show.dump", why)) << why;
    std::fputs("frame", out.stream());
    // From here on the path given to open leads nowhere, so a commit or a removal that looked the
    // name up again would miss the folder.
    std::filesystem::rename(path("in"), path("moved"));
    if (c.way == 0) {
      EXPECT_TRUE(out.commit(why)) << c.name << ": " << why;
    } else if (c.way == 1) {
      out.discard();
    } else {
      remove_unfinished_outputs();
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path("moved")))
      names.insert(e.path().filename());
    // Only the commit leaves a file, under its final name; the other two ways must leave the
    // folder empty.
    EXPECT_EQ(names, c.way == 0 ? std::set<std::string>{"show.dump"} : std::set<std::string>{})
        << c.name;
    if (c.way == 0) {
      EXPECT_EQ(bytes_of(path("moved") + "/show.dump"), "frame");
    }
    out.discard();
    std::filesystem::remove_all(path("moved"));
  }
}

}  // namespace
