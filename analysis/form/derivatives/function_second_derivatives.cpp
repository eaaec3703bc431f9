// Second derivatives of a function variable's coordinates with respect to two of its input values
// (its arguments), for the second-order parameter walk.
#include "analysis/form/derivatives/function_second_derivatives.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/derivatives/function_gradients.hpp"
#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/response_surface.hpp"

namespace kestra {

namespace {
namespace fsd2 {

// Position (1-based) of input value X in P; 0 when it does not stand there.
int positionIn(std::span<const int> p, int x) { return GTLSTP(x, static_cast<int>(p.size()), p); }

// The values of the N coordinates at the moved arguments ARGS into OUT;
// status 0 or 1 (reported by the evaluator).
using Evaluate = std::function<int(std::span<const double> args, std::span<double> out)>;

// The second difference of the header for N coordinates, evaluating through
// EVAL at the arguments COPY (a working copy of ARGS, put back after each
// pair). F1 (n x m1) and F2 (n x m2) and VALUES (n) are scratch.
int secondDifference(int n, std::span<const double> args, std::span<double> copy, std::span<const int> p,
                     std::span<const double> incr, std::span<const int> list1, std::span<const double> incr1,
                     std::span<const int> list2, std::span<const double> incr2, std::span<const double> z0,
                     std::span<const double> f, std::span<double> s, std::span<double> f1,
                     std::span<double> f2, std::span<double> values, const Evaluate& eval) {
  const std::size_t m1 = list1.size(), m2 = list2.size(), nn = formIx(n);
  // Estimates the value at a point moved in one argument as Z0 + F h, which saves an evaluation
  // there. It reproduces that value when F is a forward difference with the same increment h. The
  // result has one column of N values for each entry of the list.
  auto estimate = [&](std::span<const int> list, std::span<double> out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int k = positionIn(p, list[i]);
      if (k < 1) return false;
      const double hp = incr[formIx(k - 1)];
      for (std::size_t c = 0; c < nn; ++c) out[c + nn * i] = z0[c] + f[c + nn * formIx(k - 1)] * hp;
    }
    return true;
  };
  // An entry that is not in P has neither a first derivative nor an increment to estimate from, so
  // the whole difference ends with status 1.
  if (!estimate(list1, f1) || !estimate(list2, f2)) return 1;
  for (std::size_t j = 0; j < m2; ++j) {
    for (std::size_t i = 0; i < m1; ++i) {
      const std::size_t t1 = formIx(list1[i] - 1), t2 = formIx(list2[j] - 1);
      if (t1 >= args.size() || t2 >= args.size()) return 1;
      // For the same argument twice the point moves by two steps, giving f(x + 2h) - 2 f(x + h) +
      // f(x) over h squared. This needs INCR1(i) and INCR2(j) to be equal. For x squared at 3 with
      // h = 0.1: 10.24 - 9.61 - 9.61 + 9 = 0.02, divided by 0.01 is 2.
      if (t1 == t2) {
        copy[t1] = args[t1] + 2.0 * incr1[i];
      } else {
        copy[t1] = args[t1] + incr1[i];
        copy[t2] = args[t2] + incr2[j];
      }
      const int st = eval(copy, values);
      // Put back after the evaluation, so that an evaluator reporting its arguments sees the moved
      // point, but before the status test, so that COPY equals ARGS again on failure too. With t1
      // equal to t2 both lines write the same element.
      copy[t1] = args[t1];
      copy[t2] = args[t2];
      if (st != 0) return st;
      // The coordinate runs fastest, then LIST1, then LIST2. For f = xy at (2, 3) with steps 0.1
      // and 0.2: 6.72 - 6.3 - 6.4 + 6 = 0.02, divided by 0.1 and by 0.2 is 1.
      for (std::size_t c = 0; c < nn; ++c)
        s[c + nn * (i + m1 * j)] =
            (values[c] - f1[c + nn * i] - f2[c + nn * j] + z0[c]) / incr1[i] / incr2[j];
    }
  }
  return 0;
}

// The second derivatives S(i, j) of formula variable V as the forward
// differences of its exact first derivatives by LIST1, moving argument
// LIST2(j) by INCR2(j) in COPY (a working copy of ARGS, put back), where
// they are exact at ARGS with the value Z0 (exactFormulaGradient) and at
// every moved point. The second difference of the values cannot take
// exact first derivatives: its estimate Z0 + F h of the value at a point
// moved in one argument is that value only for first derivatives that are
// differences with the same increment, and otherwise leaves half the second
// derivative by each argument, times the ratio of the increments, in the
// result. False, with S and STATUS untouched, where the derivatives are not
// exact (the values are differenced) or an entry of the lists is not in P
// (the difference of the values reports it).
bool exactSecondDerivatives(int v, std::span<const double> args, std::span<double> copy,
                            std::span<const int> p, std::span<const int> list1, std::span<const int> list2,
                            std::span<const double> incr2, double z0, std::span<double> s, int& status) {
  const std::size_t m1 = list1.size(), m2 = list2.size();
  // An entry must be in P and also be a number of an existing argument, because it indexes ARGS
  // and COPY below.
  auto listed = [&](int x) { return positionIn(p, x) >= 1 && x >= 1 && formIx(x) <= args.size(); };
  if (!std::ranges::all_of(list1, listed) || !std::ranges::all_of(list2, listed)) return false;
  PreparedFormula formula;
  // The derivatives are gathered here and not in S, so that a return of false at a later moved
  // point leaves S as it was for the difference of the values.
  std::vector<double> base(m1), moved(m1 * m2);
  // Besides the derivatives at ARGS this sets up FORMULA, which the loop below evaluates again at
  // the moved points.
  if (!exactFormulaGradient(v, args, list1, z0, formula, base)) return false;
  double value = 0.0;
  for (std::size_t j = 0; j < m2; ++j) {
    const std::size_t t = formIx(list2[j] - 1);
    copy[t] = args[t] + incr2[j];
    // Column j of MOVED takes the M1 first derivatives at the point moved in LIST2(j); the value
    // itself is not used.
    const bool ok = formula.derivatives(copy, list1, value, std::span<double>(moved).subspan(m1 * j, m1));
    copy[t] = args[t];
    // One moved point without exact derivatives rejects the whole result, so exact and differenced
    // columns are never mixed. COPY has been put back by then and can serve the fallback.
    if (!ok) return false;
  }
  // For f = x squared times y at (2, 3), the derivative by x is 12; moving y by 0.2 gives 12.8,
  // and 0.8 / 0.2 = 4 is the mixed derivative 2x.
  for (std::size_t j = 0; j < m2; ++j)
    for (std::size_t i = 0; i < m1; ++i) s[i + m1 * j] = (moved[i + m1 * j] - base[i]) / incr2[j];
  // One gradient at ARGS plus one for each moved point: three entries in LIST2 count as 4.
  FNCCNT(v, "FPAR", static_cast<int>(m2) + 1);
  status = 0;
  return true;
}

}  // namespace fsd2
}  // namespace

void D2FPFU(bool computeIncr, int context, VzRoutine vz, IncrementRoutine increment, int v,
            std::span<const int> coords, std::span<const int> p, std::span<const double> givenIncr,
            std::span<const int> list1, std::span<const int> list2, std::span<const double> vv,
            std::span<const double> z, std::span<const double> fin, std::span<double> result, int& status) {
  status = 0;
  // Releases all the blocks taken below on any return, which is why the many early exits need no
  // cleanup of their own.
  ScopedRealMark marks("D2FPFU END");
  auto finish = [&](int st) { status = st; };
  int st = 0;
  VAREFU(v, z, st);
  if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
  const int n = static_cast<int>(coords.size());
  const int np = static_cast<int>(p.size());
  const int m1 = static_cast<int>(list1.size()), m2 = static_cast<int>(list2.size());
  // Nothing to differentiate counts as success, and RESULT is not touched.
  if (n < 1 || np < 1 || m1 < 1 || m2 < 1) return finish(0);
  // FIN is N by P.size() and RESULT is N by M1 by M2: for 2 coordinates, 3 arguments in P and
  // lists of 2 and 2 they need 6 and 8 values.
  if (fin.size() < formIx(n) * formIx(np) || result.size() < formIx(n) * formIx(m1) * formIx(m2))
    return finish(1);
  int pinc = 0, pi1 = 0, pi2 = 0, pz0 = 0, pf = 0, ps = 0;
  if (!RVEC(np, pinc, "D2ZPFU 1")) return finish(2);
  std::span<double> incr = RWS(pinc, np);
  // Either way INCR follows the order of P. Given increments should be those FIN was differenced
  // with, since the second difference multiplies the two to get back the value at a moved point.
  if (computeIncr) {
    increment(context, vz, v, p, z, {}, vv, incr, st);
    if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
  } else {
    if (givenIncr.size() < formIx(np)) return finish(1);
    std::copy_n(givenIncr.begin(), np, incr.begin());
  }
  if (!RVEC(m1, pi1, "D2ZPFU 2") || !RVEC(m2, pi2, "D2ZPFU 3")) return finish(2);
  std::span<double> incr1 = RWS(pi1, m1), incr2 = RWS(pi2, m2);
  for (int i = 0; i < m1; ++i) {
    // Increments are found by the position in P, not by argument number: with P = 4, 7, 9 the
    // entry 9 takes INCR(3). An argument standing in both lists thus gets the same increment in
    // both, as the double step on the diagonal needs.
    const int k = fsd2::positionIn(p, list1[formIx(i)]);
    if (k < 1) return finish(1);
    incr1[formIx(i)] = incr[formIx(k - 1)];
  }
  for (int j = 0; j < m2; ++j) {
    const int k = fsd2::positionIn(p, list2[formIx(j)]);
    if (k < 1) return finish(1);
    incr2[formIx(j)] = incr[formIx(k - 1)];
  }
  if (!RVEC(n, pz0, "D2FPFU 2")) return finish(2);
  std::span<double> z0 = RWS(pz0, n);
  for (int c = 0; c < n; ++c) {
    // COORDS holds coordinate numbers within V; GTVZIX turns them into 1-based places in Z. Z0 is
    // the value at the unmoved point.
    const int k = GTVZIX(v, coords[formIx(c)]);
    if (k < 1 || formIx(k) > z.size()) return finish(1);
    z0[formIx(c)] = z[formIx(k - 1)];
  }
  if (!RVEC(n * np, pf, "D2FPFU 3") || !RVEC(n * m1 * m2, ps, "D2FPFU 4")) return finish(2);
  std::span<double> f = RWS(pf, n * np);
  std::copy_n(fin.begin(), n * np, f.begin());
  // The result is built in scratch and copied out at the end, so a failure in the dispatch leaves
  // RESULT unchanged.
  std::span<double> s = RWS(ps, n * m1 * m2);
  const int nin = GTVNIN(v);
  // This is a view of V's argument values in work space, not a copy; the routines below move
  // arguments in copies of their own.
  const std::span<const double> args =
      nin > 0 ? std::span<const double>(RWS(GTVPUP(v), nin)) : std::span<const double>{};
  D2FDSP(v, args, coords, p, incr, list1, incr1, list2, incr2, z0, f, s, st);
  if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
  std::copy(s.begin(), s.end(), result.begin());
  finish(0);
}

void D2FDSP(int v, std::span<const double> args, std::span<const int> coords, std::span<const int> p,
            std::span<const double> incr, std::span<const int> list1, std::span<const double> incr1,
            std::span<const int> list2, std::span<const double> incr2, std::span<const double> z0,
            std::span<const double> f, std::span<double> s, int& status) {
  int sublib = 0, funcno = 0;
  GTVFUN(v, sublib, funcno);
  // An integration function is differenced on the run's evaluator like a
  // formula: the library's query does not know the run's integration
  // functions.
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL) {
    // No COORDS are passed here or to RSGRD2, since both work on a single coordinate; GRD2X1
    // handles several.
    SFGRD2(v, args, p, incr, list1, incr1, list2, incr2, z0, f, s, status);
  } else if (sublib == SUBL_RESPONSE) {
    // No increments are passed: the surface evaluation returns the second derivatives directly.
    RSGRD2(v, args, p, list1, list2, z0, f, s, status);
  } else {
    GRD2X1(v, args, coords, p, incr, list1, incr1, list2, incr2, z0, f, s, status);
  }
}

void SFGRD2(int v, std::span<const double> args, std::span<const int> p, std::span<const double> incr,
            std::span<const int> list1, std::span<const double> incr1, std::span<const int> list2,
            std::span<const double> incr2, std::span<const double> z0, std::span<const double> f,
            std::span<double> s, int& status) {
  status = 0;
  const int m1 = static_cast<int>(list1.size()), m2 = static_cast<int>(list2.size());
  const int na = static_cast<int>(args.size());
  if (m1 < 1 || m2 < 1) return;
  ScopedRealMark marks("SFGRD2 END");
  int pa = 0, p1 = 0, p2 = 0, pv = 0;
  // The copy of the arguments is skipped for a function without arguments; the first block that
  // cannot be had stops the rest.
  if ((na > 0 && !RVEC(na, pa, "SFGRD2 1")) || !RVEC(m1, p1, "SFGRD2 2") || !RVEC(m2, p2, "SFGRD2 3") ||
      !RVEC(1, pv, "SFGRD2 4")) {
    status = 2;
    return;
  }
  int sublib = 0, funcno = 0;
  GTVFUN(v, sublib, funcno);
  std::span<double> copy = na > 0 ? RWS(pa, na) : std::span<double>{};
  std::copy(args.begin(), args.end(), copy.begin());
  // The exact way is tried first and does its own counting. After false, COPY equals ARGS again
  // and S is unset, so the second difference can start from the same state.
  if (fsd2::exactSecondDerivatives(v, args, copy, p, list1, list2, incr2, z0[0], s, status)) return;
  const fsd2::Evaluate eval = [&](std::span<const double> x, std::span<double> out) {
    int st = 0;
    FSYMEV(sublib, funcno, x, false, 0.0, 0.0, out[0], st);
    if (st != 0) {
      // The failure is reported here together with the moved arguments X; the 1 returned then ends
      // the second difference at once.
      FNERRP("FUNCVAL", 2, true, sublib, funcno, 1, st, v);
      FNARGP(v, x);
      return 1;
    }
    return 0;
  };
  status = fsd2::secondDifference(1, args, copy, p, incr, list1, incr1, list2, incr2, z0, f, s, RWS(p1, m1),
                                  RWS(p2, m2), RWS(pv, 1), eval);
  // One evaluation per pair of entries, so lists of 2 and 3 count as 6; a failed run adds nothing.
  if (status == 0) FNCCNT(v, "FUNC", m1 * m2);
}

void RSGRD2(int v, std::span<const double> args, std::span<const int>, std::span<const int> list1,
            std::span<const int> list2, std::span<const double>, std::span<const double>, std::span<double> s,
            int& status) {
  status = 0;
  if (list1.empty() || list2.empty()) return;
  int sublib = 0, funcno = 0;
  GTVFUN(v, sublib, funcno);
  // The surface in the run's tables is the current one for this request; the
  // caller's current surface is given back afterwards.
  const CURRENTSURFACE outer = currentSurface();
  // C refers to the current surface itself while OUTER is a copy, so FNTBLK fills the surface that
  // RSFEVAL, which is given none, evaluates.
  CURRENTSURFACE& c = currentSurface();
  int st = 0;
  FNTBLK(funcno, c.nterm, c.terms, c.coefs, c.narg, st);
  if (st == 0) {
    double value = 0.0;
    RSFEVAL("D2FUNC", args, {}, list1, list2, value, {}, s.first(list1.size() * list2.size()), st);
  }
  // Stands before the status test so that the caller's surface comes back after a failed table
  // lookup or evaluation as well.
  currentSurface() = outer;
  if (st != 0) status = 1;
}

// Picks the method by the derivative order the library reports for the function: 2 or more asks it
// for the second derivatives, 1 differences its first derivatives along LIST2, and anything lower
// differences the values. All three go through the one query helper and write S in the same
// layout. F must hold the first derivatives at ARGS, one column of N for each entry of P.
void GRD2X1(int v, std::span<const double> args, std::span<const int> coords, std::span<const int> p,
            std::span<const double> incr, std::span<const int> list1, std::span<const double> incr1,
            std::span<const int> list2, std::span<const double> incr2, std::span<const double> z0,
            std::span<const double> f, std::span<double> s, int& status) {
  status = 0;
  const int n = static_cast<int>(coords.size());
  const int np = static_cast<int>(p.size());
  const int m1 = static_cast<int>(list1.size()), m2 = static_cast<int>(list2.size());
  const int na = static_cast<int>(args.size());
  if (n < 1 || m1 < 1 || m2 < 1) return;
  // Covers integer and real blocks alike, as both kinds are taken below.
  ScopedAreaMarks marks("GRD2X1 END");
  auto finish = [&](int st) { status = st; };
  int sublib = 0, funcno = 0;
  GTVFUN(v, sublib, funcno);
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(v, name, count);
  FNOPLD(v);
  int pa = 0, pflag = 0;
  if ((na > 0 && !RVEC(na, pa, "GRD2X1  1")) || !IVEC(n, pflag, "GRD2X1  2")) return finish(2);
  std::span<double> copy = na > 0 ? RWS(pa, na) : std::span<double>{};
  std::copy(args.begin(), args.end(), copy.begin());
  std::span<int> flags = IWS(pflag, n);
  int grad = 0, st = 0;
  PIFLIB("FUNCGRAD", sublib, funcno, grad, st);
  if (st > 0) {
    FNERRP("FUNCGRAD", 2, true, sublib, funcno, 0, st, v);
    return finish(1);
  }
  int pp = 0, pinc = 0, pl1 = 0, pi1 = 0, pl2 = 0, pi2 = 0, pz0 = 0, pf = 0, pd1 = 0, pd2 = 0, pval = 0,
      pc = 0;
  // Block 12 has two uses, hence its size: first derivatives by all of P at a moved point (N by
  // P.size()), or the value estimates for LIST2 (N by M2). With N 2, M2 3 and 5 entries in P it
  // holds 10 values.
  if (!IVEC(np, pp, "GRD2X1  3") || !RVEC(np, pinc, "GRD2X1  4") || !IVEC(m1, pl1, "GRD2X1  5") ||
      !RVEC(m1, pi1, "GRD2X1  6") || !IVEC(m2, pl2, "GRD2X1  7") || !RVEC(m2, pi2, "GRD2X1  8") ||
      !RVEC(n, pz0, "GRD2X1  9") || !RVEC(n * np, pf, "GRD2X1 10") || !RVEC(n * m1, pd1, "GRD2X1 11") ||
      !RVEC(n * std::max(m2, np), pd2, "GRD2X1 12") || !RVEC(n, pval, "GRD2X1 13") ||
      !IVEC(n, pc, "GRD2X1 14"))
    return finish(2);
  std::span<int> pl = IWS(pp, np), l1 = IWS(pl1, m1), l2 = IWS(pl2, m2), cl = IWS(pc, n);
  std::span<double> pinc_ = RWS(pinc, np), i1 = RWS(pi1, m1), i2 = RWS(pi2, m2);
  std::copy(p.begin(), p.end(), pl.begin());
  std::copy_n(incr.begin(), np, pinc_.begin());
  std::copy(list1.begin(), list1.end(), l1.begin());
  std::copy_n(incr1.begin(), m1, i1.begin());
  std::copy(list2.begin(), list2.end(), l2.begin());
  std::copy_n(incr2.begin(), m2, i2.begin());
  std::copy(coords.begin(), coords.end(), cl.begin());
  std::span<double> base = RWS(pz0, n), values = RWS(pval, n);
  std::copy_n(z0.begin(), n, base.begin());
  std::span<double> first = RWS(pf, n * np);
  std::copy_n(f.begin(), n * np, first.begin());
  const std::string blank(15, ' ');
  // Reports the coordinates the last query flagged; true when there was one.
  auto flagged = [&](std::string_view option) {
    bool any = false;
    for (int c = 0; c < n; ++c) {
      if (flags[formIx(c)] == 0) continue;
      FNERRP(option, 2, !any, sublib, funcno, cl[formIx(c)], flags[formIx(c)], v);
      any = true;
    }
    if (any) FNARGP(v, copy);
    return any;
  };
  // Reads the arguments from COPY, so a caller moves an argument there before calling and puts it
  // back afterwards.
  auto query = [&](std::string_view option, std::span<double> vals, std::span<double> d1,
                   std::span<double> d2) {
    FUNCQUERY q = oneListQuery(option, sublib, funcno);
    q.input = blank;
    q.coords = cl;
    q.args = copy;
    if (option == "DFUNC" || option == "D2FUNC") {
      q.list1 = pl;
      q.inc1 = pinc_;
    }
    // The query's first list is P, so LIST1 and LIST2 of this routine go in as its second and
    // third lists.
    if (option == "D2FUNC") {
      q.list2 = l1;
      q.inc2 = i1;
      q.list3 = l2;
      q.inc3 = i2;
    }
    FUNCANSWER a;
    a.text = name;
    a.values = vals;
    a.d1 = d1;
    a.d2 = d2;
    a.flags = flags;
    // Cleared before each call because FLAGS is shared by all queries; a flag left from an earlier
    // one would be reported again.
    std::fill(flags.begin(), flags.end(), 0);
    FUNLIBDSP(q, a);
  };
  if (grad >= 2) {
    // BASE and FIRST go along as the value and first-derivative arrays of the answer, already
    // holding the values at ARGS.
    query("D2FUNC", base, first, s.first(formIx(n) * formIx(m1) * formIx(m2)));
    FNCCNT(v, "SPAR", 1);
    if (flagged("D2FUNC")) return finish(1);
  } else if (grad == 1) {
    std::span<double> d1 = RWS(pd2, n * np);
    for (int j = 0; j < m2; ++j) {
      const std::size_t t = formIx(l2[formIx(j)] - 1);
      if (t >= copy.size()) return finish(1);
      copy[t] = args[t] + i2[formIx(j)];
      // The value is queried before the derivatives so that VALUES belongs to the moved point when
      // the DFUNC query is handed it.
      query("FUNCVAL", values, {}, {});
      FNCCNT(v, "FUNC", n);
      if (flagged("FUNCVAL")) return finish(1);
      query("DFUNC", values, d1, {});
      copy[t] = args[t];
      if (flagged("DFUNC")) return finish(1);
      for (int i = 0; i < m1; ++i) {
        // D1 and FIRST have their columns in the order of P, so LIST1(i) must be looked up: with P
        // = 2, 5 and N = 3, argument 5 is column 2, which starts at offset 3.
        const int k = fsd2::positionIn(p, l1[formIx(i)]);
        if (k < 1) return finish(1);
        for (int c = 0; c < n; ++c) {
          const std::size_t kk = formIx(c) + formIx(n) * formIx(k - 1);
          // Forward difference of the first derivatives: moved point minus ARGS, over the step in
          // LIST2(j). A derivative rising from 4 to 4.6 over a step of 0.2 gives 3.
          s[formIx(c) + formIx(n) * (formIx(i) + formIx(m1) * formIx(j))] =
              (d1[kk] - first[kk]) / i2[formIx(j)];
        }
      }
      FNCCNT(v, "FPAR", n);
    }
  } else {
    // The argument list passed in is ignored because QUERY reads COPY, the same storage that
    // secondDifference moves; it must therefore be given this COPY and no other.
    const fsd2::Evaluate eval = [&](std::span<const double>, std::span<double> out) {
      query("FUNCVAL", out, {}, {});
      FNCCNT(v, "FUNC", n);
      return flagged("FUNCVAL") ? 1 : 0;
    };
    // Block 12 is cut to N by M2 here, the part that the estimates for LIST2 fill.
    st = fsd2::secondDifference(n, args, copy, p, pinc_, l1, i1, l2, i2, base, first, s, RWS(pd1, n * m1),
                                RWS(pd2, n * std::max(m2, np)).first(formIx(n) * formIx(m2)), values, eval);
    if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
  }
  finish(0);
}

}  // namespace kestra
