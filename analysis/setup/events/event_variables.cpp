// The variables on which a list of single events depends.
#include "analysis/setup/events/event_variables.hpp"

#include <algorithm>
#include <string_view>

#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

void DRPAVA(std::span<const int> events, int& count, int& p, int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  count = 0;
  p = 0;
  int first = 0, last = 0, n = 0;
  GTCXVR(2, 0, first, last, n);
  int pmark = 0;
  // Zero-length blocks are not asked for: a context or model without
  // variables has nothing to list.
  if (n <= 0 || pb.NVAR <= 0) return;
  // The list is the caller's; a failure gives back what was taken.
  ScopedIntegerMark mark("DRPAVA END");
  if (!IVEC(n, p, "DRPAVA 1") || !IVEC(pb.NVAR, pmark, "DRPAVA 2")) {
    status = 2;
    p = 0;
    return;
  }
  std::ranges::fill(IWS(p, n), 0);
  std::ranges::fill(IWS(pmark, pb.NVAR), 0);
  for (int e : events) {
    int v = 0;
    int c = 0;
    GTSEVC(e, v, c);
    if (v < 1 || v > pb.NVAR) continue;
    IW(pmark + v - 1) = 1;
    const int np = GTVNPD(v);
    const int pl = GTVPDL(v);
    for (int k = 0; k < np && pl > 0; ++k) {
      const int u = IW(pl + k);
      if (u >= 1 && u <= pb.NVAR) IW(pmark + u - 1) = 1;
    }
  }
  const int seq = GTCXSQ(2, 0);
  for (int k = 0; k < n && seq > 0; ++k) {
    const int v = IW(seq + k);
    if (v >= 1 && v <= pb.NVAR && IW(pmark + v - 1) == 1) IW(p + count++) = v;
  }
  STFRIV(p + count, "DRPAVA 3");
  mark.keep();
}

}  // namespace kestra
