#include "analysis/variable_steps.hpp"

#include <string>

#include "analysis/working_model.hpp"
#include "analysis/variable_descriptor.hpp"
#include "base/blank_text.hpp"
#include "base/messages.hpp"

namespace kestra {

namespace {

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

void GTVIN1(int n, double& z) { z = GTVINV(n, 1); }

void VAREFU(int n, std::span<const double> z, int& status) {
  status = 0;
  const int nin = GTVNIN(n);
  for (int q = 1; q <= nin; ++q) {
    int r = 0;
    int c = 0;
    if (!GTVPRF(n, q, r, c) || r <= 0 || GTVLEV(r) != GTVLEV(n)) continue;
    const int k = GTVZIX(r, c < 1 ? 1 : c);
    if (k >= 1 && static_cast<std::size_t>(k) <= z.size()) STVINV(n, q, z[static_cast<std::size_t>(k - 1)]);
  }
}

void VZVAON(int, std::span<const int>, int n, std::span<double>, std::span<double>, int& status) {
  notAvailable(n, "The transformation between V and Z", status);
}

void FUVAEV(int n, int, std::span<const int>, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of function variables", status);
}

void TMZDOT(int n, std::span<double>, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

void TYGDOT(int n, std::span<double>, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

void TMGZDT(int n, std::span<double>, int& status) {
  notAvailable(n, "The evaluation of time derivatives", status);
}

void PTVPRT(std::span<const double>, std::span<const double>, int position, std::span<const int> sequence) {
  if (position < 1 || static_cast<std::size_t>(position) > sequence.size()) return;
  MSGPUT("Variable causing error:");
  MSGADDTXT(1, nameOf(sequence[static_cast<std::size_t>(position - 1)]));
  MSGUSE(0);
}

}  // namespace kestra
