// The one-line text of a single event, as the event report and the model
// store's messages show it: the left side, the relation and the right side,
// each side a number in the "Pretty" form or a variable's name with "-" and
// its coordinate.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// TEXT (a fixed-width field, size kept) receives the text of the single
// event NAME, for instance "X-2 <= Y" or "R > 0.5". STATUS 0; -1 when NAME
// is not a single event (reported at severity 2).
void PIEVTX(std::string_view NAME, std::string& TEXT, int& STATUS);

}  // namespace kestra
