// The linearisation of one cut set of the system context.
#include "analysis/system/first_order/cut_set_linearisation.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/debug/routine_helpers.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/system/first_order/intersection_linearisation.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "base/messages/messages.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

namespace {

// The flag "GDITPT" switched off for the duration of a scope.
class GeneratedFlagOff {
 public:
  // Member initialisation runs before the body, so the flag's earlier state is read before it is
  // cleared. The destructor writes that state back on each way out of the scope, including the
  // early returns of YLSISC.
  GeneratedFlagOff() : saved_(GTCXFL("GDITPT")) { STCXFL("GDITPT", 0); }
  ~GeneratedFlagOff() { STCXFL("GDITPT", saved_ ? 1 : 0); }
  GeneratedFlagOff(const GeneratedFlagOff&) = delete;
  GeneratedFlagOff& operator=(const GeneratedFlagOff&) = delete;

 private:
  bool saved_;
};

// Takes and zeroes the system linearisation area for M components.
bool takeArea(int m, int nv, int nz) {
  SYSLINAREA a;
  a.m = m;
  a.nv = nv;
  a.nz = nz;
  // Seven vectors of m, four blocks of m * nv and one of m * nz. With m = 2, nv = 3 and nz = 4
  // this is 14 + 24 + 8 = 46 reals. The pointer steps below must add up to the same total.
  const int reals = nz * m + (4 * nv + 7) * m;
  // One code per component, followed by an m by m point table.
  const int ints = m + m * m;
  int pr = 0, pi = 0;
  // The lower bound of 1 keeps the request positive when m is 0.
  if (!RVEC(std::max(reals, 1), pr, "YEQUCU 1") || !IVEC(std::max(ints, 1), pi, "YEQUCU 2")) return false;
  std::ranges::fill(RWS(pr, std::max(reals, 1)), 0.0);
  std::ranges::fill(IWS(pi, std::max(ints, 1)), 0);
  int p = pr;
  for (int* w : {&a.beta, &a.form, &a.sorm, &a.value, &a.length, &a.measure, &a.multiplier}) {
    *w = p;
    p += m;
  }
  for (int* w : {&a.alpha, &a.u, &a.ucopy, &a.curvature}) {
    *w = p;
    p += m * nv;
  }
  a.z = p;
  a.codes = pi;
  a.points = pi + m;
  // The descriptor is published only after both requests succeed, so on a failure the earlier one
  // stays in place.
  Syslinarea() = a;
  return true;
}

}  // namespace

void YEQUCU(int m, int nv, std::span<const int> events, std::span<const int> types, int& kact, int& kea,
            double& beta, double& correction, int& large, int& status) {
  status = 0;
  kact = 0;
  kea = 0;
  // Given back on a failure; the linearisation area is handed to the caller,
  // and on an interruption (11) the space stays taken.
  ScopedAreaMarks marks("YEQUCU END");
  const int nz = GTCXNZ(2, 0);
  if (!takeArea(m, nv, nz)) {
    status = 1;
    return;
  }
  YEQUG1(m, nv, events, types, large, beta, correction, status);
  if (status == 11) marks.keep();
  if (status > 0) return;
  // The area has to outlive this call, because YLCMPS and YSTOCT read it afterwards through
  // Syslinarea().
  marks.keep();
  const std::span<const int> codes = IWS(Syslinarea().codes, m);
  // Codes 1, 2, 0, 1 give kact = 2 and kea = 3: kact counts the codes equal to 1, kea all positive
  // ones, so kact never exceeds kea.
  for (int c : codes) {
    if (c == 1) ++kact;
    if (c >= 1) ++kea;
  }
}

void YEQUG1(int m, int nv, std::span<const int> events, std::span<const int> types, int& large, double& beta,
            double& correction, int& status) {
  status = 0;
  int ps = 0;
  // No marks are set in this routine, so the scales stay taken beside the linearisation area until
  // a caller gives both back.
  if (!RVEC(std::max(m, 1), ps, "YEQUG1 1")) {
    status = 1;
    return;
  }
  const std::span<double> scales = RWS(ps, std::max(m, 1));
  YLSISC(nv, m, events, types, large, scales, status);
  if (status > 0) return;
  // Recorded globally because YSTOCT later reads it to choose the layout of the stored blocks.
  Yoptns().largeIntersection = large;
  if (large == 1) {
    beta = 0.0;
    correction = 0.0;
    YLRGIN(m, nv, events, types, scales, status);
  } else {
    YSMLIN(m, nv, events, types, scales, correction, beta, status);
  }
}

void YLSISC(int nv, int m, std::span<const int> events, std::span<const int> types, int& large,
            std::span<double> scales, int& status) {
  status = 0;
  GeneratedFlagOff generated;
  ScopedAreaMarks marks("YLSISC END");
  const YOPTNS& o = Yoptns();
  std::vector<double> v(pos(m), 0.0);
  // With flag 1 the values come from evaluating each component at the origin. Otherwise they are
  // the betas of the component table, which YLCMPS must have filled beforehand.
  if (o.calculationFlag == 1) {
    int pu = 0;
    if (!RVEC(std::max(nv, 1), pu, "YLSISC 1")) {
      status = 2;
      return;
    }
    const std::span<double> origin = RWS(pu, std::max(nv, 1));
    std::ranges::fill(origin, 0.0);
    if (o.componentSource == 1) {
      int nvar = 0, p = 0;
      GTCTSQ(nvar, p);
      int st = 0;
      SYVZEV(0, origin, IWS(p, nvar), st);
      if (st == RUN_INTERRUPTED) {
        status = 11;
        return;
      }
      if (st > 0) {
        MSGPUT("Error from YLSISC:");
        MSGADDTXT(1, "Failed to invert distribution");
        MSGUSE(-1);
        status = 2;
        return;
      }
    }
    for (int i = 0; i < m; ++i) {
      int st = 0;
      YLINCMPV(events[pos(i)], nv, origin, v[pos(i)], st);
      if (st > 0) {
        MSGPUT("Error from YLSISC:");
        MSGADDTXT(1, "Failed to linearize component no.");
        MSGADDINT(1, events[pos(i)]);
        MSGUSE(-1);
        status = 2;
        return;
      }
      // The sign is turned so that one test below serves both directions: a type 3 value of 2.5
      // becomes -2.5 and counts as negative.
      if (o.componentSource == 1 && types[pos(i)] == 3) v[pos(i)] = -v[pos(i)];
    }
  } else {
    for (int i = 0; i < m; ++i) v[pos(i)] = RW(Componenttable().beta + events[pos(i)] - 1);
  }
  large = 1;
  // An intersection is large only if it has no type 2 component and each value is strictly
  // negative. The negated comparison also makes a zero or a NaN clear the flag.
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] == 2 || !(v[pos(i)] < 0.0)) large = 0;
  for (int i = 0; i < m; ++i) {
    if (o.calculationFlag == 0) {
      scales[pos(i)] = 1.0;
    } else {
      const double a = std::fabs(v[pos(i)]);
      // Scales do not drop below 1. A magnitude of 9 gives 9 for a nonzero component source and 3
      // for source 0; 0.25 gives 1 in both cases.
      scales[pos(i)] = o.componentSource != 0 ? std::max(1.0, a) : std::max(1.0, std::sqrt(a));
    }
  }
}

void YLCMPS(int kall, int nv, int& status) {
  status = 0;
  YOPTNS& o = Yoptns();
  COMPONENTTABLE t;
  t.count = kall;
  t.nv = nv;
  int p = 0;
  // Given back on a failure; the component table is handed to the caller, and
  // on an interruption (11) the space stays taken.
  ScopedAreaMarks marks("YLCMPS END");
  // Three scalars and two vectors of nv per component. With kall = 2 and nv = 3 that is 18 reals,
  // with alpha starting at p + 6 and u at p + 12.
  if (!RVEC(std::max(kall * (3 + 2 * nv), 1), p, "YLCMPS 1")) {
    status = 1;
    return;
  }
  t.beta = p;
  t.value = p + kall;
  t.length = p + 2 * kall;
  t.alpha = p + 3 * kall;
  t.u = t.alpha + kall * nv;
  const int saved = o.calculationFlag;
  for (int i = 1; i <= kall; ++i) {
    const int event = o.componentSource == 0 ? i + 1 : i;
    const int events[1] = {event};
    const int types[1] = {1};
    int kact = 0, kea = 0, large = 0;
    double beta = 0.0, correction = 0.0;
    // Gives back the linearisation area of this component at the end of the pass, so the results
    // must be copied into the table before then.
    ScopedAreaMarks one("YLCMPS 2");
    // Flag 1 makes YLSISC evaluate the component itself instead of reading the component table,
    // which is still being built. The saved value is restored straight after the call, ahead of
    // every return.
    o.calculationFlag = 1;
    YEQUCU(1, nv, events, types, kact, kea, beta, correction, large, status);
    o.calculationFlag = saved;
    if (status == 11) {
      // Both the inner and the outer marks must be kept, or one of them would give back the space
      // on return.
      one.keep();
      marks.keep();
      return;
    }
    if (status > 0) {
      MSGPUT("Cannot linearize event:");
      if (o.componentSource == 0) {
        // A row of the multinormal stage's table is no event of the model:
        // its number, never a name read from the event table.
        MSGADDINT(1, event);
      } else {
        std::string name(20, ' ');
        GTEVNA(1, event, name);
        MSGADDTXT(1, name);
      }
      MSGUSE(-1);
      return;
    }
    const SYSLINAREA& a = Syslinarea();
    RW(t.beta + i - 1) = RW(a.beta);
    RW(t.value + i - 1) = RW(a.value);
    RW(t.length + i - 1) = RW(a.length);
    std::ranges::copy(RWS(a.alpha, nv), RWS(t.alpha + (i - 1) * nv, nv).begin());
    std::ranges::copy(RWS(a.u, nv), RWS(t.u + (i - 1) * nv, nv).begin());
  }
  marks.keep();
  // Published only once all components have succeeded, so a failed run leaves the previous table
  // descriptor in place.
  Componenttable() = t;
}

}  // namespace kestra
