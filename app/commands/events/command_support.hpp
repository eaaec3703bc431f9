// What the callbacks of this library share: the action text's event, the
// report of an action text a callback does not serve, and the names taken
// from a dialog's selection.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// True when the action text (trailing blanks aside) ends in SUFFIX.
bool cmdActionEndsWith(std::string_view action, std::string_view suffix);

// "Callback to S/R <routine> is illegal. Action code:" with the action text
// on a second line, severity 5.
void cmdIllegalAction(std::string_view routine, std::string_view action);

// NAMES' first COUNT fields as a vector (a dialog's selection as fetched).
std::vector<std::string> cmdTaken(std::span<const std::string> names, int count);

}  // namespace kestra
