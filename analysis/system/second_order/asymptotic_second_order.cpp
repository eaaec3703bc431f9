// The asymptotic second-order probability of a curved limit state, P2 = PHI(-beta) · prod_i (1 +
// psi·kappa_i)^(-1/2), with psi = beta (method 1) or the inverse Mills ratio phi(beta)/PHI(-beta)
// (any other method word, in particular 2), carried in logarithms; and the small symmetric-matrix
// numerics it needs.
#include "analysis/system/second_order/asymptotic_second_order.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "work_areas/work_areas.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/eigen_symmetric.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {
namespace asymptotic {

std::size_t oneBased(int nm, int i, int j) {  // element (i, j), counted from 1
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nm) + static_cast<std::size_t>(i - 1);
}

// The lower triangle with the diagonal, row by row, to and from a packed copy.
void packLower(int n, std::span<const double> m, std::span<double> packed) {
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) packed[k++] = m[oneBased(n, i, j)];
}
void unpackLower(int n, std::span<const double> packed, std::span<double> m) {
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) m[oneBased(n, i, j)] = packed[k++];
}

std::string e12(double x, int d) { return fortranE(x, 12, d, 0, 1); }

// True when every factor 1 + c·q_i of the symmetric QMAT (lower triangle
// read) lies above the floor: I + c·QMAT - floor·I is positive definite.
bool factorsAboveFloor(int n, std::span<const double> qmat, double c) {
  std::vector<double> m(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j; ++i) m[oneBased(n, i, j)] = c * qmat[oneBased(n, j, i)];
    m[oneBased(n, j, j)] += 1.0 - kSormFactorFloor;
  }
  int info = 0;
  SVCHOLFA(m, n, n, info);
  return info == 0;
}

// NOTMINIMUM: with psi = beta the factors are those of the second-order
// condition of the nearest point, so a factor at the floor says that the
// design point is no minimum of the distance, and the user reads why.
void curvatureMessage(int ier, double kappa, double limit, bool notMinimum) {
  std::vector<std::string> lines = {" Error in second order reliability calculation:", " Routine: YPARQU"};
  if (ier == 9611) {
    lines.push_back(" A curvature: " + e12(kappa, 5) + " violates the lower limit:" + e12(limit, 5));
  } else {
    lines.push_back(" A curvature violates the lower limit:" + e12(limit, 5));
  }
  if (notMinimum) {
    lines.emplace_back(" The design point is not a minimum of the distance to the");
    lines.emplace_back(" origin (its nearest points may form a ring): the asymptotic");
    lines.emplace_back(" formula does not apply.");
  }
  const bool debug = GTCXDB(2) > 0;
  for (std::string& line : lines) {
    MSGPUT(line);
    if (debug) DBGLIN(line);
  }
  MSGUSE(-1);
}

// The refusal of a negative index whose mirrored estimate is no probability.
void safeDomainMessage(double safe) {
  std::vector<std::string> lines = {" Error in second order reliability calculation:",
                                    " Routine: YPARQU",
                                    " The origin lies in the failure domain (beta < 0), and the asymptotic",
                                    " formula gives the safe domain the probability" + e12(safe, 5) + ",",
                                    " not below 1: its curvatures make the formula meaningless here. The",
                                    " parabolic SORM (select analysis-method probability-analysis sorm",
                                    " parabolic) computes this probability."};
  const bool debug = GTCXDB(2) > 0;
  for (std::string& line : lines) {
    MSGPUT(line);
    if (debug) DBGLIN(line);
  }
  MSGUSE(-1);
}

}  // namespace asymptotic
}  // namespace

void YTRIDI(int nm, int n, std::span<double> a, std::span<double> d, std::span<double> e,
            std::span<double> e2) {
  SVTRIDG1(nm, n, a, d, e, e2);
}

// The numerical library's rational QL routine. Its shift uses the library's
// overflow-safe hypotenuse and its threshold the unit roundoff 2^-52, so the
// eigenvalues agree with the former copy here to a few units in the last place.
void YQLRAT(int n, std::span<double> d, std::span<double> e2, int& ierr) { SVTQLRAT(n, d, e2, ierr); }

void YEIGWT(int n, std::span<double> dmat, std::span<double> eigvec, int& ier) {
  using asymptotic::oneBased;
  ier = 0;
  if (n <= 0) return;
  const int level = GTCXDB(2);
  if (level >= 3) MATPRT(1, "     INPUT IN *YEIGWT*: MATRIX DMAT(N,N):", n, n, n, dmat, 79);
  ScopedRealMark mark("YEIGWT END");
  int p = 0;
  if (!RVEC(2 * n, p, "YEIGWT")) {
    ier = kSystemNoSpace;
    return;
  }
  const std::span<double> e = RWS(p, n);
  const std::span<double> e2 = RWS(p + n, n);
  YTRIDI(n, n, dmat, eigvec, e, e2);
  int status = 0;
  YQLRAT(n, eigvec, e2, status);
  for (int j = 1; j < n; ++j)
    for (int i = j + 1; i <= n; ++i) dmat[oneBased(n, i, j)] = dmat[oneBased(n, j, i)];
  if (status != 0) {
    std::string line = "     ERROR IN *YEIGWT* FROM YQLRAT: IER= " + fortranI(status, 4);
    DBGLIN(line);
    ier = 9300 + status;
  }
  if (level >= 3) DBGVEC(1, "     OUTPUT FROM *YEIGWT*: VECTOR  EIGVEC(N):", n, eigvec, 1, 79);
  if (level >= 4) MATPRT(1, "     MATRIX DMAT(N,N):", n, n, n, dmat, 79);
}

void YDETPS(int n, std::span<double> dmat, double& det, int& ier) {
  using asymptotic::oneBased;
  ier = 0;
  det = 0.0;
  int rank = 0;
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line = "     INPUT IN *YDETPS*: N=" + fortranI(n, 4);
    DBGLIN(line);
    if (n > 0) MATPRT(1, "     MATRIX DMAT(N,N):", n, n, n, dmat, 79);
  }
  if (n <= 0) {
    det = 1.0;
  } else {
    const ScopedAreaMarks marks("YDETPS END");
    int pr = 0;
    int pi = 0;
    const int packedSize = n * (n + 1) / 2;
    if (!RVEC(n + packedSize, pr, "YDETPS") || !IVEC(n, pi, "YDETPS")) {
      ier = kSystemNoSpace;
    } else {
      bool zero = false;
      for (int i = 1; i <= n && ier == 0 && !zero; ++i) {
        const double v = dmat[oneBased(n, i, i)];
        if (v < 0.0) ier = 9400 + i;
        if (v == 0.0) zero = true;
      }
      if (ier == 0 && !zero) {
        const std::span<double> diagonal = RWS(pr, n);
        const std::span<double> packed = RWS(pr + n, packedSize);
        asymptotic::packLower(n, dmat, packed);
        for (int i = 1; i <= n; ++i) {
          diagonal[static_cast<std::size_t>(i - 1)] = dmat[oneBased(n, i, i)];
          dmat[oneBased(n, i, i)] = std::sqrt(dmat[oneBased(n, i, i)]);
        }
        for (int j = 1; j < n && ier == 0; ++j) {
          for (int i = j + 1; i <= n && ier == 0; ++i) {
            const double scale = dmat[oneBased(n, j, j)] * dmat[oneBased(n, i, i)];
            if (std::fabs(dmat[oneBased(n, i, j)]) > scale) {
              ier = 9498;
            } else {
              dmat[oneBased(n, i, j)] /= scale;
            }
          }
        }
        if (ier == 0) {
          int status = 0;
          YUTRAN(n, n, dmat, IWS(pi, n), rank, status);
          if (status != 0) {
            ier = 9499;
          } else {
            double product = 1.0;
            for (int i = 1; i <= n; ++i) product *= dmat[oneBased(n, i, i)];
            det = product * product;
          }
        }
        asymptotic::unpackLower(n, packed, dmat);
        if (ier == 0) {
          for (int i = 1; i <= n; ++i) det *= diagonal[static_cast<std::size_t>(i - 1)];
        } else {
          det = 0.0;
        }
      }
    }
  }
  if (ier >= kSystemNoSpace) {
    std::string line = "     ERROR IN *YDETPS*: IER=" + fortranI(ier, 4);
    DBGLIN(line);
  }
  if (level >= 5) {
    std::string line =
        "     OUTPUT FROM *YDETPS*: DET(DMAT)=" + fortranE(det, 12, 4) + " RANK OF DMAT=" + fortranI(rank, 3);
    DBGLIN(line);
  }
}

void YPARQU(int n1, double beta, std::span<double> qmat, std::span<const double> eigvec, double& alogp,
            double& alogcf, int lg, int& ier) {
  using asymptotic::oneBased;
  ier = 0;
  const YOPTNS& options = Yoptns();
  const int method = options.sormVariant;
  const int selector = options.normalLogSelector;
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line = "     INPUT IN *YPARQU*: N1=" + fortranI(n1, 4) + " BETA=" + fortranF(beta, 8, 3) +
                       " IPAR=" + fortranI(method, 2) + " LG=" + fortranI(lg, 2);
    DBGLIN(line);
    if (lg == 1 && n1 > 0) DBGVEC(1, "     VECTOR  EIGVEC(N1):", n1, eigvec, 1, 79);
    if (level >= 6 && n1 > 0) MATPRT(1, "     MATRIX QMAT(N1,N1):", n1, n1, n1, qmat, 79);
  }
  if (method == 0) {
    alogp = YLNPHI(-beta, selector);
    alogcf = 0.0;
    return;
  }
  const double sigma = beta >= 0.0 ? 1.0 : -1.0;
  const double b = std::fabs(beta);
  const double l0 = YLNPHI(-b, selector);
  const double psi = method == kSormAsymptoticBeta ? b : YEXPSF(YLNQPD(-b, selector) - l0);
  double product = 1.0;
  double offending = 0.0;
  bool notMinimum = false;
  if (lg == 1) {
    for (int i = 0; i < n1 && ier == 0; ++i) {
      const double kappa = sigma * eigvec[static_cast<std::size_t>(i)];
      const double factor = 1.0 + psi * kappa;
      if (!(factor > kSormFactorFloor)) {
        ier = 9611;
        offending = kappa;
      } else {
        product *= factor;
      }
    }
    for (int i = 0; i < n1 && ier != 0; ++i)
      notMinimum = notMinimum || !(1.0 + b * sigma * eigvec[static_cast<std::size_t>(i)] > kSormFactorFloor);
  } else if (n1 > 0) {
    ScopedRealMark mark("YPARQU END");
    int p = 0;
    if (!RVEC(n1 * (n1 + 1) / 2, p, "YPARQU")) {
      ier = kSystemNoSpace;
      return;
    }
    const std::span<double> packed = RWS(p, n1 * (n1 + 1) / 2);
    asymptotic::packLower(n1, qmat, packed);
    const double c = sigma * psi;
    for (int j = 1; j <= n1; ++j) {
      for (int i = j; i <= n1; ++i) qmat[oneBased(n1, i, j)] *= c;
      qmat[oneBased(n1, j, j)] += 1.0;
    }
    int status = 0;
    YDETPS(n1, qmat, product, status);
    if (status >= kSystemNoSpace) {
      ier = 9612;
    } else if (!(product > 0.0)) {
      ier = 9613;
    }
    asymptotic::unpackLower(n1, packed, qmat);
    // A positive determinant may still hold a factor at the floor.
    if (ier == 0 && !asymptotic::factorsAboveFloor(n1, qmat, c)) ier = 9613;
    if (ier != 0) notMinimum = !asymptotic::factorsAboveFloor(n1, qmat, sigma * b);
  }
  if (ier != 0) {
    asymptotic::curvatureMessage(ier, offending, -1.0 / psi, notMinimum);
    return;
  }
  alogcf = -0.5 * std::log(product);
  alogp = l0 + alogcf;
  // With the origin failing the formula gives the safe domain's probability,
  // whose complement is the answer; where curvatures towards the origin
  // make that estimate 1 or more (many of them, or |beta| small), it says
  // nothing of the failure probability.
  if (sigma < 0.0 && !(alogp < 0.0)) {
    ier = 9614;
    asymptotic::safeDomainMessage(std::exp(std::min(alogp, 700.0)));
    return;
  }
  if (sigma < 0.0) {
    alogp = YLN1MX(YEXPSF(alogp));
    alogcf = alogp - YLN1MX(YEXPSF(l0));
  }
  if (level >= 5) {
    std::string line =
        "     OUTPUT FROM *YPARQU*: ALOGP=" + fortranE(alogp, 12, 4) + "  ALOGCF=" + fortranE(alogcf, 12, 4);
    DBGLIN(line);
    if (lg == 0) {
      line = "     DETERMINANT  DET(QMAT) FOR LG=0 :" + fortranE(product, 12, 4);
      DBGLIN(line);
    }
  }
}

}  // namespace kestra
