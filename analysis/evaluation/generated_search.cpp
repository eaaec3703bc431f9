// What the evaluation of a generated distribution keeps of the design-point search in its nested
// model.
#include "analysis/evaluation/generated_search.hpp"

#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"

namespace kestra {

void GDRSLI(int n, double z, double v, int& status) {
  status = 0;
  const ScopedAreaMarks marks("GDRSLI END");
  if (!GTCXFL("GDITPT")) {
    return;
  }
  const int cut = GTCUTN();
  const int mode = GTPBW1();
  std::string id;
  RSNEWT("FORM/SORM GDS", n + 2, cut, mode, id);
  // Without an entry there is nothing to store under, and a deletion by
  // the pattern of a blank identifier would reach every double setting.
  if (trimBlanks(id).empty()) {
    status = 1;
    return;
  }
  int st = 0;
  DAPUDA(resultListKey(id, "GDS Fractile"), std::span<const double>(&z, 1), 1, st);
  if (st == 0) DAPUDA(resultListKey(id, "GDS V-argument"), std::span<const double>(&v, 1), 1, st);
  if (st != 0) {
    DADELDA(resultListKey(id, "*"));
    status = 1;
    return;
  }
  const int nz = GTCXNZ(4, n);
  const int nv = GTCXNV(4, n);
  int plist = 0;
  if (nz < 1 || !IVEC(nz, plist, "GDRSLI 1")) {
    status = nz < 1 ? 0 : 2;
    return;
  }
  // Each variable of the context by its number; a joint variable of separate
  // coordinate records by those records' variables, one per coordinate.
  int first = 0, last = 0, count = 0;
  GTCXVR(4, n, first, last, count);
  int k = 0;
  for (int var = first; var <= last; ++var) {
    if (GTVTYP(var) == VARKIND::DISTRIBUTION && GTVREF(var) == kJointDistribution) {
      for (int c = 1; c <= GTVDIM(var) && k < nz; ++c) IW(plist + k++) = GTVLNK(var, c);
    } else if (k < nz) {
      IW(plist + k++) = var;
    }
  }
  const int p2 = GDGTVEC2(n);
  const std::span<const double> vpoint = p2 > 0 && nv > 0 ? RWS(p2, nv) : std::span<const double>{};
  const int p1 = GDGTVEC1(n);
  const std::span<const double> upoint = p1 > 0 && nv > 0 ? RWS(p1, nv) : std::span<const double>{};
  RSLINP(4, n, cut, mode, {}, {}, IWS(plist, k), RWS(GTCXZO(4, n), nz), vpoint, upoint, st);
  // The store of the point deletes the entry's values when it fails: the
  // result is then not there.
  status = st > 0 ? 1 : 0;
}

namespace {

// Entry N of the GDSTAB list of word W (1-based), 0 without the list or for
// an N beyond the generated distributions.
int gdstabEntry(int w, int n) {
  const int list = Gdstab().words[w - 1];
  if (list <= 0 || n < 1 || n > GTNGDS()) return 0;
  return list + n - 1;
}

int gdstabVector(int w, int n) {
  const int p = gdstabEntry(w, n);
  return p > 0 ? IW(p) : 0;
}

}  // namespace

int GDGTVEC1(int n) { return gdstabVector(1, n); }
int GDGTVEC2(int n) { return gdstabVector(2, n); }
int GDGTVEC3(int n) { return gdstabVector(3, n); }
int GDGTVEC4(int n) { return gdstabVector(4, n); }
int GDIXSCL5(int n) { return gdstabEntry(5, n); }

double GDFRVAL(int n) {
  const int p = GDIXSCL5(n);
  return p > 0 ? RW(p) : 0.0;
}

}  // namespace kestra
