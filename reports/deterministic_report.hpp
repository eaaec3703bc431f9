// The deterministic analysis report: the value of the analysed events at the
// calculation point, whether each occurs, and the calculation point variable
// by variable, in standard normal space with the point in the variables'
// own space and its probability.
#pragma once

#include <string_view>

namespace kestra {

// WORD "Sum" prints the first event only (the first compound event, or the
// first single event when there is none) and, for a variable result, the top
// variable; any other word prints every event and every variable. CASE the
// study case (0 without study); COUNTER is not read. STATUS 0 when printed
// or stopped by the user, -10 after a failure of the table printer or a
// variable list that cannot be read (the table deleted, a message issued).
void RPRDET(std::string_view WORD, int CASE, int COUNTER, int& STATUS);

}  // namespace kestra
