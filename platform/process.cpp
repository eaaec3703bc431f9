// Starting another program with posix_spawn, waiting for it or not.
#include "platform/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kestra::platform {
namespace {

// Programs started without waiting and not yet seen to end.
std::vector<pid_t>& unwaited() {
  static std::vector<pid_t> pids;
  return pids;
}

// Collects every program started without waiting that has ended since; one
// that some other waiter has already collected is forgotten too.
void reapFinished() {
  auto& pids = unwaited();
  for (std::size_t i = 0; i < pids.size();) {
    int status = 0;
    const pid_t r = ::waitpid(pids[i], &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) {
      ++i;
    } else {
      pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace

int spawnWithDefaultSignals(pid_t& pid, const char* path, char* const argv[]) {
  // This program ignores SIGPIPE (it sees a vanished reader as a failed
  // write); the program started gets the usual default.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int spawned = ::posix_spawn(&pid, path, nullptr, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  return spawned;
}

int spawnProgram(const std::string& path, std::span<const std::string> argv, bool wait) {
  reapFinished();
  if (argv.empty()) return -1;
  std::vector<std::string> copies(argv.begin(), argv.end());
  std::vector<char*> vector;
  vector.reserve(copies.size() + 1);
  for (std::string& a : copies) vector.push_back(a.data());
  vector.push_back(nullptr);

  // The program shares our standard streams: what we wrote must come first.
  std::fflush(nullptr);
  pid_t pid = 0;
  const int spawned = spawnWithDefaultSignals(pid, path.c_str(), vector.data());
  if (spawned != 0) return -1;
  if (!wait) {
    unwaited().push_back(pid);
    return static_cast<int>(pid);
  }
  int status = 0;
  pid_t r = 0;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace kestra::platform
