// The application's list callback, in its least form until the shell's
// callbacks land: marking a name list as changed.
#pragma once

#include <string_view>

namespace kestra {

// For a list identifier that has a list flag (an integer setting of the same
// name), resets the flag to 0 so that the next fill rebuilds the list.
// STATUS 0. (The shell's own callback also tells the open dialogs to refill
// the list; without dialogs there is nothing to tell.)
void CBLIST(std::string_view LISTID, int& STATUS);

}  // namespace kestra
