// The distribution display dialogs: "Display Distribution", "Fitted
// Distribution", "Display Result Distribution" and its parameter-study
// variant. Keeps the dialog's choosers consistent, fills its lists, and on
// accept draws the graph and remembers the display.
#pragma once

#include <string_view>

namespace kestra {

// ACTION one of the dialogs' texts; STEP the parameter-study step of the
// result dialogs' updates and fills (0 for none). STATUS 0 done, 1 refused
// or failed.
void DISPLDIS(std::string_view ACTION, int STEP, int& STATUS);

}  // namespace kestra
