// What the crossing-rate routines share.
#include "analysis/simulation/processes/crossing_rate_support.hpp"

#include <array>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

double crossingTimeQuantity(std::string_view key, int context, bool evaluate) {
  const int v = GTPROC(key);
  if (v <= 0) return 0.0;
  if (evaluate) {
    static constexpr int kFlag[1] = {1};
    const int nv = GTCXNV(context, 0);
    const int nz = GTCXNZ(context, 0);
    // A context with no V or no Z values gets an empty span, so its offset is not looked up.
    const std::span<double> vv = nv > 0 ? RWS(GTCXVO(context, 0) + 1, nv) : std::span<double>{};
    const std::span<double> zz = nz > 0 ? RWS(GTCXZO(context, 0), nz) : std::span<double>{};
    // The sequence holds one entry more than the predecessor count, for the variable itself: 3
    // predecessors give 4 entries.
    const std::span<const int> sequence = IWS(GTVPDL(v), GTVNPD(v) + 1);
    int status = 0;
    if (context == kGlobalContext) {
      GBVAVZ(1, sequence, kFlag, vv, zz, status);
    } else {
      VAVZSQ(1, sequence, kFlag, vv, zz, status);
    }
  }
  // Read after the evaluation, so that a value just renewed is the one returned.
  std::array<double, 1> value{0.0};
  GTVPCT(context, 0, v, 1, value);
  return value[0];
}

// The undefined marker is tested first so that it is not printed as a number; its text is 12
// characters wide, like the numeric field, which keeps result columns aligned.
std::string crossingRateText(double value) {
  return ISUNDF(value) ? std::string("   Undefined") : fortranE(value, 12, 5, 0, 1);
}

void writeCrossingTime(double t) {
  const int tv = GTPROC("TIM");
  if (tv <= 0) return;
  if (CXACTV(kGlobalContext, 0)) {
    const int link = GTPGD2();
    const int position = GTVPSN(tv, 1);
    // Positions count from 1, so position 3 is written at the start plus 2. Without a link, or
    // with a position outside the link's inputs, nothing is written.
    if (link > 0 && position >= 1 && position <= GTVNIN(link)) RW(GTVPUP(link) + position - 1) = t;
  } else {
    STVINV(tv, 1, t);
  }
}

}  // namespace kestra
