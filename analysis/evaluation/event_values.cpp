// The value of the analysed event at a point.
#include "analysis/evaluation/event_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

int compoundWord(int n, int w) { return IW(Anptrb().PCSEVD + EVENT_ENTRY_WORDS * (n - 1) + w - 1); }

// A fresh zeroed block of N doubles for a value vector; 0 when N is 0 (no
// block is asked for). False when the area is exhausted.
bool valueBlock(int n, int& p, std::string_view label) {
  p = 0;
  if (n <= 0) return true;
  if (!RVEC(n, p, label)) return false;
  std::ranges::fill(RWS(p, n), 0.0);
  return true;
}

// The value of member I of compound event N.
double compoundMemberValue(int n, int i) {
  int number = 0;
  int kind = 0;
  GTCSMB(n, i, number, kind);
  return kind == 1 ? RW(Anptrb().PSEVAL + number - 1) : RW(Anptrb().PCSVAL + number - 1);
}

// Evaluates the compound events in order: all of them, or while the
// conditioning part is analysed on its own only those of the conditioning
// event. VECTORSTEP(c) answers true when it has dealt with event c itself.
template <typename VectorStep>
void compoundValues(VectorStep vectorStep) {
  const ANPTRB& pb = Anptrb();
  for (int e = 1; e <= pb.NCSEVT; ++e) {
    const int c = CSSEQV(e);
    if (pb.LCOSYS) {
      if (CSMEMB(c, 2)) RW(pb.PCSVAL + c - 1) = CSEVAL(c);
    } else if (!vectorStep(c)) {
      RW(pb.PCSVAL + c - 1) = CSEVAL(c);
    }
  }
}

// The single event of least absolute value, the first of equal ones; in the
// conditioning part of a conditioned analysis only the conditioning event's.
int nearestEvent() {
  const ANPTRB& pb = Anptrb();
  const bool onlyCondition = ISTOPC() && pb.LCOSYS;
  double least = std::numeric_limits<double>::max();
  int nearest = 0;
  for (int i = 1; i <= pb.NSEVEN; ++i) {
    if (onlyCondition && !SEINCX(i, 2)) continue;
    const double a = std::abs(RW(pb.PSEVAL + i - 1));
    if (a < least) {
      least = a;
      nearest = i;
    }
  }
  return nearest;
}

// The course shared by the two system functions; EVENTS computes the
// compound values and the analysed event's output.
template <typename Events>
void systemFunction(int nearestWanted, int x, std::span<double> v, std::span<const int> sequence,
                    int& nearest, double& value2, double& value3, int& status, std::string_view endLabel,
                    Events events) {
  const ScopedAreaMarks marks(endLabel);
  status = 0;
  SYVZEV(x, v, sequence, status);
  if (status == 0) SEVALU(status);
  if (status == 0) {
    if (nearestWanted == 1) nearest = nearestEvent();
    events(status);
    if (status == 0) {
      if (ISTOPC() && !Anptrb().LCOSYS) {
        value2 = CSEVAL(2);
        value3 = CSEVAL(3);
      } else {
        value2 = 0.0;
        value3 = 0.0;
      }
    }
  }
}

}  // namespace

double SEGVAL(int n) {
  int variable = 0;
  int coordinate = 0;
  GTSEVC(n, variable, coordinate);
  const double z = RW(GTCXZO(2, 0) + GTVZIX(variable, coordinate) - 1);
  return SESIGN(n) * (z - GTSETH(n));
}

void SEVALU(int& status) {
  ANPTRB& pb = Anptrb();
  // The values outlive the routine; a failure gives back what was taken.
  ScopedRealMark mark("SEVALU END");
  int p = 0;
  if (!valueBlock(pb.NSEVEN, p, "SEVALU 1")) {
    status = 2;
    return;
  }
  mark.keep();
  pb.PSEVAL = p;
  for (int i = 1; i <= pb.NSEVEN; ++i)
    if (!pb.LCOSYS || SEINCX(i, 2)) RW(p + i - 1) = SEGVAL(i);
}

int CSSEQV(int e) { return IW(Anptrb().PCSSEQ + e - 1); }

double CSEVAL(int n) {
  const int type = GTCSTY(n);
  const int m = GTCSNM(n);
  double result = m > 0 ? compoundMemberValue(n, 1) : 0.0;
  for (int i = 2; i <= m; ++i) {
    const double v = compoundMemberValue(n, i);
    if (type == kEventUnion) {
      result = std::min(result, v);
    } else if (type == kEventIntersection || type == kEventConditioned) {
      result = std::max(result, v);
    }
  }
  return result;
}

bool CSMEMB(int n, int c) {
  const int w = compoundWord(n, 14);
  return w == c || w == 3;
}

void CSVALU(double& value, int& status) {
  ANPTRB& pb = Anptrb();
  // The values outlive the routine; a failure gives back what was taken.
  ScopedRealMark mark("CSVALU END");
  int p = 0;
  if (!valueBlock(pb.NCSEVT, p, "CSVALU 1")) {
    status = 2;
    return;
  }
  mark.keep();
  pb.PCSVAL = p;
  if (pb.NCSEVT <= 0) {
    // No events: a variable is analysed (the selected variable), and its
    // value at the point is the analysed quantity.
    const int va = GTKNDN("VA");
    if (va > 0) value = RW(GTCXZO(2, 0) + GTVZIX(va, 1) - 1);
    return;
  }
  compoundValues([](int) { return false; });
  value = RW(p + (pb.LCOSYS && pb.NCSEVT >= 3 ? 2 : 0));
}

void CSVVEC(int nout, std::span<double> values, int& status) {
  ANPTRB& pb = Anptrb();
  const int n = pb.NCSEVT;
  // The values outlive the routine; a failure gives back what was taken.
  ScopedRealMark mark("CSVECV END");
  int p = 0;
  if (!valueBlock(n + std::max(nout, 0), p, "CSVVEC 1")) {
    status = 2;
    return;
  }
  mark.keep();
  pb.PCSVAL = p;
  if (p == 0) return;
  // The member values of a vector event go behind the compound values; the
  // block holds NOUT of them, the member count of the analysed event.
  compoundValues([&](int c) {
    if (GTCSTY(c) != kEventVector) return false;
    const int m = std::min(GTCSNM(c), nout);
    for (int i = 1; i <= m; ++i) {
      int number = 0;
      int kind = 0;
      GTCSMB(c, i, number, kind);
      RW(p + n + i - 1) = kind == 1 ? SEGVAL(number) : CSEVAL(number);
    }
    return true;
  });
  if (pb.LCOSYS) {
    if (!values.empty() && n >= 3) values[0] = RW(p + 2);
    return;
  }
  const int k = std::min(std::max(nout, 0), static_cast<int>(values.size()));
  for (int i = 0; i < k; ++i) values[static_cast<std::size_t>(i)] = RW(p + n + i);
}

void SYFCTU(int nearestWanted, int x, std::span<double> v, std::span<const int> sequence, int& nearest,
            double& value, double& value2, double& value3, int& status) {
  systemFunction(nearestWanted, x, v, sequence, nearest, value2, value3, status, "SYFCTU END",
                 [&](int& st) { CSVALU(value, st); });
}

void SYVECU(int nearestWanted, int x, std::span<double> v, std::span<const int> sequence, int& nearest,
            int nout, std::span<double> values, double& value2, double& value3, int& status) {
  systemFunction(nearestWanted, x, v, sequence, nearest, value2, value3, status, "SYVECU END",
                 [&](int& st) { CSVVEC(nout, values, st); });
}

}  // namespace kestra
