// SPDX-License-Identifier: MIT
// The commit's sync, seen: this program's own fsync stands in for the C library's (the host's
// static library resolves to it), notes which file it was asked for, and passes the call on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outputs/output_file.h"
#include "test_files.h"

namespace {

struct sync_seen {
  ino_t file;
  bool name_taken;  // whether the output's name already held a file then
};
std::vector<sync_seen> syncs;
std::string watched_name;  // "" while no test looks

}  // namespace

extern "C" int fsync(int fd) {
  struct stat st;
  if (!watched_name.empty() && fstat(fd, &st) == 0)
    syncs.push_back({st.st_ino, std::filesystem::exists(watched_name)});
  return int(syscall(SYS_fsync, fd));
}

namespace {

TEST(output_sync, the_file_is_synced_once_before_it_takes_its_name) {
  std::string folder = fresh_test_folder("output_sync");
  watched_name = folder + "/shot.png";
  syncs.clear();
  host::output_file out;
  std::string why;
  ASSERT_TRUE(out.open(watched_name, why)) << why;
  std::fputs("bytes", out.stream());
  ASSERT_TRUE(out.commit(why)) << why;
  std::vector<sync_seen> seen = syncs;
  watched_name.clear();

  struct stat st;
  ASSERT_EQ(stat((folder + "/shot.png").c_str(), &st), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].file, st.st_ino) << "the synced file is the one under the name";
  EXPECT_FALSE(seen[0].name_taken) << "synced before the rename, not after";
  std::filesystem::remove_all(folder);
}

}  // namespace
