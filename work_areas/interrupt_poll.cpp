/*
 * Forwards each XSINTR call to one stored callback, testing it first because an empty
 * std::function throws when called.
 */
#include "work_areas/interrupt_poll.hpp"

#include <utility>

namespace kestra {

namespace {
std::function<bool()> g_poll;
}  // namespace

bool XSINTR() { return g_poll ? g_poll() : false; }

void setInterruptPoll(std::function<bool()> poll) { g_poll = std::move(poll); }

bool interruptPollInstalled() { return static_cast<bool>(g_poll); }

}  // namespace kestra
