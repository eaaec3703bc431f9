// Initialisation and exit of the drawing library (DWINIT, DWEXIT).
#pragma once

#include <string_view>

namespace kestra {

// Initialises the library: the default colour table, the graphics package
// restarted (on the first call in the program only), the escape character
// "@", the plot-file name PROG (or "PICTOR" when PROG holds a blank), the
// label texts, and, for UNIT 1..99, every state word, the screen window, the
// page size, the drawing settings, clipping on, the initialised flag and the
// reserved display "PICTOR RESERVED" in GRAPH slot 1 with nothing selected.
// STATUS 0; -1 for UNIT outside 1..99 (message of severity 0, nothing after
// the label texts done); otherwise the status of creating the reserved
// display. No state check; a second call starts a fresh set of displays.
void DWINIT(std::string_view PROG, std::string_view VERS, std::string_view LABFMT, int UNIT, int& STATUS);

// Closes the plot file of every initialised device of the list and releases
// the devices that write no file. Refused (reported) when the library is not
// initialised; the initialised flag stays set.
void DWEXIT();

}  // namespace kestra
