// The fixed answers of the application functions and the routing of the
// "Examples" and "PILE" sublibraries.
#include "plugin/function_tables.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/numerical_errors.hpp"

namespace evaldl {
namespace {

// A negative width counts as 0 and gives an empty text; the result is a view into t, not a copy.
std::string_view cut(std::string_view t, int width) {
  return t.substr(0, std::min<std::size_t>(t.size(), static_cast<std::size_t>(std::max(width, 0))));
}

// Answers a text of a numbered entry; numbers outside the list get no answer.
void answerEntry(const Query& q, std::span<const ArgumentText> list, int k, bool name, int width) {
  if (k < 1 || k > static_cast<int>(list.size())) return;
  const ArgumentText& e = list[static_cast<std::size_t>(k - 1)];
  answer(q, cut(name ? e.name : e.description, width));
}

// The sublibrary queries of a plug-in sublibrary routine: true when answered.
bool sublibraryQuery(const Query& q, std::string_view name, std::string_view description, int count) {
  // A code that starts with SUBL ends here, even one that none of the tests below answers, so the
  // calling routine does not go on to judge the function number.
  if (q.code.substr(0, 4) != "SUBL") return false;
  if (q.code == "SUBLNAME") answer(q, name);
  if (q.code == "SUBLDESC") answer(q, description);
  if (q.code == "SUBLNFUNC") *q.ians = count;
  return true;
}

}  // namespace

// Texts go out through answer and counts through ians. A known code gives true even when its
// number is outside the list and nothing was written; false leaves the code, such as FUNCVAL, to
// the handler.
bool answerFromTable(const Query& q, const FunctionTable& t) {
  const std::string_view c = q.code;
  if (c == "FUNCNAME") {
    answer(q, cut(t.name, 12));
  } else if (c == "FUNCDESC") {
    answer(q, cut(t.description, 50));
  } else if (c == "FUNCTYPE") {
    answer(q, "DUMMY");
  } else if (c == "FUNCGRAD") {
    *q.ians = t.gradient;
  } else if (c == "FUNCNCOORD") {
    *q.ians = t.ncoord;
  } else if (c == "FUNCNARG") {
    *q.ians = static_cast<int>(t.arguments.size());
  } else if (c == "ARGNAME" || c == "ARGDESC") {
    const bool name = c == "ARGNAME";
    answerEntry(q, t.arguments, q.first1(), name, name ? t.nameWidth : t.descriptionWidth);
  } else if (c == "COORDNAME" || c == "COORDDESC") {
    const bool name = c == "COORDNAME";
    answerEntry(q, t.coordinates, q.firstCoord(), name, name ? t.nameWidth : t.descriptionWidth);
  } else {
    return false;
  }
  return true;
}

// Flag 0 is set along with flag i, so a failure at i = 2 also shows in the first flag. The text
// replaces an earlier answer, and values are left alone.
void fail(const Query& q, const FunctionTable& t, int i, std::string_view why) {
  answer(q, std::string(t.name) + ": " + std::string(why));
  q.flags[i] = 1;
  q.flags[0] = 1;
}

bool argumentsPresent(const Query& q, const FunctionTable& t) {
  const int narg = static_cast<int>(t.arguments.size());
  if (q.ncoord < 1) return false;  // nothing requested, nothing to answer
  // Surplus arguments are accepted: with a table of 21, a call with 25 passes and one with 20
  // fails.
  if (q.narg >= narg) return true;
  // The arguments the function reads are not all there: reading them would
  // read past the caller's array.
  fail(q, t, 0, "needs " + std::to_string(narg) + " arguments, " + std::to_string(q.narg) + " given");
  return false;
}

bool finiteValue(const Query& q, const FunctionTable& t, int i, double value) {
  // Infinities fail here as well as NaN, with the same text.
  if (std::isfinite(value)) return true;
  fail(q, t, i, "the value is not a number");
  return false;
}

// Mode 1 is set while the old mode is kept in oldMode_; clearing afterwards keeps an error
// recorded earlier from showing in failed().
RecoveredErrors::RecoveredErrors() {
  kestra::ENTSRC(oldMode_, 1);
  kestra::SVERROFF();
}

// The record is cleared before the old mode returns, so failed() has to be asked while the holder
// lives.
RecoveredErrors::~RecoveredErrors() {
  kestra::SVERROFF();
  int mode = 0;
  kestra::ENTSRC(mode, oldMode_);
}

bool RecoveredErrors::failed() const { return kestra::SVERRSAV(1, 0, false) != 0; }

void EXAMLB(const Query& q) {
  q.flags[0] = 0;
  // The count 10 has to match the cases of the switch below.
  if (sublibraryQuery(q, "Examples", "Examples for use with KESTRA", 10)) return;
  switch (*q.funcno) {
    case 1:
      return crackGrowth(q);
    case 2:
      return network(q);
    case 3:
      return moment(q);
    case 4:
      return shear(q);
    case 5:
      return fatigue(q);
    case 6:
      return dike(q);
    case 7:
    case 8:
      // Functions 7 and 8 become variants 1 and 2.
      return CREEP(*q.funcno - 6, q);
    case 9:
      return crackGrowthGiven(q);
    case 10:
      return crackFunction(q);
    default:
      illegalNumber(q, "EXAMLB", "function", *q.funcno);
  }
}

void PILESS(const Query& q) {
  q.flags[0] = 0;
  if (sublibraryQuery(q, "PILE", "Functions for use with CALBRIX", 1)) return;
  if (*q.funcno == 1) return pulls(q);
  illegalNumber(q, "PILESS", "function", *q.funcno);
}

}  // namespace evaldl
