// Copies of variables and events under a new name: new, independent records
// with their own VALUEs, coordinate and parameter names, and function
// options.
#pragma once

#include <string_view>

namespace kestra {

// Copies variable FROM to the new variable TO: the record with its parameter
// VALUEs (all of them, however many), its integer and double arrays, its
// coordinate names ("TO", or "TO-1", "TO-2", ... by coordinate) and parameter
// names, and its function-option record. STATUS 0 done; -1 TO exists; -2 the
// model store failed (what was made is deleted again, except after a failed
// option copy, which leaves the new variable); -3 no variable FROM.
void PICOVA(std::string_view FROM, std::string_view TO, int& STATUS);

// Copies event FROM to the new event TO with copies of its side or subevent
// VALUEs. STATUS as PICOVA's.
void PICOEV(std::string_view FROM, std::string_view TO, int& STATUS);

}  // namespace kestra
