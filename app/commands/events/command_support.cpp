// Shared steps of the event, copy and delete callbacks.
#include "app/commands/events/command_support.hpp"

#include <algorithm>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {

// Tests how an action text ends, reports one that a callback does not serve, and copies the
// fetched part of a selection.
bool cmdActionEndsWith(std::string_view action, std::string_view suffix) {
  const std::string_view a = trimBlanks(action);
  return a.size() >= suffix.size() && a.substr(a.size() - suffix.size()) == suffix;
}

void cmdIllegalAction(std::string_view routine, std::string_view action) {
  MSGPUT("Callback to S/R");
  MSGADDTXT(1, routine);
  MSGADDTXT(1, "is illegal. Action code:");
  MSGPUT(trimBlanks(action));
  MSGUSE(5);
}

std::vector<std::string> cmdTaken(std::span<const std::string> names, int count) {
  // A negative count takes none and one past the end takes all: 900 of 820 names gives 820. The
  // clamp precedes the conversion, where -1 would become a huge size.
  const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(names.size())));
  return std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace kestra
