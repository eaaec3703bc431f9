// Tests of held standard output, in a child process whose standard output is
// a pipe the test reads: nothing passes on before its time, what waited goes
// out with the first message after a tenth of a second, and once an analysis
// polls, the output goes out with no further message.
#include "platform/standard_output.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace kestra::platform {
namespace {

// What the pipe holds within TIMEOUT_MS (0: what is there now), read to the
// first pause.
std::string readAvailable(int fd, int timeoutMs) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, got.empty() ? timeoutMs : 50) == 1) {
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// The child's steps, each begun when the test sends a byte on GO and
// reported done by a byte on DONE.
[[noreturn]] void child(int go, int done) {
  char step = 0;
  const auto next = [&] {
    if (write(done, "d", 1) != 1 || read(go, &step, 1) != 1) _exit(2);
  };
  holdStandardOutput();
  writeStandardStream(stdout, "one\n");
  next();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  writeStandardStream(stdout, "two\n");
  next();
  writeStandardStream(stdout, "three\n");
  passHeldOutputDuringComputation();
  next();
  writeStandardStream(stdout, "four\n");
  next();
  _exit(0);
}

TEST(StandardOutputTest, HeldOutputPassesOnAfterATenthOfASecondAndDuringAnAnalysis) {
  int out[2], go[2], done[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  // The child would write again what the test's own output holds.
  std::fflush(stdout);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(go[1]);
    close(done[0]);
    child(go[0], done[1]);
  }
  close(out[1]);
  close(go[0]);
  close(done[1]);
  char d = 0;
  const auto waitDone = [&] { ASSERT_EQ(read(done[0], &d, 1), 1); };
  const auto send = [&] { ASSERT_EQ(write(go[1], "g", 1), 1); };

  // Written and held: a pipe is no terminal.
  waitDone();
  EXPECT_EQ(readAvailable(out[0], 0), "");
  // The first message after the holding time takes what waited with it.
  send();
  waitDone();
  EXPECT_EQ(readAvailable(out[0], 2000), "one\ntwo\n");
  // Held again; the analysis's poll starts the passer-on, which passes it
  // on with no further message (the child waits meanwhile).
  send();
  waitDone();
  EXPECT_EQ(readAvailable(out[0], 5000), "three\n");
  send();
  waitDone();
  EXPECT_EQ(readAvailable(out[0], 5000), "four\n");
  send();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(out[0]);
  close(go[1]);
  close(done[0]);
}

}  // namespace
}  // namespace kestra::platform
