/*
 * Fails the time-derivative steps with status 1 without touching their spans, and names the
 * variable at a failing position of a sequence. Both take the name from nameOf and build their
 * message in pieces from MSGPUT to MSGUSE.
 */
#include "analysis/variable_steps.hpp"

#include <string>

#include "analysis/working_model.hpp"
#include "analysis/variable_descriptor.hpp"
#include "base/blank_text.hpp"
#include "base/messages.hpp"

namespace kestra {

namespace {

// Returns a copy, so the name outlives the local 80-character buffer that GTVNAM fills.
std::string nameOf(int n) {
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  return std::string(trimBlanks(name));
}

void notAvailable(int n, std::string_view what, int& status) {
  MSGPUT("Variable");
  MSGADDTXT(1, nameOf(n));
  MSGADDTXT(0, ":");
  MSGADDTXT(1, what);
  MSGADDTXT(1, "is not available in this version.");
  MSGUSE(2);
  status = 1;
}

}  // namespace

void TMZDOT(int n, std::span<double>, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

void TYGDOT(int n, std::span<double>, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

void TMGZDT(int n, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

// Positions count from 1, so position 3 names sequence[2]; 0 or a position past the end prints
// nothing.
void PTVPRT(std::span<const double>, std::span<const double>, int position, std::span<const int> sequence) {
  if (position < 1 || static_cast<std::size_t>(position) > sequence.size()) return;
  MSGPUT("Variable causing error:");
  MSGADDTXT(1, nameOf(sequence[static_cast<std::size_t>(position - 1)]));
  MSGUSE(0);
}

}  // namespace kestra
