// The Display menu's callbacks and the replay of the last display: the
// dispatcher CBDISP, the entry callbacks of the distribution (CBPLDI), event
// (CBPLEV) and importance-factor (CBPLRE) displays, and CBPLOT, which draws
// the remembered display again on the plot device ("Plot") or on the current
// destination ("Refresh"). Each takes the action text and sets STATUS to 0
// (done) or 1 (refused or failed).
//
// A display that succeeds is remembered in the settings store: its action
// text ("DISPLAY ACTION"), the names it showed ("CB PLOT TVEC"), its mode
// ("CB DISP MODE") and the study values chosen; the replay turns them back
// into the dialog's values and calls CBDISP with the remembered action.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

void CBDISP(std::string_view ACTION, int& STATUS);
void CBPLDI(std::string_view ACTION, int& STATUS);
void CBPLEV(std::string_view ACTION, int& STATUS);
void CBPLRE(std::string_view ACTION, int& STATUS);
void CBPLOT(std::string_view ACTION, int& STATUS);

// Remembers a display that succeeded for the replay: its ACTION, the NAMES
// it showed (25 characters each) and, for the coordinate of a vector-valued
// result, the distribution FITS drawn with it (none otherwise); requests the
// application flag "Plot".
void rememberDisplay(std::string_view action, std::span<const std::string> names,
                     std::span<const std::string> fits = {});

// The texts of the settings' text array KEY, WIDTH characters each, and the
// values of its double array KEY: at most 5000, none when the array cannot
// be read.
std::vector<std::string> storedTexts(std::string_view key, int width);
std::vector<double> storedValues(std::string_view key);

// The message of a dialog item the dialog lacks (buffer status -1), naming
// the item and the action (severity 5); nothing for any other status.
void unknownDisplayItem(std::string_view routine, std::string_view ident, std::string_view action,
                        int status);

}  // namespace kestra
