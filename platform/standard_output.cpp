// Held standard output, and the thread that passes it on during an analysis.
#include "platform/standard_output.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestra::platform {
namespace {

constexpr std::chrono::milliseconds kHoldAtMost{100};

// Plain data that outlives every static object: a message written while the
// program ends, after the passer-on is gone, goes out at once.
struct HoldState {
  bool decided = false;
  bool held = false;
  // The passer-on runs (from the first interrupt poll of an analysis on).
  bool passing = false;
  // Before that: something was written since the last pass made here, and
  // when the first of it was.
  bool waiting = false;
  std::chrono::steady_clock::time_point since{};
};
constinit HoldState g_hold;

// The passer-on sleeps until something is held, waits out the holding time
// and flushes. A writer wakes it only when nothing was held before, so that a
// burst of messages costs one wake-up, not one per message.
class Passer {
 public:
  Passer() {
    // The end signals' handler must keep running on the main thread, whose
    // blocking calls it interrupts: the passer-on takes none of them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  Passer(const Passer&) = delete;
  Passer& operator=(const Passer&) = delete;
  ~Passer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    g_hold.held = false;
    std::fflush(stdout);
  }

  void written() {
    if (held_.exchange(true)) return;
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      wake_.wait(lock, [this] { return stop_ || held_.load(); });
      if (stop_) break;
      wake_.wait_for(lock, kHoldAtMost, [this] { return stop_; });
      // Cleared before the flush: what is written after it wakes the next
      // round, what was written before it goes out with this one.
      held_.store(false);
      lock.unlock();
      std::fflush(stdout);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> held_{false};
  std::thread thread_;
};

Passer& passer() {
  static Passer instance;
  return instance;
}

// Without the passer-on, the writer passes on what waits once it has waited
// the holding time.
void passOnWhenDue() {
  HoldState& s = g_hold;
  const auto now = std::chrono::steady_clock::now();
  if (!s.waiting) {
    s.waiting = true;
    s.since = now;
  } else if (now - s.since >= kHoldAtMost) {
    s.waiting = false;
    std::fflush(stdout);
  }
}

}  // namespace

void holdStandardOutput() {
  HoldState& s = g_hold;
  if (s.decided) return;
  s.decided = true;
  s.held = ::isatty(STDOUT_FILENO) != 1;
}

void passHeldOutputDuringComputation() {
  HoldState& s = g_hold;
  if (!s.held || s.passing) return;
  s.passing = true;
  // What waits already goes out within the holding time too.
  passer().written();
}

void writeStandardStream(std::FILE* stream, std::string_view text) {
  if (stream != stdout) std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stream);
  if (stream == stdout && g_hold.held) {
    if (g_hold.passing) {
      passer().written();
    } else {
      passOnWhenDue();
    }
    return;
  }
  std::fflush(stream);
}

}  // namespace kestra::platform
