// The control identifiers of the main window's controls and menu entries.
#pragma once

namespace kestra {

// The next control identifier; the first is 10001. Menu entries keep theirs
// as their command number.
int WiNextControlId();

}  // namespace kestra
