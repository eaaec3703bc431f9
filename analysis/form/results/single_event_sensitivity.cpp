// First-order parameter sensitivities at a design point that need no system machinery.
#include "analysis/form/results/single_event_sensitivity.hpp"

#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/derivatives/parameter_derivative_walks.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {}  // namespace

// Finds how beta moves with a parameter while the design point is held fixed. SensitivityPairs
// looks up the input values that carry the parameter, and GBSPAR adds up the event variable's
// derivative for each of them, divided by the gradient's length. GDSENX does the corresponding job
// for a generated distribution, with an optional direction vector, and leaves the sums to GDSPAR.
// Both divide by the norm they are given, which must not be zero.
void SensitivityPairs(int c, int param, int& count, int& p) {
  count = 0;
  p = 0;
  const int table = Anptrb().PARASS;
  if (table <= 0 || param < 1) return;
  const int occurrences = IW(table + c - 1);
  if (occurrences <= 0) return;
  // The table is nested: context, then parameter, then a count followed by the pairs. If this word
  // is 500 and IW(500) is 2, the pairs fill 501 to 504 and p is 501.
  const int uses = IW(occurrences + param - 1);
  if (uses <= 0) return;
  count = IW(uses);
  p = uses + 1;
}

void GBSPAR(int nu, int nz, int npar, std::span<const int> params, std::span<const double> ustar,
            std::span<const double> z, double gradnorm, std::span<double> sens, int& status) {
  status = 0;
  if (npar == 0) return;
  const bool debug = GTCXDB(ANCTX::GLOBAL) >= 5;
  if (debug) debugLine("START OF *GBSPAR*");
  ScopedRealMark rmark("GBSPAR END");
  int var = 0;
  int coord = 0;
  GTGBLP(var, coord);
  // A 1-based position in the Z vector, hence the index - 1 below.
  const int index = GTVZIX(var, coord);
  int pdz = 0;
  if (!RVEC(std::max(nz, 1), pdz, "GBSPAR 1")) {
    status = 2;
  } else {
    const std::span<double> dz = RWS(pdz, std::max(nz, 1));
    for (int i = 0; i < npar && status == 0; ++i) {
      int count = 0;
      int p = 0;
      SensitivityPairs(ANCTX::GLOBAL, params[static_cast<std::size_t>(i)], count, p);
      double sum = 0.0;
      for (int j = 0; j < count; ++j) {
        const int v = IW(p + 2 * j);
        const int q = IW(p + 2 * j + 1);
        GBDZPA(IWS(GTVSCP(v), GTVNSC(v) + 1), q, ustar.subspan(0, static_cast<std::size_t>(nu)),
               z.subspan(0, static_cast<std::size_t>(nz)), dz, status);
        if (status > 0) break;
        // A parameter may feed several inputs, so their effects add: derivatives 0.6 and 0.2 with
        // a norm of 4 give 0.15 + 0.05 = 0.2. Without pairs the result is 0.
        sum += dz[static_cast<std::size_t>(index - 1)] / gradnorm;
      }
      // Leaves before the store, so a partial sum never reaches sens.
      if (status > 0) break;
      sens[static_cast<std::size_t>(i)] = sum;
    }
  }
  if (debug) {
    debugLine(" ");
    debugLine(" EXITING *GBSPAR* WITH INFO= " + fortranI(status, 3));
  }
}

void GDSENX(int n, bool wantDirection, int nv, int nz, int nsens, std::span<const int> params,
            std::span<const double> ustar, std::span<const double> z, std::span<const double> gradient,
            double gnorm, std::span<double> direction, std::span<double> sens, int& status) {
  const bool debug = GTCXDB(ANCTX::GENERATED) >= 4;
  if (debug) debugLine("START OF *GDSENX*");
  // The unit vector against the gradient: (3, 4) with norm 5 gives (-0.6, -0.8). It is complete
  // even when GDSPAR fails afterwards.
  if (wantDirection) {
    for (int i = 0; i < nv; ++i)
      direction[static_cast<std::size_t>(i)] = -gradient[static_cast<std::size_t>(i)] / gnorm;
    if (debug) DBGVEC(1, "Generated distribution number" + fortranI(n, 6), nv, direction, 1, 72);
  }
  status = 0;
  GDSPAR(n, params.subspan(0, static_cast<std::size_t>(nsens)),
         ustar.subspan(0, static_cast<std::size_t>(nv)), z.subspan(0, static_cast<std::size_t>(nz)), gnorm,
         sens.subspan(0, static_cast<std::size_t>(nsens)), status);
  if (debug) debugLine("Exiiting from *GDSENX*  INFO =" + fortranI(status, 6));
}

}  // namespace kestra
