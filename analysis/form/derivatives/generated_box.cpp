// The box of a generated distribution's search.
#include <algorithm>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/search/search_bounds.hpp"
#include "analysis/form/search/search_box.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

// The generated distribution whose bounds GDOBVO converts (GDOPBN's GD), for
// the routine that BOXOFSEQUENCE calls with the kinds' common arguments.
struct GeneratedBoxWords {
  int gd = 0;
};
GeneratedBoxWords g_box;

void generatedBounds(int var, int dim, int n, std::span<double> start, std::span<double> lo,
                     std::span<double> up, int& status) {
  GDOBVO(g_box.gd, var, dim, n, start, lo, up, status);
}

}  // namespace

void GDOBVO(int gd, int var, int dim, int, std::span<double> start, std::span<double> lo,
            std::span<double> up, int& status) {
  variableBounds(
      ANCTX::GENERATED, gd, var, dim, start, lo, up,
      [gd](int v, std::span<double> s, std::span<double> z, int& st) {
        // By the flags of the Z coordinates: every one from Z to V.
        const std::vector<int> zToV(z.size(), 2);
        const int list[1] = {v};
        GVAVZS(gd, 21, 1, list, zToV, s, z, st);
      },
      status);
}

void GDOPBN(int gd, int n, std::span<double> start, std::span<double> lo, std::span<double> up, int& status) {
  const double x = GTDOPT("GDUBND");
  std::fill_n(lo.begin(), n, -x);
  std::fill_n(up.begin(), n, x);
  status = 0;
  const int count = GTCXNR(ANCTX::GENERATED, gd);
  if (count <= 0) return;
  const int kept = g_box.gd;
  g_box.gd = gd;
  boxOfSequence(IWS(GTCXSQ(ANCTX::GENERATED, gd), count), start.subspan(0, static_cast<std::size_t>(n)), lo,
                up, status, generatedBounds);
  g_box.gd = kept;
}

}  // namespace kestra
