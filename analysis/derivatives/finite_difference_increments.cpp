// Step lengths of the numerical derivatives of an analysis.
#include "analysis/derivatives/finite_difference_increments.hpp"

#include <algorithm>
#include <cmath>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/blank_text.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {

// Option names by generic name (rows) and context (columns: context 1, context
// 2 in a nested analysis, context 2 otherwise, context 4).
constexpr std::string_view kIncrementOptions[5][5] = {
    {"UINC1", "GBUIC1", "SYUIC1", "UINC1", "GDUIC1"},   {"UINC2", "GBUIC2", "SYUIC2", "UINC2", "GDUIC2"},
    {"PINCAB", "GBPCAB", "SYPCAB", "PINCAB", "GDPCAB"}, {"PINCRL", "GBPCRL", "SYPCRL", "PINCRL", "GDPCRL"},
    {"PINCLM", "GBPCLM", "SYPCLM", "PINCLM", "GDPCLM"},
};

// Entry Q of N's shared-parameter list (word 30); 0 when N has none.
int sharedPosition(int n, int q) {
  // The tests before GTVPSN keep it from being asked for an input outside 1 .. GTVNIN(N).
  return VDW(n, VARDSC::PIPASS) > 0 && q >= 1 && q <= GTVNIN(n) ? GTVPSN(n, q) : 0;
}

bool nested() { return CXACTV(ANCTX::GLOBAL, 0); }

// Context code of a variable level: 1, 2, or 4 for a generated distribution.
int levelContext(int level) { return level > VARLEVEL::GENERATED_BASE ? ANCTX::GENERATED : level; }

// Near zero a relative step would vanish, so the absolute one is used there. Otherwise the step
// takes the sign of V: with PINCLM 0.1 and PINCRL 0.01, V = -20 gives -0.2.
double valueRule(int context, double v) {
  if (std::fabs(v) < GTCXIN(context, "PINCLM")) return GTCXIN(context, "PINCAB");
  return GTCXIN(context, "PINCRL") * v;
}

double contextV(int c, int n, int var, int coord) { return RW(GTCXVO(c, n) + GTVVIX(var, coord)); }
double contextZ(int c, int n, int var, int coord) { return RW(GTCXZO(c, n) + GTVZIX(var, coord) - 1); }

// A usable increment for a value V in CONTEXT where the rules gave H.
double nonZeroIncrement(int context, double v, double h) {
  // Tries H, the relative step, then the absolute step, and takes the first that is finite and not
  // 0. The last resort depends on no option: V = 500 gives 5e-4 and V = 0 gives 1e-6. V must be
  // finite, or that result would not be.
  if (h != 0.0 && std::isfinite(h)) return h;
  const double relative = GTCXIN(context, "PINCRL") * v;
  if (relative != 0.0 && std::isfinite(relative)) return relative;
  const double absolute = GTCXIN(context, "PINCAB");
  if (absolute != 0.0 && std::isfinite(absolute)) return absolute;
  return 1e-6 * std::max(1.0, std::fabs(v));
}

// The reference of input value P of variable G when it is a random variable
// (kind 2 or 3): R and its coordinate r.
bool randomReference(int g, int p, int& r, int& coord) {
  // R and COORD are set only when the result is true; a reference without a coordinate counts as
  // coordinate 1.
  if (g <= 0 || p <= 0 || p > GTVNIN(g)) return false;
  int var = 0, c = 0;
  if (!GTVPRF(g, p, var, c) || var <= 0) return false;
  const int kind = GTVTYP(var);
  if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) return false;
  r = var;
  coord = std::max(c, 1);
  return true;
}

}  // namespace

// Finds the row by the generic name in its first entry and the option by the context: UINC1 in
// context 2 reads SYUIC1 in a nested analysis and UINC1 otherwise. An unknown code or name gives
// 0, not an error.
double GTCXIN(int code, std::string_view generic) {
  const std::string_view name = trimBlanks(generic);
  int column = 0;
  if (code == ANCTX::GLOBAL) column = 1;
  if (code == ANCTX::SYSTEM) column = nested() ? 2 : 3;
  if (code == ANCTX::GENERATED) column = 4;
  if (column == 0) return 0.0;
  for (const auto& row : kIncrementOptions)
    if (row[0] == name) return GTDOPT(row[column]);
  return 0.0;
}

void PINCVL(int n, int q, int c, double& value, double& increment) {
  value = GTVINV(n, q);
  const ANPTRB& pb = Anptrb();
  // The user's flags and increments are one entry per sensitivity parameter.
  if (c > 0 && c <= GTNSEN() && pb.PUIFLG > 0 && pb.PUIVAL > 0 && IW(pb.PUIFLG + c - 1) == 1) {
    // A flagged parameter takes the user's increment as it stands, without the value rule.
    increment = RW(pb.PUIVAL + c - 1);
    return;
  }
  increment = valueRule(mainContext(), value);
}

// First settles which context K supplies the options and the current point, and whether a random
// variable R drives the input. If one does, the increment is the change of Z after a step UINC1 in
// V; if not, it comes from the user's increment or the value rule.
void GTPINC(VzRoutine vz, int n, int q, double& value, double& increment, int& status) {
  status = 0;
  const ScopedRealMark rmark("GTPINC END");
  value = GTVINV(n, q);
  // Levels from 4 up are treated alike in the choices below; KN keeps the number of the generated
  // context.
  const int level = std::min(GTVLEV(n), 4);
  const int top = mainContext();
  int k = levelContext(GTVLEV(n));
  int kn = GTVLEV(n) - VARLEVEL::GENERATED_BASE;
  int r = 0, rc = 0;
  bool driven = false;
  // A variable at the main context's own level has no context further out to share an input with,
  // so P stays 0.
  const int p = level == top ? 0 : sharedPosition(n, q);
  if (p > 0 && level == VARLEVEL::MAIN) {
    k = ANCTX::GLOBAL;
    driven = randomReference(GTPGD2(), p, r, rc);
  } else if (p > 0 && level == 4) {
    const int g = GTPGD1(kn);
    if (GTVLEV(g) == VARLEVEL::OUTER) {
      k = ANCTX::GLOBAL;
      driven = randomReference(g, p, r, rc);
    } else if (top == ANCTX::SYSTEM) {
      k = ANCTX::SYSTEM;
      driven = randomReference(g, p, r, rc);
    } else {
      // G may itself only pass the input on. If input Q of N is input 3 of G, and that is input 1
      // of the variable GTPGD2 gives, the reference is looked up at that last input, in the global
      // context.
      const int p2 = sharedPosition(g, p);
      if (p2 == 0) {
        k = ANCTX::SYSTEM;
        driven = randomReference(g, p, r, rc);
      } else {
        k = ANCTX::GLOBAL;
        driven = randomReference(GTPGD2(), p2, r, rc);
      }
    }
  }
  // The number applies to generated contexts only; the other contexts are read with 0.
  if (k != ANCTX::GENERATED) kn = 0;
  if (!driven) {
    int var = 0, coord = 0;
    const int c = GTVPAS(n, q);
    // Only an input without a reference that is a sensitivity parameter can have a user increment.
    if (!GTVPRF(n, q, var, coord) && c >= 1) {
      PINCVL(n, q, c, value, increment);
    } else {
      increment = valueRule(k, value);
    }
    return;
  }
  const int d = GTVDIM(r);
  int pv = 0, pz = 0;
  if (!RVEC(d, pv, "GTPINC 1") || !RVEC(d, pz, "GTPINC 2")) {
    status = 2;
    return;
  }
  std::span<double> vr = RWS(pv, d);
  std::span<double> zr = RWS(pz, d);
  // All coordinates are copied, not just RC, because VZ works on the whole variable. The step is
  // made in the copies, so the context's current point stays unchanged.
  for (int c = 1; c <= d; ++c) {
    vr[static_cast<std::size_t>(c - 1)] = contextV(k, kn, r, c);
    zr[static_cast<std::size_t>(c - 1)] = contextZ(k, kn, r, c);
  }
  vr[static_cast<std::size_t>(rc - 1)] += GTCXIN(k, "UINC1");
  static const int kVGiven[1] = {1};
  int st = 0;
  vz(1, std::span<const int>(kVGiven), r, vr, zr, st);
  // A transformation that fails leaves the value rule's increment.
  increment = st > 0 ? valueRule(k, value) : zr[static_cast<std::size_t>(rc - 1)] - value;
  // Only a lack of work space is passed on; other failures have been met by the value rule.
  if (st == RUN_NO_SPACE) status = 2;
}

void FNARIN(int, VzRoutine vz, int n, std::span<const int> lreq, std::span<const double>,
            std::span<const double>, std::span<const double>, std::span<double> dx, int& status) {
  status = 0;
  // Arguments beyond the shorter of the two lists are ignored.
  const std::size_t nreq = std::min(lreq.size(), dx.size());
  for (std::size_t i = 0; i < nreq; ++i) {
    const int q = lreq[i];
    const double value = GTVINV(n, q);
    int r = 0, coord = 0;
    const bool ref = GTVPRF(n, q, r, coord) && r > 0;
    const int kind = ref ? GTVTYP(r) : 0;
    // The context whose options give the fallback: that of the argument's
    // driving variable, else of N.
    int context = levelContext(GTVLEV(n));
    double h = 0.0;
    // A one-dimensional distribution needs no work vectors: its stored V is moved by UINC1,
    // transformed directly, and compared with its stored Z.
    if (ref && kind == VARKIND::DISTRIBUTION && GTVDIM(r) == 1) {
      const int level = GTVLEV(r);
      context = levelContext(level);
      const int gd = context == ANCTX::GENERATED ? level - VARLEVEL::GENERATED_BASE : 0;
      const double u = GTCXIN(context, "UINC1");
      const double v = contextV(context, gd, r, 1);
      const double z = contextZ(context, gd, r, 1);
      VariableDistribution d = variableDistribution(r);
      int ierr = 0;
      double z1 = 0.0;
      DISVTZ(d.dist, d.cpar, d.iatr, d.ratr, v + u, z1, ierr);
      // A failure here ends the call, leaving this and the later entries of DX unset.
      if (ierr > 0) {
        status = 1;
        return;
      }
      h = z1 - z;
      if (h == 0.0) {
        // Flat around the current point: the step between V = s and s + UINC1.
        const double s = v >= 0.0 ? 1.0 : -1.0;
        // For V = -3 and UINC1 = 0.01 this is Z(-0.99) less Z(-1), which stays on the side of zero
        // where V lies.
        double za = 0.0, zb = 0.0;
        int ea = 0, eb = 0;
        DISVTZ(d.dist, d.cpar, d.iatr, d.ratr, s + u, za, ea);
        DISVTZ(d.dist, d.cpar, d.iatr, d.ratr, s, zb, eb);
        if (ea > 0 || eb > 0) {
          status = 1;
          return;
        }
        h = za - zb;
      }
    } else if (ref && kind == VARKIND::GENERATED) {
      const int level = std::min(GTVLEV(r), static_cast<int>(VARLEVEL::MAIN));
      context = level;
      const double u = GTCXIN(context, "UINC1");
      double v = contextV(context, 0, r, 1) + u;
      double z = 0.0, dzdv = 0.0;
      const int nin = GTVNIN(r);
      std::span<const double> inputs =
          nin > 0 ? std::span<const double>(RWS(GTVPUP(r), nin)) : std::span<const double>{};
      int st = 0;
      GDVALZ(-GTVREF(r), false, false, true, false, inputs, 0, {}, v, z, dzdv, {}, st);
      if (st > 0) {
        status = st;
        return;
      }
      // The step is linear, from the slope at the moved V: DZDV = 4 with U = 0.01 gives 0.04.
      h = dzdv * u;
    } else {
      // No reference, a constant, function or time variable, a
      // multi-dimensional distribution, and every other kind.
      double ignored = 0.0;
      int st = 0;
      GTPINC(vz, n, q, ignored, h, st);
      // The first failure is kept as the status, but the loop goes on; H = 0 makes
      // nonZeroIncrement choose a step instead.
      if (st > 0 && status == 0) status = st;
      if (st > 0) h = 0.0;
    }
    // No step can be scaled to a value that is not finite, so the entry is 0 and the remaining
    // arguments are still worked out.
    if (!std::isfinite(value)) {
      if (status == 0) status = 1;
      dx[i] = 0.0;
      continue;
    }
    dx[i] = nonZeroIncrement(context, value, h);
  }
}

}  // namespace kestra
