// The text of a single event as the model reports print it, in its least
// form until the model reports land: left side, relation and right side.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// TEXT receives the event's text (79 characters): each side a number or a
// variable's name with "-" and its coordinate. STATUS 0; -1 no such event;
// 1 not a single event.
void PIEVTX(std::string_view EVENT, std::string& TEXT, int& STATUS);

}  // namespace kestra
