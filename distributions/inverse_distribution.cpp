// The inverse distribution function (see the header): DISPTZ, which takes the
// direct inverse of the Beta, binomial, oval and Poisson distributions from
// their rows of the distribution table (kind_<name>.cpp) and inverts DISVTZ
// for the others.

#include "distributions/inverse_distribution.hpp"

#include <array>
#include <cmath>

#include "base/messages/messages.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

using namespace kinds;

void DISPTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double p,
            double& z, int& ierr) {
  DistributionCall call;
  if (!openDistributionCall(idist, "DISPTZ", call)) {
    ierr = 3;
    return;
  }
  const int id = call.id;
  ierr = 0;
  if (call.dimension != 1) {
    if (call.loud) DISMSG("DistNot1Dim", id);
    ierr = 4;
  }
  if (ierr == 0) {
    checkComputationParameters(call, cpar, ierr);
  }
  if (ierr == 0 && !(p >= 0.0 && p <= 1.0)) {
    if (call.loud) {
      DISMSG("IllProb", 0, 0, p);
      MSGFLDTXT("DISPTZ");
    }
    ierr = 1;
  }
  if (ierr == 0) {
    const int n = extremeAttribute(iatr, ratr);
    double pu = p;
    if (n >= 2) {
      pu = std::pow(p, 1.0 / n);
    } else if (n <= -2) {
      pu = -std::expm1(std::log1p(-p) / -n);
    }
    const DistributionRow* row = distributionRow(id);
    if (row != nullptr && row->inverse != nullptr) {
      row->inverse(cpar, pu, z, ierr);
    } else if (p == 0.0 || p == 1.0) {
      ierr = 1;
    } else {
      // Above one half V comes from the complement, which ln P would round away.
      const double v = p <= 0.5 ? DISLPV(std::log(p)) : -DISLPV(std::log1p(-p));
      DISVTZ(-id, cpar, iatr, ratr, v, z, ierr);
    }
    if (ierr <= 0 && !std::isfinite(z)) {
      ierr = 2;
    }
    if (ierr <= 0) {
      return;
    }
  }
  if (!call.loud) {
    return;
  }
  DISMSG("CannotCalZfromP", id, 0, p);
  std::array<int, MDISPM> params{};
  int count = 0, st = 0;
  DISPM(call.compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(cpar.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, cpar[static_cast<std::size_t>(i)]);
  }
  MSGUSE(1);
}

}  // namespace kestra
