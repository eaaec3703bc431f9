// The boxes of the single-event and system-component searches.
#include "analysis/form/search/search_box.hpp"

#include <algorithm>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/form/search/search_bounds.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

// Variables whose own bounds enter the box: one-dimensional distributions and
// those whose distribution reference is not positive (generated
// distributions, joint variables of separate model records).
bool bounded(int var) {
  // A variable with several coordinates and a positive reference is passed over, so its part of
  // the box stays at the default half-width the caller filled in.
  return GTVTYP(var) == VARKIND::DISTRIBUTION && (GTVDIM(var) == 1 || GTVREF(var) <= 0);
}

}  // namespace

void boxOfSequence(std::span<const int> sequence, std::span<double> start, std::span<double> lo,
                   std::span<double> up, int& status, VariableBoundsRoutine bounds) {
  status = 0;
  const int n = static_cast<int>(start.size());
  for (int var : sequence) {
    if (!bounded(var)) continue;
    const int dim = GTVDIM(var);
    // V indices count from 1. Index 4 with dimension 2 hands elements 3 and 4 of LO and UP to the
    // conversion, while START goes in whole.
    const std::size_t first = static_cast<std::size_t>(GTVVIX(var, 1) - 1);
    const std::size_t d = static_cast<std::size_t>(dim);
    bounds(var, dim, n, start, lo.subspan(first, d), up.subspan(first, d), status);
    // Variables after the failing one keep the default half-width, so the box is still filled
    // throughout.
    if (status > 0) return;
  }
}

void GBOPBN(int n, std::span<double> start, std::span<double> lo, std::span<double> up, int& status) {
  const double x = GTDOPT("GBUBND");
  // Filled before the sequence is looked at, so that an empty sequence still leaves a complete
  // box.
  std::fill_n(lo.begin(), n, -x);
  std::fill_n(up.begin(), n, x);
  const int count = GTCXNR(ANCTX::GLOBAL, 0);
  status = 0;
  if (count <= 0) return;
  // START is cut to N values because boxOfSequence takes the number of coordinates from its
  // length.
  boxOfSequence(IWS(GTCXSQ(ANCTX::GLOBAL, 0), count), start.subspan(0, static_cast<std::size_t>(n)), lo, up,
                status, GBOBVO);
}

void SYOPBN(int ncomp, std::span<const int> events, std::span<const int> flags, int n,
            std::span<double> start, std::span<double> lo, std::span<double> up, int& status) {
  ScopedAreaMarks marks("SYOPBN END");
  status = 0;
  const bool modelEvents = Yoptns().componentSource != 0;
  double x = Mchcon()[MCHCON::SQRT_LARGE];
  if (modelEvents) x = GTDOPT(CXACTV(ANCTX::GLOBAL, 0) ? "SYUBND" : "USPBND");
  std::fill_n(lo.begin(), n, -x);
  std::fill_n(up.begin(), n, x);
  if (!modelEvents) return;
  std::vector<int> listed;
  // Flags 0, 1, 0 on events 5, 6, 7 list 5 and 7, in that order.
  for (int i = 0; i < ncomp; ++i)
    if (flags[static_cast<std::size_t>(i)] < 1) listed.push_back(events[static_cast<std::size_t>(i)]);
  const int c = static_cast<int>(listed.size());
  if (c == 0) return;
  const int b = GTKCUT(GTCUTN());
  int count = 0;
  int p = 0;
  // Fewer listed components than B need a sequence of their own from DRPAVA; exactly B use the one
  // GTCTSQ returns. With more than B, COUNT stays 0 and the default box stands.
  if (c < b) {
    DRPAVA(listed, count, p, status);
    if (status != 0) return;
  } else if (c == b) {
    GTCTSQ(count, p);
  }
  if (count > 0)
    boxOfSequence(IWS(p, count), start.subspan(0, static_cast<std::size_t>(n)), lo, up, status, SYOBVO);
}

}  // namespace kestra
