// The value of a generated distribution by the first-order method.
#include "analysis/form/derivatives/generated_value.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/debug/debug_output.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/evaluation/generated_search.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

constexpr int kGeneratedContext = 4;

// 2 stays 2; any other failure (an interruption too) is 1.
int gvvFailure(int st) { return st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED; }

// Copies N doubles into the GDSTAB vector at position P (none when the
// set-up made no vector).
void gvvStore(int p, std::span<const double> values) {
  if (p > 0 && !values.empty())
    std::copy(values.begin(), values.end(), RWS(p, static_cast<int>(values.size())).begin());
}

}  // namespace

void GDSVZV(int n, bool givenScore, double& v, double& z, int& status) {
  status = 0;
  ScopedRealMark marks("GDSVZV END");
  // These words are shared with the search routines, so the number, kind, score and value must be
  // set before GDSTRT and GDOPTI run; the scale follows as soon as GDSTRT has found it.
  GDSRCH& words = Gdsrch();
  words.number = n;
  words.kind = givenScore ? kSeekValue : kSeekScore;
  words.score = v;
  words.value = z;
  const int nv = GTCXNV(kGeneratedContext, n);
  auto finish = [&](int st) { status = st; };
  // A distribution that depends on no random variable has no search space.
  if (nv < 1) return finish(1);
  int px = 0, pstart = 0, pg = 0, pscratch = 0;
  if (!RVEC(nv, px, "GDSVZV 1") || !RVEC(nv, pstart, "GDSVZV 2") || !RVEC(nv, pg, "GDSVZV 3") ||
      !RVEC(nv, pscratch, "GDSVZV 4"))
    return finish(2);
  // The scratch vector belongs to this call's work space and is valid only until the mark releases
  // it on return.
  words.scratch = pscratch;
  std::span<double> x = RWS(px, nv);
  std::span<double> start = RWS(pstart, nv);
  std::span<double> g = RWS(pg, nv);
  double found = z;
  double score = v;
  int st = 0;
  if (givenScore && v == 0.0) {
    // The median: f at the origin, no search. Its evaluation must succeed
    // like any other.
    std::fill(x.begin(), x.end(), 0.0);
    double f = 0.0;
    GDOPSL(n, true, true, nv, x, f, g, st);
    if (st > 0) return finish(gvvFailure(st));
    found = f;
  } else {
    double scale = 1.0;
    GDSTRT(words.kind, n, v, nv, start, scale, st);
    if (st > 0) return finish(gvvFailure(st));
    words.scale = scale;
    double distance = 0.0, value = 0.0, multiplier = 0.0;
    GDOPTI(words.kind, nv, start, x, distance, value, g, multiplier, st);
    if (st > 0) return finish(gvvFailure(st));
    // The value sought is read from the shared words, not from GDOPTI's own value output.
    if (givenScore) {
      found = words.value;
    } else {
      // The distance has no sign; the slope of f along x supplies it. For f = u and z = -2 the
      // design point is x = -2 with g = 1, the product is -2 and the score is -2; for z = 2 both
      // are positive. The scale is not yet applied to g here, but a positive factor cannot change
      // the sign.
      score = SVDOTD(nv, x, 1, g, 1) < 0.0 ? -distance : distance;
    }
    // The search's gradient is brought back from the scaled constraint to f itself. The median
    // branch takes its gradient straight from GDOPSL and gets no factor.
    for (double& gi : g) gi *= words.scale;
  }
  // The state block is written only from here on, after the last step that can return a failure,
  // so a failed call cannot leave a mixture of two searches in it.
  gvvStore(GDGTVEC1(n), x);
  if (const int p2 = GDGTVEC2(n); p2 > 0) GDUTOV(n, nv, x, RWS(p2, nv));
  const int nz = GTCXNZ(kGeneratedContext, n);
  if (nz > 0) gvvStore(GDGTVEC3(n), RWS(GTCXZO(kGeneratedContext, n), nz));
  gvvStore(GDGTVEC4(n), g);
  // The norm is dz/dv because the design point moves along the gradient when v changes, so it must
  // be taken after the scale has been applied to g.
  if (const int p5 = GDIXSCL5(n); p5 > 0) RW(p5) = SVNORM2D(nv, g, 1);
  if (givenScore) {
    z = found;
  } else {
    v = score;
  }
  finish(0);
}

void GDSTRT(int kind, int n, double v, int nv, std::span<double> start, double& scale, int& status) {
  ScopedRealMark marks("GDSTRT END");
  auto finish = [&](int st) { status = st; };
  int pg = 0;
  if (!RVEC(nv, pg, "GDSTRT 1")) return finish(2);
  std::span<double> grad = RWS(pg, nv);
  std::fill_n(start.begin(), nv, 0.0);
  int st = 0;
  GDSTPT(n, nv, start, st);
  if (st > 0) return finish(gvvFailure(st));
  double f = 0.0;
  GDOPSL(n, true, true, nv, start, f, grad, st);
  if (st > 0) return finish(gvvFailure(st));
  const double norm = SVNORM2D(nv, grad, 1);
  // A zero norm gives no direction to move in and would be a divisor below. A NaN norm does not
  // compare equal to zero, so it passes this test and gets the scale 1.
  if (norm == 0.0) {
    MSGPUT("Zero gradient for generated distribution at");
    MSGADDTXT(1, "starting point");
    MSGUSE(1);
    return finish(1);
  }
  scale = std::isnan(norm) ? 1.0 : std::sqrt(norm);
  if (kind == kSeekValue) {
    // The step has length |V| and, for negative V, goes against the gradient, towards smaller f.
    // With gradient (3, 4), norm 5 and V = -2 the start is (-1.2, -1.6). The other kind keeps the
    // users' start point.
    for (int i = 0; i < nv; ++i) start[formIx(i)] = v * grad[formIx(i)] / norm;
  }
  finish(0);
}

void GDSTPT(int n, int nv, std::span<double> u0, int& status) {
  status = 0;
  ScopedAreaMarks marks("GDSTPT END");
  std::fill_n(u0.begin(), nv, 0.0);
  const int nz = GTCXNZ(kGeneratedContext, n);
  if (nz < 1) return;
  int pflags = 0, pz = 0;
  if (!IVEC(nz, pflags, "GDSTPT 1") || !RVEC(nz, pz, "GDSTPT 2")) {
    status = 2;
    return;
  }
  std::span<int> flags = IWS(pflags, nz);
  std::span<double> zwork = RWS(pz, nz);
  std::span<double> context = RWS(GTCXZO(kGeneratedContext, n), nz);
  // Flag 1 is the default: a coordinate without a start entry goes from its V of 0 to Z. Entries
  // found below replace both the flag and the Z value. The walk runs on a copy of the context's Z
  // values, so a failure leaves those untouched.
  std::fill(flags.begin(), flags.end(), 1);
  std::copy(context.begin(), context.end(), zwork.begin());
  int first = 0, last = 0, count = 0;
  GTCXVR(kGeneratedContext, n, first, last, count);
  for (int var = first; var <= last; ++var) {
    const int entry = GTVSPT(var);
    if (GTVTYP(var) != VARKIND::DISTRIBUTION || entry == 0) continue;
    // The entry: the real position of the start values, then one flag per
    // coordinate.
    const int zi = GTVZIX(var, 1);
    // Z indices count from 1 and elements from 0: zi = 3 and c = 1 give element 2. Indices outside
    // the context's Z values are passed over.
    for (int c = 1; c <= GTVDIM(var); ++c) {
      const int at = zi + c - 2;
      if (at < 0 || at >= nz) continue;
      flags[formIx(at)] = IW(entry + c);
      zwork[formIx(at)] = RW(IW(entry) + c - 1);
    }
  }
  // Mode 21 is odd, so the whole sequence is evaluated, and lies in the range that reads one flag
  // per Z coordinate.
  const int nseq = GTCXNR(kGeneratedContext, n);
  int st = 0;
  if (nseq > 0)
    GVAVZS(n, 21, nseq, IWS(GTCXSQ(kGeneratedContext, n), nseq), flags, u0.first(formIx(nv)), zwork, st);
  if (st <= 0) std::copy(zwork.begin(), zwork.end(), context.begin());
  status = st;
}

void GDUTOV(int n, int nv, std::span<const double> ustar, std::span<double> lp) {
  // The plain copy is already the answer for variables that are not joint; the loop below
  // overwrites only the blocks of joint variables.
  std::copy_n(ustar.begin(), nv, lp.begin());
  if (Anptrb().NCORRE == 0) return;
  const int nseq = GTCXNR(kGeneratedContext, n);
  if (nseq <= 0) return;
  for (int var : IWS(GTCXSQ(kGeneratedContext, n), nseq)) {
    if (GTVTYP(var) == VARKIND::DISTRIBUTION && GTVREF(var) == kJointDistribution)
      jointFactorBlock(var, ustar.first(formIx(nv)), lp.first(formIx(nv)));
  }
}

void GDSENS(int n, bool wantDirection, int nsens, std::span<const int> parameters,
            std::span<double> direction, std::span<double> sensitivities, int& status) {
  status = 0;
  if (nsens == 0 && !wantDirection) return;
  ScopedRealMark marks("GDSENS END");
  const int nv = GTCXNV(kGeneratedContext, n);
  const int nz = GTCXNZ(kGeneratedContext, n);
  // The outputs are zeroed before the checks, so a call that stops at them returns zeros.
  if (nsens > 0) std::fill_n(sensitivities.begin(), nsens, 0.0);
  if (wantDirection) std::fill_n(direction.begin(), nv, 0.0);
  const bool debug = GTCXDB(kGeneratedContext) > 4;
  if (debug) {
    std::string line = "START OF *GDSENS*";
    DBGLIN(line);
  }
  int p1 = 0, p3 = 0, p4 = 0;
  if (nv < 1 || nz < 1 || !RVEC(nv, p1, "GDSENS 1") || !RVEC(nz, p3, "GDSENS 2") ||
      !RVEC(nv, p4, "GDSENS 3") || GDGTVEC1(n) <= 0 || GDGTVEC3(n) <= 0 || GDGTVEC4(n) <= 0) {
    status = nv < 1 || nz < 1 || GDGTVEC1(n) <= 0 ? 1 : 2;
  } else {
    // GDSENX works on copies, so the point, Z values and gradient that GDSVZV stored stay as they
    // were. A search must have succeeded before, since these vectors are its results.
    std::copy_n(RWS(GDGTVEC1(n), nv).begin(), nv, RWS(p1, nv).begin());
    std::copy_n(RWS(GDGTVEC3(n), nz).begin(), nz, RWS(p3, nz).begin());
    std::copy_n(RWS(GDGTVEC4(n), nv).begin(), nv, RWS(p4, nv).begin());
    GDSENX(n, wantDirection, nv, nz, nsens, parameters, RWS(p1, nv), RWS(p3, nz), RWS(p4, nv), GDFRVAL(n),
           direction, sensitivities, status);
  }
  if (debug) {
    std::string line = " EXITING *GDSENS* WITH INFO= " + fortranI(status, 3);
    DBGLIN(line);
  }
}

}  // namespace kestra
