// The sensitivities of the single event's beta at its design point.
#include <algorithm>
#include <string>

#include "analysis/debug/debug_output.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

// Turns the design point kept in the design-point block into d beta / dp. GBSENS copies the U
// point, the Z point and the gradient out of the block into its own work space and hands them to
// GBSENX, which leaves the sums to GBSPAR. The block must already have been filled by a finished
// search, since that is not checked here.
void GBSENS(int nsens, std::span<const int> senslist, std::span<double> dbeta, int& status) {
  status = 0;
  if (nsens == 0) return;
  ScopedRealMark marks("GBSENS END");
  // GBSPAR writes a value only once its parameter is complete, so after a failure the parameters
  // not reached read 0.
  std::fill_n(dbeta.begin(), nsens, 0.0);
  const int debug = GTCXDB(ANCTX::GLOBAL);
  if (debug > 4) {
    std::string line = "START OF *GBSENS*";
    DBGLIN(line);
  }
  const int n = GTCXNV(ANCTX::GLOBAL, 0);
  const int nz = GTCXNZ(ANCTX::GLOBAL, 0);
  int pu = 0;
  int pz = 0;
  int pg = 0;
  if (!RVEC(std::max(n, 1), pu, "GBSENS 1") || !RVEC(std::max(nz, 1), pz, "GBSENS 2") ||
      !RVEC(std::max(n, 1), pg, "GBSENS 3")) {
    status = 2;
  } else {
    std::ranges::copy(RWS(GBGTVEC1(), n), RWS(pu, n).begin());
    std::ranges::copy(RWS(GBGTVEC3(), nz), RWS(pz, nz).begin());
    // This gradient and the norm passed below were stored by GBDESP with the same scale of g, so
    // they belong together.
    std::ranges::copy(RWS(GBGTVEC4(), n), RWS(pg, n).begin());
    GBSENX(n, nz, nsens, senslist, RWS(pu, n), RWS(pz, nz), RWS(pg, n), GBGTSCL5(), dbeta, status);
  }
  if (debug >= 5) {
    std::string line = " EXITING *GBSENS* WITH INFO =" + fortranI(status, 3);
    DBGLIN(line);
  }
}

void GBSENX(int n, int nz, int nsens, std::span<const int> senslist, std::span<const double> ustar,
            std::span<const double> z, std::span<const double> grad, double gradnorm, std::span<double> dbeta,
            int& status) {
  (void)grad;
  const int debug = GTCXDB(ANCTX::GLOBAL);
  if (debug > 3) {
    std::string line = "START OF *GBSENX*";
    DBGLIN(line);
  }
  // Only the length of the gradient enters the formula, so the vector itself is not passed on.
  GBSPAR(n, nz, nsens, senslist, ustar, z, gradnorm, dbeta, status);
  if (debug >= 4) {
    std::string line = "Exiiting from *GBSENX*  INFO =" + fortranI(status, 6);
    DBGLIN(line);
  }
}

}  // namespace kestra
