// Derivatives of a variable's value with respect to the standard normal
// variable and to input parameters (see the header): DISZVP, which finds each
// distribution's own routine (in kind_<name>.cpp) in its row of the
// distribution table or takes differences, and what several distributions share.

#include "distributions/fractile_derivatives.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

using namespace kinds;

namespace kinds {

// Writes the derivatives asked for from the gradient over the input
// sequence's parameters (grad[i] for the parameter at position i + 1).
void pick(std::span<const double> grad, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  for (std::size_t k = 0; k < ipar.size() && k < dzdp.size(); ++k) {
    const int pos = ipar[k];
    if (pos < 1 || static_cast<std::size_t>(pos) > grad.size()) {
      ierr = 1;
      return;
    }
    dzdp[k] = grad[static_cast<std::size_t>(pos - 1)];
  }
}

}  // namespace kinds

namespace {

constexpr const char* kCannotDerive = "Cannot calculate derivative of Fractile wrt. V and/or Parameter";

}  // namespace

// ---------------------------------------------------------------------------

namespace {

FractileDerivativeRoutine* routineOf(int idis) {
  const DistributionRow* row = distributionRow(idis);
  return row == nullptr ? nullptr : row->derivatives;
}

void cannotDerive() {
  MSGPUT(kCannotDerive);
  MSGUSE(1);
}

}  // namespace

void DISZVP(int idis, int ndim, int inseq, std::span<const double> par, std::span<const double> cpar,
            std::span<int> iatr, std::span<double> ratr, std::span<const double> v, std::span<const double> z,
            int iopt, std::span<double> dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr,
            std::span<double> vw) {
  const int extreme = extremeAttribute(iatr, ratr);
  double unused = 0.0;
  DistributionCall call;
  if (idis <= 0 || !openDistributionCall(idis, "DISZVP", call)) {
    if (idis <= 0) reportIllegalNumber("IllDistNum", idis, "DISZVP");
    ierr = 3;
    return;
  }
  const int compSeq = call.compSeq;
  const std::size_t need = static_cast<std::size_t>(std::max(ndim, 1));
  if (ndim < 1 || v.size() < need || z.size() < need || (idis != DISDST.MultiNormal && ndim != 1)) {
    cannotDerive();
    ierr = 1;
    return;
  }
  DISCKP(1, 0.0, idis, inseq, par, ierr);
  if (ierr == 0) {
    DISCKP(1, 0.0, idis, compSeq, cpar, ierr);
  }
  if (ierr != 0) {
    cannotDerive();
    ierr = 1;
    return;
  }
  const std::size_t n = static_cast<std::size_t>(std::max(ndim, 1));
  std::vector<double> w(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
  w.resize(n, 0.0);
  const int copies = std::abs(extreme);
  double factor = 1.0;
  if (extreme > 1) {
    w[0] = DISLPV(DISVLP(v[0]) / extreme);
    factor = DISMLR(v[0]) / (DISMLR(w[0]) * extreme);
  } else if (extreme < -1) {
    w[0] = -DISLPV(DISVLP(-v[0]) / copies);
    factor = DISMLR(-v[0]) / (DISMLR(-w[0]) * copies);
  }
  for (std::size_t i = 0; i < n && i < vw.size(); ++i) vw[i] = w[i];
  // The differences work on copies of the attribute arrays with EXTREME
  // taken away, so that the variable's own arrays (EXTREME, the cached bound
  // probabilities and moments) are never touched by the trial conversions.
  std::vector<int> ia(iatr.begin(), iatr.end());
  std::vector<double> ra(ratr.begin(), ratr.end());
  int zero = 0;
  DISATR("PUT", "EXTREME", zero, unused, ia, ra);
  const bool wantV = wantsDzdv(iopt);
  ierr = -1;
  if (FractileDerivativeRoutine* routine = routineOf(idis); routine != nullptr && ndim == 1) {
    double d = 0.0;
    // Z of the variable at V is the underlying distribution's value at V'.
    routine(inseq, par, cpar, w[0], z[0], iopt, d, ipar, dzdp, ierr);
    if (wantV && ierr == 0 && !dzdv.empty()) {
      dzdv[0] = copies > 1 ? d * factor : d;
    }
    // A derivative that is not a number (Z on a bound where the density
    // vanishes) is a failure, never a result.
    if (ierr == 0 &&
        ((wantV && !dzdv.empty() && !std::isfinite(dzdv[0])) ||
         std::any_of(dzdp.begin(),
                     dzdp.begin() + static_cast<std::ptrdiff_t>(std::min(ipar.size(), dzdp.size())),
                     [](double x) { return !std::isfinite(x); }))) {
      cannotDerive();
      ierr = 2;
    }
  }
  if (ierr != -1) {
    return;
  }
  ierr = 0;
  const double h = kStep;
  std::vector<double> zp(n), zm(n);
  auto transformFailed = [&](std::span<const double> cp) {
    DISMSG("CannotCalZfromV", idis, 0, v[0]);
    std::array<int, MDISPM> params{};
    int count = 0, s2 = 0;
    DISPM(compSeq, count, params, s2);
    for (int i = 0; i < count && i < static_cast<int>(cp.size()); ++i) {
      DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, cp[static_cast<std::size_t>(i)]);
    }
    MSGUSE(1);
    cannotDerive();
    ierr = 1;
  };
  if (wantV) {
    for (std::size_t i = 0; i < n; ++i) {
      const double w0 = w[i];
      int e1 = 0, e2 = 0;
      w[i] = w0 + h;
      DISVTZ(-idis, ndim, cpar, ia, ra, w, zp, e1);
      w[i] = w0 - h;
      DISVTZ(-idis, ndim, cpar, ia, ra, w, zm, e2);
      w[i] = w0;
      if (e1 > 0 || e2 > 0) {
        transformFailed(cpar);
        return;
      }
      for (std::size_t j = 0; j < n && i * n + j < dzdv.size(); ++j) {
        dzdv[i * n + j] = (zm[j] - zp[j]) * (-1.0 / (2.0 * h));
      }
    }
    if (copies > 1 && !dzdv.empty()) {
      dzdv[0] *= factor;
    }
  }
  std::vector<double> pw(par.begin(), par.end());
  std::vector<double> cw(std::max<std::size_t>(cpar.size(), 1) + 64);
  for (std::size_t k = 0; k < ipar.size(); ++k) {
    const int pos = ipar[k];
    if (pos < 1 || static_cast<std::size_t>(pos) > pw.size()) {
      cannotDerive();
      ierr = 1;
      return;
    }
    const std::size_t ip = static_cast<std::size_t>(pos - 1);
    const double p0 = pw[ip];
    std::vector<double>* out[2] = {&zp, &zm};
    for (int side = 0; side < 2; ++side) {
      pw[ip] = side == 0 ? p0 + h : p0 - h;
      int ncp = 0, e = 0;
      DISPAR(-idis, ndim, inseq, pw, ncp, cw, ia, ra, e);
      if (e != 0) {
        pw[ip] = p0;
        cannotDerive();
        ierr = 1;
        return;
      }
      const std::span<const double> cp(cw.data(), static_cast<std::size_t>(ncp));
      DISVTZ(-idis, ndim, cp, ia, ra, w, *out[side], e);
      if (e > 0) {
        pw[ip] = p0;
        transformFailed(cp);
        return;
      }
    }
    pw[ip] = p0;
    for (std::size_t j = 0; j < n && k * n + j < dzdp.size(); ++j) {
      dzdp[k * n + j] = (zm[j] - zp[j]) * (-1.0 / (2.0 * h));
    }
  }
}

}  // namespace kestra
