// Linearisation of one cut set by the design points of its components, into the system
// linearisation area (cut_set_linearisation_run.hpp).
#include "analysis/system/first_order/intersection_linearisation.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/key_index.hpp"
#include "model_store/field_handles.hpp"
#include "results/results.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/system/second_order/second_order_approximation.hpp"
#include "work_areas/system_words.hpp"

namespace kestra {

namespace {

// The searches' lists and results of one cut set of M components.
struct SearchLists {
  std::vector<int> events, types, modes, aux, active;
  std::vector<double> u, values, gradients, multipliers;
  SearchLists(int m, int nv)
      : events(pos(m)),
        types(pos(m)),
        modes(pos(m)),
        aux(pos(m)),
        active(pos(m)),
        u(pos(nv)),
        values(pos(m)),
        gradients(pos(m * nv)),
        multipliers(pos(m)) {}
};

// The error-report switch of the component searches, off again when the
// linearisation of the cut set ends however it ends.
class ReportSwitch {
 public:
  ReportSwitch() { Syswords().optmsg = true; }
  ~ReportSwitch() { Syswords().optmsg = false; }
  ReportSwitch(const ReportSwitch&) = delete;
  ReportSwitch& operator=(const ReportSwitch&) = delete;
};

// The rows of the system linearisation area published for the searches that
// hold components on their linearised limit states; withdrawn on exit.
class PublishedArea {
 public:
  PublishedArea() : saved_(Sylntb()) {
    Sylntb().constants = Syslinarea().beta;
    Sylntb().rows = Syslinarea().alpha;
  }
  ~PublishedArea() { Sylntb() = saved_; }
  PublishedArea(const PublishedArea&) = delete;
  PublishedArea& operator=(const PublishedArea&) = delete;

 private:
  LINEARTABLE saved_;
};

std::string eventName(int event) {
  std::string name(79, ' ');
  GTEVNA(1, event, name);
  return std::string(trimBlanks(name));
}

// Says that EVENT cannot be linearised: the value or the gradient of its
// function overflows a double at the search's point, where the search or
// the linearisation cannot work with it.
void overflowReport(int event, bool gradient) {
  MSGPUT(eventName(event));
  MSGADDTXT(1, "cannot be linearized: the");
  MSGADDTXT(1, gradient ? "gradient" : "value");
  MSGADDTXT(1, "of its function");
  MSGPUT("overflows a double at the search's point.");
  MSGUSE(-1);
}

// After a search that failed: when a component of EVENTS overflowed in it,
// says so and returns true.
bool overflowSaid(std::span<const int> events) {
  const SystemSearchTrail& trail = systemSearchTrail();
  if (trail.overflowComponent < 0 || trail.overflowComponent >= static_cast<int>(events.size())) return false;
  overflowReport(events[pos(trail.overflowComponent)], trail.overflowGradient);
  return true;
}

// Component C (of EVENT) gets the point U (and its copy), the system
// context's Z point, constraint VALUE and the unit normal of GRADIENT (the
// gradient times SIGN); false, with the reason said, when the gradient
// vanishes or the value or the gradient's length is not a finite double.
bool storePoint(int c, int event, std::span<const double> u, double value, std::span<const double> gradient,
                double sign) {
  const SYSLINAREA& a = Syslinarea();
  const int nv = a.nv;
  std::ranges::copy(u.first(pos(nv)), RWS(a.u + c * nv, nv).begin());
  std::ranges::copy(u.first(pos(nv)), RWS(a.ucopy + c * nv, nv).begin());
  if (a.nz > 0) std::ranges::copy(RWS(GTCXZO(2, 0), a.nz), RWS(a.z + c * a.nz, a.nz).begin());
  RW(a.value + c) = value;
  // Summed by hypot, so that a gradient whose squared length is beyond a
  // double (a model of means near 1e300) still gets its own length.
  double length = 0.0;
  for (int q = 0; q < nv; ++q) length = std::hypot(length, gradient[pos(q)]);
  RW(a.length + c) = length;
  if (!std::isfinite(value) || !std::isfinite(length)) {
    overflowReport(event, std::isfinite(value));
    return false;
  }
  if (!(length > 0.0)) {
    MSGPUT("The length of the gradient at the design");
    MSGADDTXT(1, "point is zero.");
    MSGUSE(2);
    return false;
  }
  double dot = 0.0;
  for (int q = 0; q < nv; ++q) {
    const double alpha = sign * gradient[pos(q)] / length;
    RW(a.alpha + c * nv + q) = alpha;
    dot += u[pos(q)] * alpha;
  }
  RW(a.beta + c) = -dot;
  return true;
}

int searchStatus(int s) { return s == RUN_INTERRUPTED || s == 1 || s == RUN_NO_SPACE ? s : 2; }

// RES-ID.IKEYS, resolved once per opened model.
ModelField g_residIkeys{"RES-ID.IKEYS"};

}  // namespace

void STLNPT(int n) { Anptrb().LINPNT = n; }

void MESSCA(int m, std::span<const int> events, int nv, std::span<const double> u, int nz,
            std::span<const double> zpoint, std::span<double> measures, int& status) {
  status = 0;
  std::fill_n(measures.begin(), m, 1.0);
  ScopedAreaMarks marks("MESSCA END");
  int plist = 0, pdz = 0;
  if (!IVEC(std::max(Anptrb().NVAR, 1), plist, "MESSCA 1") || !RVEC(std::max(nz, 1), pdz, "MESSCA 2")) {
    status = 2;
    return;
  }
  const std::span<int> list = IWS(plist, std::max(Anptrb().NVAR, 1));
  const std::span<double> dz = RWS(pdz, std::max(nz, 1));
  for (int i = 0; i < m; ++i) {
    const int event = events[pos(i)];
    int reference = 0, rc = 0;
    if (GTSERL(event) != 2 || !GTSE13(event, reference, rc)) continue;
    int compared = 0, cc = 0;
    GTSEVC(event, compared, cc);
    // The variables on the way from the measurement variable to the compared
    // one, in calculation order, the measurement variable first.
    int n = 0;
    LSTCMN(IWS(GTVSCP(reference), GTVNSC(reference) + 1), IWS(GTVPDL(compared), GTVNPD(compared) + 1), list,
           n);
    if (n <= 1) continue;
    int st = 0;
    SYDZDM(n, list.first(pos(n)), rc, nv, u, nz, zpoint, dz.first(pos(nz)), st);
    if (st > 0) {
      status = st;
      return;
    }
    const int k = GTVZIX(compared, std::max(cc, 1));
    if (k >= 1 && k <= nz) measures[pos(i)] = dz[pos(k - 1)];
  }
}

bool RSIDCH(std::string_view keytext, std::string_view resname, int level, std::string_view parttext, int cut,
            int oldkey, int pstnum, int newkey) {
  int n = 0;
  std::array<int, 7> keys{};
  PDRIDK(keytext, resname, level, parttext, cut, oldkey, pstnum, n, keys);
  int ierr = 0;
  const int record = DSFINDNM("RES-ID.IKEYS", 7, keys, "", ierr);
  if (ierr == 0 && record != -1) {
    keys[4] = newkey;
    pdPutInts(g_residIkeys, record, keys);
    return true;
  }
  MSGPUT("Cannot change result ID. Existing ID not found");
  MSGPUT("   TYPE  :");
  MSGADDTXT(1, trimBlanks(resname));
  MSGPUT("   PART  :");
  MSGADDTXT(1, trimBlanks(parttext));
  const std::pair<const char*, int> numbers[] = {
      {"   CUT   :", cut}, {"   LIN   :", oldkey}, {"   PSTNUM:", pstnum}, {"   LVL   :", level}};
  for (const auto& [label, value] : numbers) {
    MSGPUT(label);
    MSGADDINT(1, value);
  }
  MSGUSE(2);
  return false;
}

bool GDRSKY(std::string_view resname, int level, int cut, int oldkey, int newkey) {
  std::string keytext, parttext;
  int extra = 0, step = 0;
  RSIDTP(resname, level, keytext, parttext, extra, step);
  return RSIDCH(keytext, resname, extra, parttext, cut, oldkey, step, newkey);
}

void GDSTUP(int cut, int m, std::span<const int> events, int npoints, std::span<const int> table,
            int& status) {
  status = 0;
  // Only a run that keeps the intermediate results of its generated
  // distributions has stored any under the searches' keys.
  if (GTNGDS() <= 0 || GTIOPT("STORES") == 0 || !GTCXFL("GDITPT")) return;
  struct Move {
    int level, from, to;
  };
  std::vector<Move> moves;
  for (int i = 1; i <= npoints; ++i) {
    std::vector<int> levels;
    for (int c = 1; c <= m; ++c) {
      const auto activeAt = [&](int point) { return table[pos((point - 1) * m + c - 1)] != 0; };
      if (!activeAt(i)) continue;
      bool earlier = false;
      for (int j = 1; j < i && !earlier; ++j) earlier = activeAt(j);
      if (earlier) continue;
      int compared = 0, coordinate = 0;
      GTSEVC(events[pos(c - 1)], compared, coordinate);
      for (int p : IWS(GTVPDL(compared), GTVNPD(compared) + 1)) {
        if (GTVTYP(p) != VARKIND::GENERATED) continue;
        const int level = std::abs(GTVREF(p)) + 2;
        if (std::ranges::find(levels, level) != levels.end()) continue;
        levels.push_back(level);
        // A component searched under its own point's number keeps its key.
        if (c != i) moves.push_back({level, c, i});
      }
    }
  }
  // First out of the way under keys no point has, then to the new numbers.
  std::vector<bool> moved(moves.size(), false);
  for (std::size_t k = 0; k < moves.size(); ++k)
    moved[k] = GDRSKY("FORM/SORM GDS", moves[k].level, cut, moves[k].from, -moves[k].from);
  for (std::size_t k = 0; k < moves.size(); ++k)
    if (moved[k]) GDRSKY("FORM/SORM GDS", moves[k].level, cut, -moves[k].from, moves[k].to);
}

void SYDZDM(int n, std::span<const int> list, int coordinate, int, std::span<const double> u, int nz,
            std::span<const double> zpoint, std::span<double> derivatives, int& status) {
  status = 0;
  std::fill_n(derivatives.begin(), nz, 0.0);
  if (n < 1) return;
  const int k = GTVZIX(list[0], std::max(coordinate, 1));
  if (k >= 1 && k <= nz) derivatives[pos(k - 1)] = 1.0;
  ZCHAIN(GTPBW1(), list.first(pos(n)), 1, SYDZPO, {}, u, zpoint.first(pos(nz)), derivatives.first(pos(nz)),
         status);
}

void YSRTIX(std::span<const double> values, int n, std::span<int> index) {
  std::iota(index.begin(), index.begin() + n, 1);
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 0; i + 1 < n; ++i) {
      if (values[pos(index[pos(i)] - 1)] > values[pos(index[pos(i + 1)] - 1)]) {
        std::swap(index[pos(i)], index[pos(i + 1)]);
        exchanged = true;
      }
    }
  }
}

void YSMLIN(int m, int nv, std::span<const int> events, std::span<const int> types,
            std::span<const double> scales, double& correction, double& beta, int& status) {
  status = 0;
  correction = 0.0;
  ScopedAreaMarks marks("YSMLIN END");
  int count = 0, pvars = 0;
  DRPAVA(events.first(pos(m)), count, pvars, status);
  if (status > 0) return;
  const YOPTNS& o = Yoptns();
  const SYSLINAREA& a = Syslinarea();
  SearchLists s(m, nv);
  std::copy_n(events.begin(), m, s.events.begin());
  std::copy_n(types.begin(), m, s.types.begin());
  std::ranges::fill(s.modes, o.calculationFlag == 1 ? 0 : 1);
  ReportSwitch report;
  PublishedArea published;
  STLNPT(1);
  int st = 0;
  YBETCU(nv, m, s.events, s.types, s.modes, s.aux, 0, 1, 0, scales, beta, s.u, s.active, s.values,
         s.gradients, s.multipliers, st);
  if (st > 0) {
    if (st != RUN_INTERRUPTED) overflowSaid(s.events);
    status = searchStatus(st);
    return;
  }
  const std::vector<double> joint = s.u;
  const std::span<int> codes = IWS(a.codes, m);
  const std::span<int> points = IWS(a.points, m * m);
  std::vector<double> measures(pos(m), 1.0);
  if (o.componentSource == 1) {
    MESSCA(m, events, nv, joint, a.nz, RWS(GTCXZO(2, 0), a.nz), measures, status);
    if (status > 0) return;
  }
  int active = 0;
  for (int i = 0; i < m; ++i) {
    if (s.active[pos(i)] == 0) continue;
    ++active;
    codes[pos(i)] = 1;
    points[pos(i)] = 1;
    RW(a.measure + i) = measures[pos(i)];
    RW(a.multiplier + i) = s.multipliers[pos(i)];
    if (!storePoint(i, events[pos(i)], joint, s.values[pos(i)],
                    std::span<const double>(s.gradients).subspan(pos(i * nv), pos(nv)), 1.0)) {
      status = 1;
      return;
    }
    // A single event's index is the search's own distance.
    if (m == 1 && o.componentSource == 1) RW(a.beta + i) = beta;
  }
  if (active == 0) {
    MSGPUT("Inaccurate gradient at linearization point.");
    MSGUSE(-1);
    status = 1;
    return;
  }
  // Further points for the components not active at the joint point.
  if (GTIOPT("FSINAC") != 1 && active < m) {
    Syswords().optmsg = false;
    int linearised = active;
    int counter = 1;
    int point = 1;
    int last = 0;
    for (int i = 0; i < m; ++i)
      if (s.active[pos(i)] != 0) last = i;
    for (int p = 0; p < m && linearised < m; ++p) {
      if (codes[pos(p)] != 0) continue;
      ++counter;
      SearchLists f(m, nv);
      std::copy_n(events.begin(), m, f.events.begin());
      std::copy_n(types.begin(), m, f.types.begin());
      std::ranges::fill(f.modes, o.calculationFlag == 1 ? 0 : 1);
      f.types[pos(p)] = 2;
      for (int i = 0; i < m; ++i) {
        f.aux[pos(i)] = i + 1;
        if (o.calculationFlag == 1 && codes[pos(i)] >= 1) f.modes[pos(i)] = 2;
      }
      std::ranges::copy(RWS(a.u + last * nv, nv), f.u.begin());
      STLNPT(++point);
      double b = 0.0;
      YBETCU(nv, m, f.events, f.types, f.modes, f.aux, p + 1, counter, 1, scales, b, f.u, f.active, f.values,
             f.gradients, f.multipliers, st);
      if (st == RUN_INTERRUPTED) {
        status = 11;
        return;
      }
      // A component whose function overflowed has no linearisation, and
      // the result without it would be wrong: the run fails.
      if (st > 0 && overflowSaid(f.events)) {
        status = 1;
        return;
      }
      if (st > 0) {
        // A search that finds no point where the component's limit state
        // meets the others' failure domain: the component does not cut it
        // down near the joint point, and the result leaves it out. The
        // search's own report is off here: the user learns which one.
        MSGPUT("No linearization point of its own was found for");
        MSGADDTXT(1, eventName(events[pos(p)]));
        MSGADDTXT(0, ":");
        MSGPUT("it is left out of the first-order result.");
        MSGUSE(-1);
        codes[pos(p)] = -counter;
        ++linearised;
        if (o.calculationFlag == 1) DPSTINI("SYSINI", GTCUTN(), p + 1, 0);
        STLNPT(--point);
        continue;
      }
      for (int i = 0; i < m; ++i) {
        if (f.active[pos(i)] == 0 || codes[pos(i)] >= 1) continue;
        if (codes[pos(i)] == 0) ++linearised;
        codes[pos(i)] = counter;
      }
      const int row = std::min(counter, m) - 1;
      for (int i = 0; i < m; ++i) points[pos(row * m + i)] = f.active[pos(i)] != 0 ? 1 : 0;
      for (int i = 0; i < m; ++i) {
        if (codes[pos(i)] != counter) continue;
        if (!storePoint(i, events[pos(i)], f.u, f.values[pos(i)],
                        std::span<const double>(f.gradients).subspan(pos(i * nv), pos(nv)), 1.0)) {
          status = 1;
          return;
        }
      }
    }
  }
  if (o.sormVariant == 0) return;
  // The second-order correction of the joint point from the components
  // active there, the equalities first.
  std::vector<int> listed;
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] == 2 && s.active[pos(i)] != 0) listed.push_back(i);
  const int neq = static_cast<int>(listed.size());
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] != 2 && s.active[pos(i)] != 0) listed.push_back(i);
  const int k = static_cast<int>(listed.size());
  std::vector<int> ev(pos(k)), ty(pos(k));
  std::vector<double> grad(pos(k * nv));
  for (int j = 0; j < k; ++j) {
    const int c = listed[pos(j)];
    ev[pos(j)] = events[pos(c)];
    ty[pos(j)] = types[pos(c)];
    for (int q = 0; q < nv; ++q) grad[pos(j * nv + q)] = RW(a.alpha + c * nv + q) * RW(a.length + c);
  }
  YAPPRX(k, neq, ev, ty, joint, nv, beta, grad, correction, RWS(a.curvature, nv), st);
  if (st == RUN_INTERRUPTED || st == 0) {
    status = st;
    return;
  }
  status = st == 1 || st == kSystemNoSpace ? 2 : 3;
}

void YLRGIN(int m, int nv, std::span<const int> events, std::span<const int> types,
            std::span<const double> scales, int& status) {
  status = 0;
  ScopedAreaMarks marks("YLRGIN END");
  const int cut = GTCUTN();
  int count = 0, pvars = 0;
  DRPAVA(events.first(pos(m)), count, pvars, status);
  if (status > 0) return;
  const YOPTNS& o = Yoptns();
  const SYSLINAREA& a = Syslinarea();
  const std::span<int> codes = IWS(a.codes, m);
  const std::span<int> points = IWS(a.points, m * m);
  ReportSwitch report;
  PublishedArea published;
  const int mode = o.calculationFlag == 1 ? 0 : 1;
  for (int i = 0; i < m; ++i) {
    SearchLists s(1, nv);
    s.events[0] = events[pos(i)];
    s.types[0] = types[pos(i)];
    s.modes[0] = mode;
    STLNPT(i + 1);
    double b = 0.0;
    int st = 0;
    YBETCU(nv, 1, s.events, s.types, s.modes, s.aux, i + 1, 1, 0, scales.subspan(pos(i), 1), b, s.u, s.active,
           s.values, s.gradients, s.multipliers, st);
    if (st > 0) {
      status = st == RUN_INTERRUPTED || st == RUN_NO_SPACE ? st : 1;
      if (st != RUN_INTERRUPTED) overflowSaid(s.events);
      return;
    }
    codes[pos(i)] = 1;
    RW(a.form + i) = b;
    RW(a.measure + i) = 1.0;
    RW(a.multiplier + i) = s.multipliers[0];
    if (!storePoint(i, events[pos(i)], s.u, s.values[0], s.gradients, 1.0)) {
      status = 1;
      return;
    }
    RW(a.beta + i) = b;
    if (o.sormVariant > 0) {
      // The component's own second-order correction and its SORM index.
      double c = 0.0;
      YAPPRX(1, 0, s.events, s.types, s.u, nv, b, s.gradients, c, RWS(a.curvature + i * nv, nv), st);
      if (st == RUN_INTERRUPTED) {
        status = 11;
        return;
      }
      if (st > 0) {
        status = st == 1 || st == kSystemNoSpace ? 2 : 1;
        return;
      }
      const double sorm = -YLNPIN(YLNPHI(-b, 2) + c, 2);
      RW(a.sorm + i) = sorm;
      RW(a.beta + i) = sorm;
    }
  }
  // Decreasing reliability index; equal indices keep component order.
  std::vector<double> negated(pos(m));
  for (int i = 0; i < m; ++i) negated[pos(i)] = -RW(a.beta + i);
  std::vector<int> order(pos(m));
  YSRTIX(negated, m, order);
  auto dot = [&](int c, int d) {
    double sum = 0.0;
    for (int q = 0; q < nv; ++q) sum += RW(a.alpha + c * nv + q) * RW(a.alpha + d * nv + q);
    return sum;
  };
  for (int place = 0; place < m; ++place) {
    const int c = order[pos(place)] - 1;
    for (int d = 0; d < m; ++d) {
      if (d == c) continue;
      if (RW(a.beta + d) - dot(c, d) * RW(a.beta + c) > 0.001) {
        codes[pos(c)] = 0;
        break;
      }
    }
  }
  int j = 0;
  for (int place = 0; place < m; ++place) {
    const int c = order[pos(place)] - 1;
    if (codes[pos(c)] == 1) {
      ++j;
      points[pos((j - 1) * m + c)] = 1;
      if (o.calculationFlag == 1 && place + 1 != j) DPSTINI("SYSMOV", cut, place + 1, j);
    } else if (o.calculationFlag == 1) {
      DPSTINI("SYSINI", cut, place + 1, 0);
    }
  }
  const int kept = j;
  if (o.componentSource == 1) {
    GDSTUP(cut, m, events, kept, points, status);
    if (status > 0) return;
  }
  if (kept == m) return;
  // Further joint points for the removed components, the kept ones held on
  // their linearised limit states.
  Syswords().optmsg = false;
  SearchLists f(m, nv);
  int listed = 0;
  for (int place = 0; place < m; ++place) {
    const int c = order[pos(place)] - 1;
    if (codes[pos(c)] != 1) continue;
    f.events[pos(listed)] = events[pos(c)];
    f.types[pos(listed)] = types[pos(c)];
    f.modes[pos(listed)] = 2;
    f.aux[pos(listed)] = c + 1;
    ++listed;
  }
  std::vector<int> componentAt(pos(m), 0);
  for (int place = 0, l = 0; place < m; ++place) {
    const int c = order[pos(place)] - 1;
    if (codes[pos(c)] == 1) componentAt[pos(l++)] = c;
  }
  int counter = 1;
  for (int place = kept; place < m; ++place) {
    const int p = order[pos(place)] - 1;
    if (codes[pos(p)] != 0) continue;
    ++counter;
    f.events[pos(listed)] = events[pos(p)];
    f.types[pos(listed)] = 2;
    f.modes[pos(listed)] = mode;
    f.aux[pos(listed)] = p + 1;
    componentAt[pos(listed)] = p;
    std::ranges::copy(RWS(a.u + p * nv, nv), f.u.begin());
    STLNPT(j + 1);
    double b = 0.0;
    int st = 0;
    YBETCU(nv, listed + 1, f.events, f.types, f.modes, f.aux, p + 1, counter, 1, scales, b, f.u, f.active,
           f.values, f.gradients, f.multipliers, st);
    if (st == RUN_INTERRUPTED) {
      status = 11;
      return;
    }
    if (st > 0 && overflowSaid(std::span<const int>(f.events).first(pos(listed + 1)))) {
      status = 1;
      return;
    }
    if (st > 0) {
      codes[pos(p)] = -counter;
      if (o.calculationFlag == 1) DPSTINI("SYSINI", cut, j + 1, 0);
      continue;
    }
    codes[pos(p)] = counter;
    ++j;
    for (int l = 0; l <= listed; ++l)
      points[pos((j - 1) * m + componentAt[pos(l)])] = f.active[pos(l)] != 0 ? 1 : 0;
    const double sign = types[pos(p)] == 3 ? -1.0 : 1.0;
    if (!storePoint(p, events[pos(p)], f.u, sign * f.values[pos(listed)],
                    std::span<const double>(f.gradients).subspan(pos(listed * nv), pos(nv)), sign)) {
      status = 1;
      return;
    }
    f.types[pos(listed)] = types[pos(p)];
    f.modes[pos(listed)] = 2;
    ++listed;
  }
}

}  // namespace kestra
