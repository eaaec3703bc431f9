// Tests of starting another program: the argument vector reaches it
// unchanged, its exit status comes back when waiting, its process id when not.
#include "platform/process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::platform {
namespace {

namespace fs = std::filesystem;

// The tests write small shell scripts into the fixture's temporary folder, start them with
// spawnProgram and compare the number returned, and in two tests the file "seen", with what the
// script did. The last argument decides what a successful start returns: true gives the exit
// status, false the process id. With false the test has to reap the child itself before it looks
// at the results.
class ProcessTest : public ::testing::Test {
 protected:
  // A script that writes its own name, argument count and arguments, one a
  // line, to the file "seen" and then runs `tail`.
  std::string script(const std::string& tail) {
    const fs::path program = dir_ / "prog";
    // The unnamed stream is closed at the end of this statement, so the script is complete and no
    // longer open for writing when it is started; Linux refuses to run a file still open for
    // writing.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > '" << (dir_ / "seen").string()
                           << "'\n"
                           << tail << "\n";
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }
  testsupport::TempFolder dir_{"kestra-process"};
};

TEST_F(ProcessTest, WaitingGivesTheExitStatus) {
  struct Case {
    std::string tail;
    int result;
  };
  // A script ended by a signal has no exit status of its own; 128 plus the signal number stands
  // for it, so SIGTERM (15) gives 143.
  const Case cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"kill -TERM $$", 128 + SIGTERM}};
  for (const Case& c : cases) {
    const std::string program = script(c.tail);
    const std::vector<std::string> argv{program};
    EXPECT_EQ(spawnProgram(program, argv, true), c.result) << c.tail;
  }
}

TEST_F(ProcessTest, ArgumentsArePassedWithoutAShell) {
  const std::string program = script("exit 0");
  const std::vector<std::string> argv{program, "a b", "*", "$HOME", "'q'", ""};
  ASSERT_EQ(spawnProgram(program, argv, true), 0);
  // The count is 5, not 6, because $# leaves out the program name.
  EXPECT_EQ(testsupport::readLines(dir_ / "seen"),
            (std::vector<std::string>{program, "5", "a b", "*", "$HOME", "'q'", ""}));
}

TEST_F(ProcessTest, NotWaitingGivesTheProcessId) {
  const std::string program = script("exit 4");
  const std::vector<std::string> argv{program, "x"};
  const int pid = spawnProgram(program, argv, false);
  ASSERT_GT(pid, 0);
  int status = 0;
  // Waiting comes before reading "seen", as the child may still be writing it.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(testsupport::readLines(dir_ / "seen"), (std::vector<std::string>{program, "1", "x"}));
}

TEST_F(ProcessTest, ProgramsThatCannotStartGiveMinusOne) {
  const std::vector<std::string> none;
  const std::string missing = (dir_ / "absent").string();
  EXPECT_EQ(spawnProgram(missing, std::vector<std::string>{missing}, true), -1);
  EXPECT_EQ(spawnProgram(missing, std::vector<std::string>{missing}, false), -1);
  const std::string program = script("exit 0");
  // An empty argument vector is refused even though the program itself could run.
  EXPECT_EQ(spawnProgram(program, none, true), -1);
  fs::permissions(program, fs::perms::owner_read);
  if (::geteuid() != 0) {
    EXPECT_EQ(spawnProgram(program, std::vector<std::string>{program}, true), -1);
  }
}

}  // namespace
}  // namespace kestra::platform
