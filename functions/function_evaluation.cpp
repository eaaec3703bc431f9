// Evaluation of library functions.
#include "functions/function_evaluation.hpp"

#include <algorithm>
#include <string>

#include "base/blank_text.hpp"
#include "base/messages.hpp"
#include "functions/function_query.hpp"

namespace kestra {

// Passes one FUNCVAL query to the function library, which writes straight into the caller's values
// and flags, and issues the library's text at severity 1 if a flag comes back nonzero. The text
// buffer is static and swapped in and out, so all calls share it.
void FUNLIBVAL(int sublib, int funcno, std::span<const int> coords, std::span<const double> args,
               std::string_view callText, std::span<double> values, std::span<int> flags) {
  FUNCQUERY q = oneListQuery("FUNCVAL", sublib, funcno);
  q.input = callText;
  q.coords = coords;
  q.args = args;
  // The message field lives as long as the program, so a call allocates nothing.
  static std::string text;
  FUNCANSWER a;
  text.assign(80, ' ');
  a.text.swap(text);
  a.values = values;
  a.flags = flags;
  std::fill(flags.begin(), flags.end(), 0);
  FUNLIBDSP(q, a);
  a.text.swap(text);
  // Flags beyond the number of coordinates are not considered.
  const std::size_t n = std::min(coords.size(), flags.size());
  const bool failed = std::any_of(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(n),
                                  [](int f) { return f != 0; });
  if (n >= 1 && failed && !trimBlanks(text).empty()) {
    MSGPUT(trimBlanks(text));
    MSGUSE(1);
  }
}

}  // namespace kestra
