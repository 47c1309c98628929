// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// A file's bytes as they lie on disk; none for a file that cannot be read.
inline std::string bytes_of(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// An empty folder of the running test's own, named after `prefix`, the process and the test.
inline std::string fresh_test_folder(const std::string& prefix) {
  std::string folder = testing::TempDir() + prefix + "-" + std::to_string(getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A folder of this test program's own in the temporary folder, removed with all it holds when
// the program's tests have run, passed or failed. Made when a test first asks for it (listing
// the tests makes none); asked again, the same folder.
inline std::string test_run_folder(const std::string& prefix) {
  struct remover : testing::Environment {
    std::string folder;
    explicit remover(std::string f) : folder(std::move(f)) {}
    void TearDown() override {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  };
  static std::map<std::string, std::string> made;
  auto known = made.find(prefix);
  if (known != made.end()) return known->second;
  std::string folder = testing::TempDir() + prefix + "-" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  testing::AddGlobalTestEnvironment(new remover(folder));
  return made[prefix] = folder + "/";
}
