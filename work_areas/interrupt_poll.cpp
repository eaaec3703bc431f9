#include "work_areas/interrupt_poll.hpp"

#include <utility>

namespace kestra {

namespace {
std::function<bool()> g_poll;
RunProgress g_progress;
}  // namespace

bool XSINTR() { return g_poll ? g_poll() : false; }

void setInterruptPoll(std::function<bool()> poll) { g_poll = std::move(poll); }

bool interruptPollInstalled() { return static_cast<bool>(g_poll); }

void reportRunProgress(long long done, long long total) { g_progress = RunProgress{done, total}; }

RunProgress runProgress() { return g_progress; }

void clearRunProgress() { g_progress = RunProgress{}; }

}  // namespace kestra
