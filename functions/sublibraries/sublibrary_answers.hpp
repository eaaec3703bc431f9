// Answers shared by the built-in sublibraries: a failure with its text, the
// number layouts of their error texts, and the positions of derivative
// elements for one coordinate.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/text/fortran_format.hpp"
#include "functions/function_query.hpp"

namespace kestra {

// A failed call: the text answer and the first error flag 1.
inline void failAnswer(FUNCANSWER& a, std::string_view text) {
  putAnswerText(a.text, text);
  if (!a.flags.empty()) a.flags[0] = 1;
}

// A real in exponent form: one digit before the point, nine after and a
// signed two-digit exponent, right-aligned in 16 columns.
inline std::string eLayout(double x) { return fortranE(x, 16, 9, 2, 1); }

// Writes V to element AT of OUT when the caller's array holds it.
inline void putElement(std::span<double> out, std::size_t at, double v) {
  if (at < out.size()) out[at] = v;
}

// The 1-based argument number K as an index into the point, or -1 when the
// point does not hold it.
inline int argIndex(const FUNCQUERY& q, int k) {
  return k >= 1 && k <= static_cast<int>(q.args.size()) ? k - 1 : -1;
}

}  // namespace kestra

namespace kestra {

// The three questions about a sublibrary itself (codes beginning "SUBL"):
// true when CODE is one of them, answered or not.
inline bool answerSublibrary(std::string_view code, std::string_view name, std::string_view desc, int count,
                             FUNCANSWER& a) {
  if (code.substr(0, 4) != "SUBL") return false;
  if (code == "SUBLNAME") putAnswerText(a.text, name);
  if (code == "SUBLDESC") putAnswerText(a.text, desc);
  if (code == "SUBLNFUNC") a.ians = count;
  return true;
}

}  // namespace kestra
