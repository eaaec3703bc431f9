// What the printing SQP optimiser's entry hands to its main iteration: the
// run words and constants (the instance's common area of the description),
// one value per run, and the printed parts that both write.
#pragma once

#include "optimisers/sqp_printing.hpp"
#include "base/text/fortran_format.hpp"

#include <memory>
#include <span>
#include <string>

namespace kestra::sqp_detail {

// The number format of the printed lines (1PEw.d) and the indent of their
// messages.
inline std::string sqpE(double v, int w, int d) { return fortranE(v, w, d, 0, 1); }
inline const std::string kSqpIndent(8, ' ');

struct SqpCommon {
  double F = 0.0;
  double ACC = 0.0;
  double SCBOU = 0.0;
  int MAXFUN = 0;
  int MAXIT = 0;
  int IPRINT = 0;
  int MODE = 0;
  int IFAIL = 0;
  int M = 0;
  int ME = 0;
  bool LSVAL = true;
  bool LQL = true;
  bool AUGLAG = true;
  // Constants, set on every entry.
  double damping = 0.2;
  double rhoInitial = 1.0;
  double increase = 10.0;
  double penaltyInitial = 0.01;
  double penaltyLimit = 1e9;
  double rhoMax = 1e6;
  double deltaLimit = 0.9;
  double leastReduction = 0.1;
  double sufficientDecrease = 1e-4;
  double firstStep = 1.0;
  // Activity table of the augmented Lagrangian, M flags, sized by the entry
  // (no fixed limit on M).
  std::unique_ptr<bool[]> table;
};

// The arrays of one call, as the entry received them.
struct SqpArrays {
  int n = 0;
  int nmax = 0;
  int mmax = 0;
  std::span<double> x, g, df, dg, u;
  std::span<const double> xl, xu;
  std::span<double> c, d, wa;
  std::span<int> kwa;
  std::span<bool> active;
};

// The main iteration: one run of the optimiser.
void SQPITR(const SqpInstance& instance, SqpCommon& com, const SqpArrays& a);

// The final convergence analysis (IPRINT not 0).
void printFinalAnalysis(const SqpInstance& instance, const SqpCommon& com, const SqpArrays& a,
                        std::span<const double> xlx, std::span<const double> xux);

}  // namespace kestra::sqp_detail
