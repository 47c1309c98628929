// SPDX-License-Identifier: MIT
// The settings as Windows holds them, in UTF-16: read as the UTF-8 the host speaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "machine/environment.h"

using namespace host;

TEST(windows_environment, a_value_past_the_ansi_code_page_arrives_as_its_utf8) {
  ASSERT_EQ(_wputenv(L"QUORVEL_TEST_NAME=\u00fcn\u00ef-\u20ac-\u65e5\u672c.dump"), 0);
  const char* value = environment_value("QUORVEL_TEST_NAME");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value), "\xC3\xBCn\xC3\xAF-\xE2\x82\xAC-\xE6\x97\xA5\xE6\x9C\xAC.dump");
  EXPECT_EQ(environment_value("QUORVEL_TEST_NOT_SET"), nullptr);
}
