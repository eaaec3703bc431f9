/*
 * Counts the time points of a discrete process into NTIME and takes the run's context flags; the
 * remaining entry points only set a zero status.
 */
#include "analysis/simulation_setup.hpp"

#include <cmath>

#include "analysis/analysis_options.hpp"
#include "analysis/context_flags.hpp"
#include "analysis/variable_data.hpp"
#include "analysis/working_model.hpp"

namespace kestra {

void DRDPSI(int& status) { status = 0; }
void DRMCSI(int& status) { status = 0; }
void DRSTSI(int& status) { status = 0; }

void INFSCA(int& status) {
  status = 0;
  int st = 0;
  CtxflgAllocate(st);
  if (st != 0) status = 1;
}

void DRDPNS(int& status) {
  status = 0;
  const int sta = GTPROC("STA");
  const int stp = GTPROC("STP");
  const int dur = GTPROC("DUR");
  int ntime = 1;
  if (sta > 0 && stp > 0 && dur > 0 && GTVTYP(sta) == 1 && GTVTYP(stp) == 1 && GTVTYP(dur) == 1) {
    // The 1.0e-6 keeps a quotient that rounds just below a whole number from losing a point: 0.3 /
    // 0.1 comes out as 2.9999999999999996, which floor alone would turn into 2.
    const double step = GTVINV(stp, 1);
    // A step of 0 has no number of time points: one point, never a
    // division by zero.
    if (step != 0.0) ntime = static_cast<int>(std::floor(GTVINV(dur, 1) / step + 1.0e-6));
  }
  STDPIF("NTIME", ntime);
}

void DRSPSQ(int& status) { status = 0; }
void DRMDCK(int& status) { status = 0; }

}  // namespace kestra
