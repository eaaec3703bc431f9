// The optimiser of the generic fit: a sequential quadratic programming method
// of Schittkowski's kind (NLPQL) in reverse communication. Each call goes on
// from where the last stopped until it needs values or gradients, or ends,
// and leaves a request in IREQ:
//   13 values and gradients at the start point, 1 values at a trial point of
//   the line search, 2 gradients at the accepted point, 5 an iteration ended
//   (OPTKT and CONVIO describe the iterate), 0 converged.
// Results in ISTAT: 1 more than MAXIT iterations, 2 MAXFUN evaluations in one
// line search, 3 no descent direction of the merit function, 4 the quadratic
// subproblem failed also with relaxed step bounds.
//
// Minimises F(x) subject to g_j(x) = 0 (j < ME), g_j(x) >= 0 (ME <= j < M)
// and XLOW <= x <= XUPP. Vectors of length M + 2N hold one entry per
// constraint, then one per lower bound, then one per upper bound.
#pragma once

#include <vector>

#include "distributions/fitting/generic/fit_line_search.hpp"

namespace kestra {

struct SqpProblem {
  SqpProblem(int nvar, int ncon, int nceq);

  int N, M, ME, M1;
  std::vector<double> XVAR, XLOW, XUPP;
  double FOBJ = 0.0;
  std::vector<double> DFOBJ, GVAL;
  std::vector<double> DGVAL;  // M1 by N, column-major: (j, i) at j + i·M1
  std::vector<double> UMUL;
  double STPMAX = 4.0, ACC = 1e-6;
  int IUPD = 1, ITERM = 1;
  double VIOTOL = 0.001;
  int MAXIT = 25, MAXFUN = 40;
  double OPTKT = 0.0, CONVIO = 0.0;
  std::vector<int> ACTIVE;  // per constraint: value and gradient still wanted
  int ITER = 0;
  std::vector<double> BMAT;  // N by N
  std::vector<double> RPEN, DIR, DLOW, DUPP, DFQP, VMUL, GLAG;
  double ALPINI = 1.0, PHI = 0.0;
  std::vector<double> DPHI, GLAG0, XOLD, UOLD;
  double ALPHA = 0.0;
  std::vector<double> YVEC, BSVEC;
  double SBS = 0.0, PHI0 = 0.0;

  // The line search's own values, kept between calls.
  int phase = 0, evaluations = 0;
  bool stepLimit = false;
  double a0 = 0.0, a1 = 0.0, a2 = 0.0, phi0 = 0.0, phi1 = 0.0, phi2 = 0.0, tol = 0.0;
  double left = 0.0, right = 0.0, phiLeft = 0.0, phiRight = 0.0;
  LineSearchRecord searchRecord{};
  int searchStatus = 0;
};

void FITSQP(SqpProblem& p, int& IREQ, int& ISTAT);

// The trial point X = X0 + ALPHA·D, ALPHA shortened to the first crossing of
// a bound so that X stays within [XL, XU] when X0 does.
void FITTRP(const std::vector<double>& X0, double& ALPHA, int N, const std::vector<double>& D,
            const std::vector<double>& XL, const std::vector<double>& XU, std::vector<double>& X);

}  // namespace kestra
