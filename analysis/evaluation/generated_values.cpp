// Values of a generated distribution.
#include "analysis/evaluation/generated_values.hpp"

#include <cmath>
#include <cstdlib>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/evaluation/generated_search.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// Converts between v and z for a generated distribution by running the search of the method
// drivers on its nested model. GDVALZ is the centre: it refreshes the linked inputs through
// GDPARU, searches, then scales derivatives with the norm the search left behind, and stores the
// result last. GDVTOZ and GDZTOV are its two one-way forms. Statuses go through passedOn, which
// keeps RUN_NO_SPACE, turns other positive codes into 1 and the rest into 0.
int passedOn(int st) { return st == RUN_NO_SPACE ? st : st > 0 ? 1 : 0; }

}  // namespace

// A count below 2 in size changes nothing and is returned as 0, so callers test only for x >= 2
// and x <= -2.
int GDEXTR(int n) {
  const int variable = GTPGD1(n);
  if (variable < 1) return 0;
  const int p = VDW(variable, VARDSC::PIATTR);
  if (p <= 0) return 0;
  const int c = IW(p);
  return std::abs(c) < 2 ? 0 : c;
}

void GDDZDV(int n, double& dzdv, int& status) {
  dzdv = GDFRVAL(n);
  status = 0;
}

// The driver's sensitivities are multiplied by the gradient norm of the last design point, so a
// search must have run before. On failure they are left unscaled.
void GDSNSC(int n, int ns, std::span<const int> list, std::span<double> sens, int& status) {
  methodDrivers().GDSENS(n, false, ns, list, sens, status);
  if (status > 0) return;
  const double scale = GDFRVAL(n);
  for (int k = 0; k < ns && static_cast<std::size_t>(k) < sens.size(); ++k)
    sens[static_cast<std::size_t>(k)] *= scale;
}

void GDPARU(int, int n, std::span<const double> inputs, bool& changed, int& status) {
  status = 0;
  changed = false;
  int first = 0, last = 0, count = 0;
  GTCXVR(ANCTX::GENERATED, n, first, last, count);
  for (int s = first; s <= last && count > 0; ++s) {
    const int nin = GTVNIN(s);
    if (nin <= 0) continue;
    const bool linked = VDW(s, VARDSC::PIPASS) > 0;
    bool sChanged = false;
    bool otherReferences = false;
    for (int q = 1; q <= nin; ++q) {
      const int g = linked ? GTVPSN(s, q) : 0;
      if (g != 0) {
        if (g < 1 || static_cast<std::size_t>(g) > inputs.size()) continue;
        const double value = inputs[static_cast<std::size_t>(g - 1)];
        // Only a real difference counts as a change, which spares recomputing distributions whose
        // inputs stayed the same.
        if (GTVINV(s, q) != value) {
          STVINV(s, q, value);
          sChanged = true;
        }
      } else {
        int r = 0, c = 0;
        if (GTVPRF(s, q, r, c)) otherReferences = true;
      }
    }
    // Set before the skip below, so the caller hears of a new input even when the distribution is
    // not recomputed here.
    changed = changed || sChanged;
    if (!sChanged || otherReferences || GTVTYP(s) != VARKIND::DISTRIBUTION) continue;
    int st = 0;
    if (GTVREF(s) > 0) {
      st = recomputeDistribution(s);
    } else if (GTVREF(s) == kJointDistribution) {
      VAPRU2(s, "ALL", 0, nin, RWS(GTVPUP(s), nin), st);
    }
    if (st > 0) {
      status = passedOn(st);
      return;
    }
  }
}

void GDVALZ(int n, bool a, bool b, bool c, bool d, std::span<const double> inputs, int ns,
            std::span<const int> list, double& v, double& z, double& dzdv, std::span<double> sens,
            int& status) {
  bool changed = false;
  int st = 0;
  GDPARU(ANCTX::GENERATED, n, inputs, changed, st);
  if (st > 0) {
    status = passedOn(st);
    return;
  }
  const int x = GDEXTR(n);
  const double copies = std::abs(x);
  double f = v;
  if (!b) {
    // For x >= 2, Phi(v) = Phi(f)^x, as for the largest of x independent copies; for x <= -2 the
    // same holds for the upper tails, as for the smallest. With x = 2 and v = 0, f is the fractile
    // of 0.7071, about 0.545.
    if (x >= 2) f = DISLPV(DISVLP(v) / copies);
    if (x <= -2) f = -DISLPV(DISVLP(-v) / copies);
  } else if (a) {
    status = 1;
    return;
  }
  status = 0;
  if (a || b) {
    methodDrivers().GDSVZV(n, true, a, f, z, st);
    if (st > 0) {
      status = passedOn(st);
      return;
    }
  }
  if (b) {
    v = f;
    // The inverse of the step above: f = 0.545 with x = 2 leads back to v = 0.
    if (x >= 2) v = DISLPV(copies * DISVLP(f));
    if (x <= -2) v = -DISLPV(copies * DISVLP(-f));
  }
  if (c) {
    GDDZDV(n, dzdv, st);
    // Chain rule for df/dv, with DISMLR as the ratio of density to probability. For x = 2 and v =
    // 0 the factor is 0.798 / 0.486 / 2, about 0.82.
    if (x >= 2) dzdv = dzdv * DISMLR(v) / DISMLR(f) / copies;
    if (x <= -2) dzdv = dzdv * DISMLR(-v) / DISMLR(-f) / copies;
  }
  if (d) {
    GDSNSC(n, ns, list, sens, st);
    if (st > 0) {
      status = passedOn(st);
      return;
    }
  }
  GDRSLI(n, z, v, st);
  status = passedOn(st);
}

void GDVTOZ(int n, std::span<const double> inputs, double v, double& z, int& status) {
  double dzdv = 0.0;
  GDVALZ(n, true, false, false, false, inputs, 0, {}, v, z, dzdv, {}, status);
}

// The incoming v is not ignored: it is handed to the search as f before being replaced by the
// result.
void GDZTOV(int n, std::span<const double> inputs, double& v, double z, int& status) {
  double dzdv = 0.0;
  GDVALZ(n, false, true, false, false, inputs, 0, {}, v, z, dzdv, {}, status);
}

}  // namespace kestra
