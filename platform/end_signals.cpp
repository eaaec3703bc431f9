// End signals noted by an async-signal-safe handler: a flag and a byte into
// a non-blocking pipe, nothing more.
#include "platform/end_signals.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kestra::platform {
namespace {

volatile std::sig_atomic_t g_endSignal = 0;
// The wake pipe: [0] read end, [1] write end; set once, before the handlers.
int g_wake[2] = {-1, -1};
bool g_endTaken = false;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onEndSignal(int signal) {
  if (g_endSignal != 0) {
    // The second request: the user will not wait for the orderly end.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_endSignal = signal;
  const int saved = errno;
  const char byte = 1;
  if (g_wake[1] >= 0) {
    // A full pipe already wakes its reader.
    [[maybe_unused]] const ssize_t put = ::write(g_wake[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void installEndSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  // Interrupted system calls go on: a write of the model must never fail
  // because a signal came; waits for input watch the pipe instead.
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

int endSignal() { return static_cast<int>(g_endSignal); }

int endSignalPending() { return g_endTaken ? 0 : endSignal(); }

void takeEndSignal() { g_endTaken = true; }

int endSignalWakeFd() { return g_wake[0]; }

InputWait waitForInput(int fd) {
  for (;;) {
    if (g_endSignal != 0) return InputWait::EndSignal;
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int ready = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (g_endSignal != 0) return InputWait::EndSignal;
    // Input, its end, an error on it or a failed poll: the read tells which.
    if (ready < 0 || fds[0].revents != 0) return InputWait::Ready;
    // A byte left over from a forgotten signal.
    if (fds[1].revents != 0) {
      char bytes[64];
      while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
      }
    }
  }
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

void clearEndSignal() {
  g_endSignal = 0;
  g_endTaken = false;
  char bytes[64];
  if (g_wake[0] >= 0) {
    while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace kestra::platform
