// Evaluation of library functions.
#include "functions/formulas/function_evaluation.hpp"

#include <algorithm>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_query.hpp"

namespace kestra {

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
  // A failure's reason, or the warning of an evaluation that went through
  // (the plug-in's functions answer what they would otherwise print), goes to
  // the message log.
  if (!coords.empty() && !flags.empty() && !trimBlanks(text).empty()) {
    MSGPUT(trimBlanks(text));
    MSGUSE(1);
  }
}

}  // namespace kestra
