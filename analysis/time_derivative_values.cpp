/*
 * Refuses the evaluation of time derivatives with a message and status 1, and copies a variable's
 * input values into the caller's Z.
 */
#include "analysis/time_derivative_values.hpp"

#include <string>

#include "analysis/pointer_block.hpp"
#include "analysis/variable_descriptor.hpp"
#include "analysis/working_model.hpp"
#include "base/blank_text.hpp"
#include "base/messages.hpp"

namespace kestra {

namespace {

void notAvailable(int n, int& status) {
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  MSGPUT("Variable");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(0, ":");
  MSGADDTXT(1, "The evaluation of time derivatives is not available in this version.");
  MSGUSE(2);
  status = 1;
}

}  // namespace

void TMZDOT(int n, int, std::span<double>, std::span<double>, int& status) { notAvailable(n, status); }

void TYGDOT(int n, int, std::span<double>, std::span<double>, int& status) { notAvailable(n, status); }

// With as many inputs as dimensions, each element is one input; otherwise input d + i is added to
// input i. For d 3, m 6 and zi 5, i = 2 puts input 2 + input 5 into z[5]. The first index outside
// z ends the loop, keeping what was written.
void TMGZDT(int n, std::span<double> z) {
  const int d = GTVDIM(n);
  const int m = GTVNIN(n);
  const int zi = GTVZIX(n, 1);
  for (int i = 1; i <= d; ++i) {
    const std::size_t at = static_cast<std::size_t>(zi - 1 + i - 1);
    if (zi < 1 || at >= z.size()) return;
    z[at] = m == d ? GTVINV(n, i) : GTVINV(n, i) + GTVINV(n, d + i);
  }
}

int GTPBW1() { return Anptrb().LINPNT; }

}  // namespace kestra
