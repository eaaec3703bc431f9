// Tests of the system information: the shapes of the processor and system
// texts and the host and login names against the system's own answers.
#include "platform/system_info.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace kestra::platform {
namespace {

// Table tests check the two text conversions, while the name queries are compared with gethostname
// and getpwuid at run time, so the expectations hold on whatever machine runs them. Both queries
// take the room for the name with one place for a terminator counted in. When room is short the
// host name is cut, but the login name is withheld.
TEST(SystemInfo, ProcessorTypeNumbersFollowTheMachineName) {
  struct Case {
    std::string machine;
    int number;
  };
  const Case cases[] = {
      {"x86_64", 8664}, {"amd64", 8664}, {"i386", 386},  {"i486", 486}, {"i586", 586},
      {"i686", 586},    {"ia64", 2200},  {"aarch64", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(processorTypeNumber(c.machine), c.number) << c.machine;
}

TEST(SystemInfo, SystemTextHasTheShapeNameMajorMinorAndBuild) {
  struct Case {
    std::string name, release, text;
  };
  // Numbers missing from the release count as 0, and text after a number is dropped: "6-rc1" gives
  // 6.0 [0].
  const Case cases[] = {
      {"Linux", "6.1.0-18-amd64", "Linux 6.1 [0]"},
      {"Linux", "5.15.133.1-microsoft-standard-WSL2", "Linux 5.15 [133]"},
      {"Linux", "4.19", "Linux 4.19 [0]"},
      {"Linux", "6", "Linux 6.0 [0]"},
      {"Linux", "6-rc1", "Linux 6.0 [0]"},
      {"Linux", "", "Linux 0.0 [0]"},
      {"", "3.2.1", "Unknown 3.2 [1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(systemVersionText(c.name, c.release), c.text) << c.release;
}

TEST(SystemInfo, ComputerNameIsTheHostNameCutToTheRoom) {
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(host, sizeof host), 0);
  const std::string name = host;
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(computerName(256), name);
  // Room for 2 leaves one character beside the terminator; room for 1 leaves none, hence no
  // answer.
  EXPECT_EQ(computerName(2), name.substr(0, 1));
  EXPECT_EQ(computerName(1), std::nullopt);
}

TEST(SystemInfo, LoginNameIsThePasswordEntrysName) {
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, since a later getpwuid call may overwrite the entry.
  const std::string name = entry->pw_name;
  EXPECT_EQ(loginName(256), name);
  EXPECT_EQ(loginName(static_cast<int>(name.size()) + 1), name);
  EXPECT_EQ(loginName(static_cast<int>(name.size())), std::nullopt);  // no room: no answer
}

}  // namespace
}  // namespace kestra::platform
