// Intervals of a line inside a cut set: the linearised interval, the
// component selection of the three stages, the sign searches, the secant
// refinement of the roots and the update of the interval list.
#include "analysis/simulation/sampling/line_intervals.hpp"
#include "analysis/run/dispatcher.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Cuts the parts of a line x + t a where a component of a cut set is safe out of a list of failure
// intervals, so that what remains is where the components searched all fail. YINSML runs three
// selections of components in turn; for each, YCMPSL fills a list and YCTNIS works it off, one
// component at a time. YINTR1 gets that component's safe segments from the sign searches, refines
// their ends with YSECRT, and YINTUP removes them. The function values come through YCNDIR, which
// reads the line and component from this shared object, so YCTNIS must set it before a search
// starts. An empty list ends the work early.
AOLINE g_aoline;

// The unit normal of the component at POSITION of cut set K (N values), or
// an empty span after an accessor error.
std::span<const double> normalOf(int k, int position, int n, std::string_view caller) {
  // Addresses count from 1, so a p of 0 or less means there is no stored normal and the empty span
  // stands for it; callers test for that before using the product.
  const int p = GPCNAL(k, position);
  if (ERRTRC(caller) || p <= 0) return {};
  return RWS(p, n);
}

// The linearisation code and the single-event number of position B of cut
// set K, read from the cut-set linearisation tables.
int memberIndex(int k, int b) {
  // Without a start table the members are taken to begin at 1. With a start entry of 5 for cut set
  // K, position 3 gives index 7; the callers take off one more when they add the index to a table
  // address.
  const CUTTAB& t = Anptrb().CUT;
  return (t.PKMDST > 0 ? IW(t.PKMDST + k - 1) : 1) + b - 1;
}
int linearisationCode(int k, int b) { return IW(Anptrb().CTLN.PLNCOD + memberIndex(k, b) - 1); }
int componentNumber(int k, int b) { return IW(Anptrb().CUT.PKMD + memberIndex(k, b) - 1); }
// A member of a union rewritten as one intersection (type 3) stands for its
// event's complement: its function is the event's with the sign turned.
double memberSign(int k, int b) {
  const CUTTAB& t = Anptrb().CUT;
  return t.PKMDT > 0 && IW(t.PKMDT + memberIndex(k, b) - 1) == 3 ? -1.0 : 1.0;
}

// Sign with 0 counted as positive.
bool positive(double f) { return f >= 0.0; }

double uinc1() { return GTCXIN(ANCTX::SYSTEM, "UINC1"); }

// A full list is left as it is and nseg does not move, so the segments already stored stay valid.
// On success status is not touched; the callers set it to 0 first.
bool append(int& nseg, std::span<SafeSegment> segments, const SafeSegment& s, int& status) {
  if (pos(nseg) >= segments.size()) {
    MSGPUT("The search along a line found more safe segments than its list holds:");
    MSGADDINT(1, static_cast<int>(segments.size()));
    MSGUSE(2);
    status = 3;
    return false;
  }
  segments[pos(nseg)] = s;
  ++nseg;
  return true;
}

// Both ends keep bracketed = false, so YINTR1 leaves them alone unless a caller replaces one by a
// bracket.
SafeSegment fixedSegment(double p, double q) {
  SafeSegment s;
  s.lower.t = p;
  s.upper.t = q;
  return s;
}

// The parameter t is only a placeholder until YINTR1 writes the refined root over it. The two
// function values travel with the bracket so that YSECRT need not evaluate its ends again.
SafeEnd bracket(double from, double to, double fFrom, double fTo) {
  SafeEnd e;
  e.t = from;
  e.bracketed = true;
  e.from = from;
  e.to = to;
  e.fFrom = fFrom;
  e.fTo = fTo;
  return e;
}

// A fixed end at a moved range end goes back to the unmoved end.
void restoreEnd(SafeEnd& e, double moved, double unmoved) {
  // Exact comparison works here because a fixed end is a copy of the moved value, not a recomputed
  // one. A bracketed end is left alone, since its root lies inside the range anyway.
  if (!e.bracketed && e.t == moved) e.t = unmoved;
}

}  // namespace

AOLINE& Aoline() { return g_aoline; }

int YFPOSC(std::span<const int> list) {
  // Searched entries are negative and unselected ones 0, so repeated calls walk the list like a
  // queue until nothing positive is left.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] > 0) return static_cast<int>(i) + 1;
  return 0;
}

void YLINIS(int mode, int k, int n, std::span<const double> x, std::span<const double> a, int& lower,
            double& lo, int& upper, double& hi) {
  lower = -1;
  upper = -1;
  lo = 0.0;
  hi = 0.0;
  // Only mode 2 reads the larger count of entries; the loop relies on the entries of code 1
  // standing first in the tables.
  const int e = GTKACT(k);
  if (ERRTRC("YLINIS")) return;
  const int eall = mode == 2 ? GTKEAC(k) : e;
  if (ERRTRC("YLINIS")) return;
  int loEntry = 0, hiEntry = 0;
  const int betas = GPCNBL(k, 0);
  const int normals = GPCNAL(k, 0);
  if (ERRTRC("YLINIS")) return;
  for (int i = 1; i <= eall; ++i) {
    const std::span<const double> alpha = RWS(normals + n * (i - 1), n);
    const double beta = RW(betas + i - 1);
    const double d = innerProduct(alpha, a, n);
    // Along the line the hyperplane function is g + t d, which is not positive for t >= -g/d when
    // d < 0 and for t <= -g/d when d > 0. With g = 2 and d = -0.5 the line is inside from t = 4
    // upwards.
    const double g = innerProduct(alpha, x, n) + beta;
    // Entries whose normal has no component against the axis bound the line
    // from above or not at all; the entries of code 1 normally all face it.
    if (d == 0.0) {
      // The function is constant along the line here, so one such entry settles the whole result
      // and the bounds gathered from earlier entries are discarded.
      if (g >= 0.0) {
        lower = 0;
        upper = 0;
        lo = 0.0;
        hi = 0.0;
        return;
      }
      continue;
    }
    const double t = -g / d;
    if (d < 0.0) {
      // The set is an intersection, so the largest of the lower bounds and the smallest of the
      // upper bounds count. On a tie the earlier entry keeps the bound.
      if (loEntry == 0 || t > lo) {
        lo = t;
        loEntry = i;
      }
    } else if (hiEntry == 0 || t < hi) {
      hi = t;
      hiEntry = i;
    }
  }
  if (loEntry > 0) {
    // The loop remembers entry numbers, but callers need positions in the cut set, hence the
    // conversion at the end.
    lower = CATOCN(k, loEntry);
    if (ERRTRC("YLINIS")) return;
  }
  if (hiEntry > 0) {
    upper = CATOCN(k, hiEntry);
    if (ERRTRC("YLINIS")) return;
  }
}

void YCMPSL(int mode, int k, int n, std::span<const double> a, int& count, int m, std::span<int> list) {
  count = 0;
  for (int b = 1; b <= m; ++b) {
    // Modes 1 and 2 split the codes above 1 by the sign of the product, so a component falls to
    // just one of the three modes. A missing normal counts as product 0 and goes to mode 2.
    const int code = linearisationCode(k, b);
    bool selected = false;
    if (mode == 3) {
      selected = code <= 0;
    } else if (code == 1) {
      selected = mode == 1;
    } else if (code > 1) {
      const std::span<const double> alpha = normalOf(k, b, n, "YCMPSL");
      const double d = alpha.empty() ? 0.0 : innerProduct(alpha, a, n);
      selected = mode == 1 ? d < 0.0 : d >= 0.0;
    }
    // Each call rewrites all m entries, which also wipes the minus signs a previous stage left
    // behind.
    list[pos(b - 1)] = selected ? componentNumber(k, b) : 0;
    if (selected) ++count;
  }
}

void YLCINT(int k, int position, int n, std::span<const double> x, std::span<const double> a, bool& hit,
            double& t) {
  hit = false;
  t = 0.0;
  if (position <= 0) return;
  const std::span<const double> alpha = normalOf(k, position, n, "YLCINT");
  if (alpha.empty()) return;
  const double beta = RW(GPCNBL(k, position));
  if (ERRTRC("YLCINT")) return;
  const double d = innerProduct(alpha, a, n);
  if (d == 0.0) return;
  // Solves beta + alpha . x + t d = 0 for t. With beta = 3, alpha . x = 0 and d = -1 the crossing
  // is at t = 3. The test for d = 0 above keeps the division defined.
  t = -(beta + innerProduct(alpha, x, n)) / d;
  hit = true;
}

double YCNDIR(double t, int& status) {
  status = 0;
  const AOLINE& line = g_aoline;
  // Gives the work space for the point back on return. The function is called many times along one
  // line, so without the mark the area would fill up.
  ScopedRealMark mark("YCNDIR END");
  int p = 0;
  if (!RVEC(std::max(line.n, 1), p, "YCNDIR 1")) {
    status = 1;
    return 0.0;
  }
  const std::span<double> u = RWS(p, std::max(line.n, 1));
  for (int i = 0; i < line.n; ++i) u[pos(i)] = line.x[pos(i)] + t * line.a[pos(i)];
  double value = 0.0;
  YCMPV1(line.component, line.n, u, value, status);
  // The sign turns the function of a complemented member, so that the searches can treat a
  // positive value as safe for all components alike.
  return line.sign * value;
}

void YSGNCL(const LineFunction& f, double p, double q, double fp, double fq, int& nseg,
            std::span<SafeSegment> segments, int& status) {
  status = 0;
  // The order of the tests matters: a 0 paired with a negative value adds nothing, a 0 paired with
  // a positive value makes the whole range safe, and only then are two zeros or two strict signs
  // left.
  if ((fp <= 0.0 && fq < 0.0) || (fp < 0.0 && fq <= 0.0)) return;
  if ((fp >= 0.0 && fq > 0.0) || (fp > 0.0 && fq >= 0.0)) {
    append(nseg, segments, fixedSegment(p, q), status);
    return;
  }
  if (fp == 0.0 && fq == 0.0) {
    // A negative midpoint adds no segment and leaves status 0, so the range stays in the failure
    // intervals.
    const double mid = 0.5 * (p + q);
    const double fm = f(mid, status);
    if (status > 0) return;
    if (fm > 0.0) {
      append(nseg, segments, fixedSegment(p, q), status);
    } else if (fm == 0.0) {
      status = -1;
    }
    return;
  }
  // Strictly different signs: the end whose value is negative is bracketed.
  SafeSegment s = fixedSegment(p, q);
  // With p = 0, q = 4, fp = -1 and fq = 3 the lower end becomes a bracket on [0, 4] and the upper
  // end stays fixed at 4. Exactly one of the two ifs applies, as the signs differ.
  if (fp < 0.0) s.lower = bracket(p, q, fp, fq);
  if (fq < 0.0) {
    s.upper = bracket(p, q, fp, fq);
    s.upper.t = q;
  }
  append(nseg, segments, s, status);
}

void YSGNSR(const LineFunction& f, double p, double q, double fp, double fq, int& nseg,
            std::span<SafeSegment> segments, int& status) {
  status = 0;
  // A zero end would make the sign to look for ambiguous, so such a range is refused before
  // anything is evaluated.
  if (fp == 0.0 || fq == 0.0 || positive(fp) != positive(fq)) {
    status = -1;
    return;
  }
  const bool endsPositive = fp > 0.0;
  // The cap bounds the work and the shift below: level 32 alone has 2^31 points, which is why the
  // counters are long long.
  const int levels = std::min(GTIOPT("AONSBD"), 32);
  const double xmin = GTDOPT("AOXMIN");
  for (int i = 1; i <= levels; ++i) {
    const double h = (q - p) / std::ldexp(1.0, i);
    if (h < xmin) break;
    const long long points = 1LL << (i - 1);
    for (long long j = 1; j <= points; ++j) {
      // Odd multiples of h from the upper end visit only points that no coarser level has tried.
      // For p = 0 and q = 8, level 1 tries 4, level 2 tries 6 and 2, and level 3 tries 7, 5, 3 and
      // 1.
      const double t = q - static_cast<double>(2 * j - 1) * h;
      const double ft = f(t, status);
      if (status > 0) return;
      if (positive(ft) == endsPositive) continue;
      // A failing point between safe ends leaves two safe segments, one on each side of it; a safe
      // point between failing ends gives one segment with both ends bracketed. The search stops at
      // the first such point, so it adds at most two segments.
      if (endsPositive) {
        SafeSegment first = fixedSegment(p, t);
        first.upper = bracket(p, t, fp, ft);
        SafeSegment second = fixedSegment(t, q);
        second.lower = bracket(t, q, ft, fq);
        if (append(nseg, segments, first, status)) append(nseg, segments, second, status);
      } else {
        SafeSegment s = fixedSegment(p, q);
        s.lower = bracket(p, t, fp, ft);
        s.upper = bracket(t, q, ft, fq);
        append(nseg, segments, s, status);
      }
      return;
    }
  }
  // No point of the other sign was met: a range with safe ends is taken as safe throughout, and
  // one with failing ends adds nothing.
  if (endsPositive) append(nseg, segments, fixedSegment(p, q), status);
}

// The end values come first, then the method decides. Method 1 classifies the range by them alone,
// as do the other methods for a very short range. Method 4 walks in steps and classifies each.
// Methods 2 and 3 both subdivide a range with safe ends, but between failing ends method 2 tries
// only the point t0 while method 3 subdivides there too.
void YBRKSG(int method, const LineFunction& f, double t0, double tlo, double thi, int& nseg,
            std::span<SafeSegment> segments, int& status) {
  status = 0;
  double flo = f(tlo, status);
  if (status > 0) return;
  double fhi = f(thi, status);
  if (status > 0) return;
  const double u1 = uinc1();
  // The factor 3 leaves room for the inward moves below: taking UINC1 off both ends of a range
  // this long still leaves p < q.
  const double shortest = std::max(GTDOPT("AOXMIN"), 3.0 * u1);
  if (thi - tlo < shortest || method == 1) {
    if (flo == 0.0 && fhi == 0.0 && method == 1 && !(thi - tlo < shortest)) {
      status = -1;
      return;
    }
    YSGNCL(f, tlo, thi, flo, fhi, nseg, segments, status);
    return;
  }
  if (method == 4) {
    const double step = GTDOPT("AOXINC");
    double w = tlo;
    double fw = flo;
    // Whole steps while more than two remain, then the rest in two halves,
    // the last ending exactly at THI.
    bool halves = false;
    while (w < thi) {
      double t = thi;
      if (!halves) {
        const double rest = thi - w;
        // With step 1 on the range 0 to 4.5 the walk stops at 1, 2 and 3; the remaining 1.5 is not
        // more than two steps, so it goes on to 3.75 and then 4.5.
        if (step > 0.0 && rest > 2.0 * step) {
          t = w + step;
        } else {
          halves = true;
          t = w + 0.5 * rest;
          // When the half step is lost to rounding, t jumps to the end, so that w still advances
          // and the loop finishes.
          if (!(t > w && t < thi)) t = thi;
        }
      }
      // The last step ends exactly at thi, whose value is already known, so it costs no
      // evaluation.
      double ft = fhi;
      if (t != thi) {
        ft = f(t, status);
        if (status > 0) return;
      }
      // The step's own safe segment, if any.
      std::array<SafeSegment, 1> own{};
      int found = 0;
      if (fw >= 0.0 && ft >= 0.0 && (fw > 0.0 || ft > 0.0)) {
        own[0] = fixedSegment(w, t);
        found = 1;
      } else if (fw < 0.0 && ft < 0.0) {
        // failing throughout
      } else if (fw == 0.0 && ft == 0.0) {
        // A zero midpoint simply adds no segment here, so one flat step does not end the walk with
        // status -1 as it would in YSGNCL.
        const double fm = f(0.5 * (w + t), status);
        if (status > 0) return;
        if (fm > 0.0) {
          own[0] = fixedSegment(w, t);
          found = 1;
        }
      } else {
        YSGNCL(f, w, t, fw, ft, found, own, status);
        if (status != 0) return;
      }
      // A segment that begins where the one before ends at a fixed point is
      // the same safe stretch: it extends that one, so that the list counts
      // stretches, not steps.
      if (found == 1) {
        SafeSegment* prev = nseg > 0 ? &segments[pos(nseg - 1)] : nullptr;
        // Steps 1 to 2 and 2 to 3, both safe, become one segment from 1 to 3. The comparison can
        // be exact because both ends are copies of the same t.
        if (prev != nullptr && !prev->upper.bracketed && !own[0].lower.bracketed &&
            prev->upper.t == own[0].lower.t) {
          prev->upper = own[0].upper;
        } else if (!append(nseg, segments, own[0], status)) {
          return;
        }
      }
      w = t;
      fw = ft;
    }
    return;
  }
  // Methods 2 and 3: an end exactly on the limit state is moved inward.
  double p = tlo, q = thi;
  if (flo == 0.0) {
    p = tlo + u1;
    flo = f(p, status);
    if (status > 0) return;
  }
  if (fhi == 0.0) {
    q = thi - u1;
    fhi = f(q, status);
    if (status > 0) return;
  }
  // Segments before this index belong to earlier calls, so restore touches only those added here.
  const int first = nseg;
  // Puts the outer ends back on the original range. Otherwise a strip of width UINC1 beside a safe
  // segment would stay in the failure list.
  auto restore = [&] {
    if (nseg == first + 1) {
      restoreEnd(segments[pos(first)].lower, p, tlo);
      restoreEnd(segments[pos(first)].upper, q, thi);
    } else if (nseg == first + 2) {
      restoreEnd(segments[pos(first)].lower, p, tlo);
      restoreEnd(segments[pos(first + 1)].upper, q, thi);
    }
  };
  if ((flo == 0.0 && fhi > 0.0) || (fhi == 0.0 && flo > 0.0)) return;
  if (positive(flo) != positive(fhi)) {
    YSGNCL(f, p, q, flo, fhi, nseg, segments, status);
    if (status == 0) restore();
    return;
  }
  if (positive(flo)) {
    YSGNSR(f, p, q, flo, fhi, nseg, segments, status);
    if (status == 0) restore();
    return;
  }
  if (method == 2) {
    // Both ends of this segment are bracketed, so there is no fixed end to restore. The point t0
    // must lie strictly inside, or one bracket would have no width.
    if (t0 > p && t0 < q) {
      const double f0 = f(t0, status);
      if (status > 0) return;
      if (f0 > 0.0) {
        SafeSegment s = fixedSegment(p, q);
        s.lower = bracket(p, t0, flo, f0);
        s.upper = bracket(t0, q, f0, fhi);
        append(nseg, segments, s, status);
      }
    }
    return;
  }
  YSGNSR(f, p, q, flo, fhi, nseg, segments, status);
  if (status == 0) restore();
}

// Keeps two things side by side: the last two points p and q, which define the secant, and the
// bracket blo to bhi, which always holds a sign change and catches steps that go astray. Root is
// set before each acceptance test, so it holds the latest point tried on return. The count k
// includes the evaluations at the start.
void YSECRT(const LineFunction& f, double blo, double bhi, double flo, double fhi, bool hasStart,
            double start, double& root, int& status) {
  status = 0;
  const int maxf = GTIOPT("AOMAXF");
  const double tolx = GTDOPT("AOTOLX");
  const double tolf = GTDOPT("AOTOLF");
  const double u1 = uinc1();
  int k = 0;
  double p = blo, fp = flo;
  const bool fromStart = hasStart && start > blo && start < bhi;
  if (fromStart) {
    p = start;
    fp = f(p, status);
    ++k;
    if (status > 0) return;
    // The start value narrows the bracket at once, replacing the end that has the same sign.
    if (positive(fp) == positive(flo)) {
      blo = p;
      flo = fp;
    } else {
      bhi = p;
      fhi = fp;
    }
  }
  root = p;
  // At a starting point there is no previous step to compare with, so a value a hundred times
  // smaller than the tolerance is asked for instead.
  if (std::fabs(fp) <= tolf / 100.0) return;
  double q = bhi, fq = fhi;
  if (fromStart) {
    q = p + u1;
    fq = f(q, status);
    ++k;
    if (status > 0) return;
  }
  root = q;
  if (std::fabs(fq) <= tolf / 100.0) return;
  while (k < maxf) {
    // The secant through the last two points, written about the point of
    // larger magnitude so that the quotients stay small.
    double big = q, fbig = fq, small = p, fsmall = fp;
    if (std::fabs(p) > std::fabs(q)) {
      big = p;
      fbig = fp;
      small = q;
      fsmall = fq;
    }
    double w = 0.5 * (blo + bhi);
    // This is the usual secant zero. With big = 4, fbig = -1, small = 2 and fsmall = 1 it gives (1
    // - 0.5 / 2) * 4 = 3. Equal values or big = 0 would divide by zero, and the midpoint of the
    // bracket stands in.
    if (fsmall != fbig && big != 0.0) w = (1.0 - (1.0 - small / big) / (1.0 - fsmall / fbig)) * big;
    // Moves at least half a tolerance away from q, so that the next secant has two distinct points
    // and the step can cross a root lying very close.
    if (std::fabs(w - q) < 0.5 * tolx) w = q + (w >= q ? 0.5 * tolx : -0.5 * tolx);
    // A step that leaves the bracket is replaced by bisection; the negated test also catches a
    // result that is not a number.
    if (!(w > blo && w < bhi)) w = 0.5 * (blo + bhi);
    const double fw = f(w, status);
    ++k;
    if (status > 0) return;
    root = w;
    if (fw == 0.0) return;
    // A small value alone is not enough: the point must also lie within tolx of one of the last
    // two, which guards against stopping on a flat stretch.
    if (std::fabs(fw) <= tolf && (std::fabs(w - p) <= tolx || std::fabs(w - q) <= tolx)) return;
    if (positive(fw) == positive(flo)) {
      blo = w;
      flo = fw;
    } else {
      bhi = w;
      fhi = fw;
    }
    if (bhi - blo <= tolx) return;
    p = q;
    fp = fq;
    q = w;
    fq = fw;
  }
  status = -1;
}

void YINTR1(int method, const LineFunction& f, double t0, double start, int count,
            std::span<const double> intervals, int& nseg, std::span<SafeSegment> segments, int& status) {
  status = 0;
  nseg = 0;
  if (count <= 0) return;
  if (method == 4) {
    for (int i = 0; i < count; ++i) {
      YBRKSG(method, f, t0, intervals[pos(2 * i)], intervals[pos(2 * i + 1)], nseg, segments, status);
      if (status != 0) return;
    }
  } else {
    // The range of methods 1 to 3 also runs across gaps already removed between intervals. A
    // segment found there does no harm, as YINTUP changes only what overlaps an interval.
    YBRKSG(method, f, t0, intervals[0], intervals[pos(2 * count - 1)], nseg, segments, status);
    if (status != 0) return;
  }
  for (int s = 0; s < nseg; ++s) {
    for (SafeEnd* e : {&segments[pos(s)].lower, &segments[pos(s)].upper}) {
      if (!e->bracketed) continue;
      double root = 0.0;
      int st = 0;
      // The same start is offered for each bracket; YSECRT ignores it where it lies outside and
      // begins from the bracket's ends.
      YSECRT(f, e->from, e->to, e->fFrom, e->fTo, true, start, root, st);
      if (st == RUN_INTERRUPTED || st == RUN_NO_SPACE) {
        status = st;
        return;
      }
      if (st > 0) {
        status = 1;
        return;
      }
      if (st < 0) {
        status = -1;
        return;
      }
      e->t = root;
      e->bracketed = false;
    }
  }
}

void YINTUP(double a, double b, int c, int& count, int capacity, std::span<double> intervals,
            std::span<int> flags, int& status) {
  status = 0;
  if (!(a < b)) return;
  // Ascending order lets the loop skip intervals below the segment and stop at the first one
  // beyond it. For the interval [-5, 5] with flags -1, -1 and the segment [1, 2] of component 3,
  // the result is [-5, 1] and [2, 5] with flags -1, 3, 3, -1.
  for (int i = 0; i < count; ++i) {
    double& lo = intervals[pos(2 * i)];
    double& hi = intervals[pos(2 * i + 1)];
    if (hi <= a) continue;
    if (lo >= b) break;
    if (a <= lo && b >= hi) {
      // Two zero flags mark a covered interval for the removal below; live flags are -1 or a
      // position of at least 1, so they cannot be mistaken for it.
      flags[pos(2 * i)] = 0;
      flags[pos(2 * i + 1)] = 0;
      continue;
    }
    if (lo < a && b < hi) {
      // Tested before anything moves. Intervals before this one end at or below a, so none of them
      // has been changed either.
      if (count >= capacity) {
        MSGPUT("The list of failure intervals of a line is full:");
        MSGADDINT(1, capacity);
        MSGUSE(2);
        status = 3;
        return;
      }
      // Runs from the back so that no interval is overwritten before it has been copied.
      for (int j = count - 1; j > i; --j) {
        intervals[pos(2 * j + 2)] = intervals[pos(2 * j)];
        intervals[pos(2 * j + 3)] = intervals[pos(2 * j + 1)];
        flags[pos(2 * j + 2)] = flags[pos(2 * j)];
        flags[pos(2 * j + 3)] = flags[pos(2 * j + 1)];
      }
      // The old upper end must be copied before hi is set to a, because hi refers to the list
      // element itself.
      intervals[pos(2 * i + 3)] = hi;
      flags[pos(2 * i + 3)] = flags[pos(2 * i + 1)];
      intervals[pos(2 * i + 2)] = b;
      flags[pos(2 * i + 2)] = c;
      hi = a;
      flags[pos(2 * i + 1)] = c;
      ++count;
      return;
    }
    if (lo < a) {
      hi = a;
      flags[pos(2 * i + 1)] = c;
      continue;
    }
    lo = b;
    flags[pos(2 * i)] = c;
    break;
  }
  // Drop the intervals the segment covered (one contiguous run).
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (flags[pos(2 * i)] == 0 && flags[pos(2 * i + 1)] == 0) continue;
    if (kept != i) {
      intervals[pos(2 * kept)] = intervals[pos(2 * i)];
      intervals[pos(2 * kept + 1)] = intervals[pos(2 * i + 1)];
      flags[pos(2 * kept)] = flags[pos(2 * i)];
      flags[pos(2 * kept + 1)] = flags[pos(2 * i + 1)];
    }
    ++kept;
  }
  count = kept;
}

void YCTNIS(int method, std::span<const double> y, int k, int m, bool linearStart, std::span<int> list,
            std::span<const double> x, std::span<const double> a, int start, int& count, int capacity,
            std::span<double> intervals, std::span<int> flags, int& status) {
  status = 0;
  const int n = static_cast<int>(std::min(x.size(), a.size()));
  AOLINE& line = g_aoline;
  line.n = n;
  line.x = x;
  line.a = a;
  // Methods 1 to 3 find at most two segments in their single range, while method 4 can find many.
  std::vector<SafeSegment> segments(pos(method == 4 ? std::max(capacity, 2) : 2));
  // A start component the stage did not select is passed over for the first
  // one it did, so that every selected component is searched.
  int c = start >= 1 && start <= m && list[pos(start - 1)] > 0 ? start : YFPOSC(list.first(pos(m)));
  const LineFunction f = [](double t, int& st) { return YCNDIR(t, st); };
  // The first basis coordinate is y[0] + t along the line, which is 0 at t = -y[0].
  const double t0 = -y[0];
  while (c > 0 && count > 0) {
    line.component = list[pos(c - 1)];
    line.sign = memberSign(k, c);
    // Marked as searched before the search, so that YFPOSC moves on and the loop comes to an end.
    list[pos(c - 1)] = -list[pos(c - 1)];
    // One below the lowest interval end lies outside any bracket, so YSECRT treats it as no start
    // at all. A linear crossing replaces it when there is one.
    double from = intervals[0] - 1.0;
    if (linearStart) {
      bool hit = false;
      double t = 0.0;
      YLCINT(k, c, n, x, a, hit, t);
      if (hit) from = t;
    }
    int nseg = 0;
    YINTR1(method, f, t0, from, count, intervals, nseg, segments, status);
    if (status != 0) return;
    for (int s = 0; s < nseg && count > 0; ++s) {
      YINTUP(segments[pos(s)].lower.t, segments[pos(s)].upper.t, c, count, capacity, intervals, flags,
             status);
      if (status != 0) return;
    }
    if (count == 0) return;
    c = YFPOSC(list.first(pos(m)));
  }
}

void YINSML(int method, int k, std::span<const double> y, std::span<const double> x,
            std::span<const double> a, int lower, int& count, int capacity, std::span<double> intervals,
            std::span<int> flags, int& status) {
  status = 0;
  const int n = GTCXNV(ANCTX::SYSTEM, 0);
  const int m = GTKCUT(k);
  if (ERRTRC("YINSML")) return;
  const int eall = GTKEAC(k);
  if (ERRTRC("YINSML")) return;
  if (m <= 0) return;
  std::vector<int> list(pos(m), 0);
  const std::span<const double> xs = x.first(pos(n));
  const std::span<const double> as = a.first(pos(n));
  // Turns the search status into the caller's status on each exit after a failed stage.
  auto finish = [&](int st) {
    // A search that stopped short leaves a partly reduced list: it must not
    // pass for the failure intervals of the line.
    if (st == -1) {
      MSGPUT("A root along a line of the axis-orthogonal simulation did not converge.");
      MSGUSE(2);
      status = 3;
    } else {
      status = st;
    }
  };
  int first = 0;
  YCMPSL(1, k, n, as, first, m, list);
  YCTNIS(method, y, k, m, true, list, xs, as, lower, count, capacity, intervals, flags, status);
  if (status != 0) return finish(status);
  // Later stages run only while some of the line still fails and some component has not been
  // searched.
  if (count == 0 || first >= m) return;
  int second = 0;
  if (first < eall) {
    YCMPSL(2, k, n, as, second, m, list);
    YCTNIS(method, y, k, m, true, list, xs, as, 0, count, capacity, intervals, flags, status);
    if (status != 0) return finish(status);
    if (count == 0 || eall == m) return;
  }
  if (first + second < m) {
    int third = 0;
    // These components have no linearisation hyperplane to cross, hence linearStart is false in
    // the call that follows.
    YCMPSL(3, k, n, as, third, m, list);
    YCTNIS(method, y, k, m, false, list, xs, as, 0, count, capacity, intervals, flags, status);
    if (status != 0) return finish(status);
  }
}

}  // namespace kestra
