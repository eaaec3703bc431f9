// Linearisation of the cut sets of a system run (FSCTLI).
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/form/results/system_component.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/messages/messages.hpp"
#include "analysis/system/first_order/cut_set_linearisation.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/system/first_order/intersection_linearisation.hpp"
#include "analysis/system/first_order/multinormal_cut_set.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"

namespace kestra {

namespace {

void say(std::string_view text, int severity) {
  MSGPUT(text);
  MSGUSE(severity);
}

}  // namespace

// Works in two passes. The first linearises, stores and tests each cut set against the largest log
// probability met so far; the second repeats the test with the maximum of the whole run, since a
// set accepted early may be negligible beside a later one.
void FSCTLI(bool probs, int mall, int kall, int, std::span<const int> pkmd, std::span<const int> pkmdst,
            std::span<const int> plensb, std::span<const int> pkmdt, int nv, int& retained, int& status) {
  status = 0;
  retained = 0;
  // Given back on a failure; on success the tables built here (the component
  // table among them) stay for the caller, and on an interruption (11) the
  // space stays taken.
  ScopedAreaMarks marks("FSCTLI END");
  const bool printing = GTCXFL("SYPRRS");
  const int method = GTIOPT("CALMTD");
  if (printing) {
    say(" ", 0);
    say(method == kMethodForm || method == kMethodAxisOrthogonal || method == kMethodDesignPointSimulation
            ? "Starting FORM calculation"
            : "Starting SORM calculation",
        0);
    say(" ", 0);
  }
  // With flag 0, YLSISC reads its values from the component table, so the table has to exist
  // before the first cut set is linearised.
  if (Yoptns().calculationFlag == 0) {
    YLCMPS(kall, nv, status);
    if (status == 11) marks.keep();
    if (status > 0) return;
  }
  const CTLNWD& w = Anptrb().CTLN;
  double maximum = 0.0, logsum = 0.0;
  bool first = true, started = false;
  for (int k = 1; k <= mall; ++k) {
    const int m = plensb[pos(k - 1)];
    STCUTN(k);
    // Start positions count from 1: a start of 4 with length 2 selects the elements at offsets 3
    // and 4. The types are cut out at the same positions, so both spans run in parallel.
    const std::span<const int> events = pkmd.subspan(pos(pkmdst[pos(k - 1)] - 1), pos(m));
    const std::span<const int> types = pkmdt.subspan(pos(pkmdst[pos(k - 1)] - 1), pos(m));
    if (printing) {
      if (k > 1) say(" ", 0);
      say("Starting linearization of:", 0);
      FSCTPN(k, m, events, 0);
    }
    // The area of one cut set lives until its copy and probability are made.
    AreaMarks cutMarks;
    int kact = 0, kea = 0, large = 0;
    double beta = 0.0, correction = 0.0;
    YEQUCU(m, nv, events, types, kact, kea, beta, correction, large, status);
    if (status > 0) {
      if (status != RUN_INTERRUPTED) {
        MSGPUT("Linearization failed for ");
        MSGUSE(-1);
        FSCTPN(k, m, events, -1);
      } else {
        marks.keep();
      }
      return;
    }
    if (printing) say("Linearization completed", 0);
    IW(w.PCTTYP + k - 1) = large;
    // Must come before the marks of this cut set are released, as it copies out of the
    // linearisation area. It also sets up the table entry that receives the log probability
    // further down.
    YSTOCT(k, m, kact, kea, nv, beta, correction, types, status);
    if (status > 0) {
      status = 1;
      return;
    }
    int& keep = IW(w.PCTRET + k - 1);
    // Without probabilities there is nothing to compare, so every cut set is kept and the count is
    // simply mall.
    if (!probs) {
      keep = 1;
      cutMarks.release("FSCTLI 1");
      continue;
    }
    const bool equality = GTEQUA(k) > 0;
    bool negligible = false;
    if (!equality && large == 0) {
      // A first estimate from beta and the correction, used to skip the multinormal evaluation
      // when it is already negligible. Large intersections have beta set to 0 and so carry no such
      // estimate; sets with equalities are not tested here either.
      FSCTNG(YLNPHI(-beta, 2) + correction, maximum, first, started, false, logsum, negligible);
      if (negligible) {
        keep = 0;
        cutMarks.release("FSCTLI 2");
        continue;
      }
    }
    double lp = 0.0;
    YMNORE(k, correction, lp, status);
    if (status == 11) {
      marks.keep();
      return;
    }
    if (status > 0) {
      say("Cannot evaluate multinormal probability distribution", -1);
      return;
    }
    // A set with equalities skips the test, so negligible is still false and it is kept in this
    // pass without touching the maximum.
    if (!equality) FSCTNG(lp, maximum, first, started, false, logsum, negligible);
    keep = negligible ? 0 : 1;
    // Offset 10 is word 11 of the entry, which YSTOCT initialised to 0.
    if (!negligible) RW(IW(cutLinEntry(k) + 10)) = lp;
    cutMarks.release("FSCTLI 3");
  }
  marks.keep();
  if (!probs) {
    retained = mall;
    return;
  }
  for (int k = 1; k <= mall; ++k) {
    int& keep = IW(w.PCTRET + k - 1);
    if (keep == 0) continue;
    bool negligible = false;
    // With a relative bound of 0.001 the limit lies about 6.9 below the maximum. A first set at
    // -20 passes the relative test for lack of a maximum, but is dropped here once a later set has
    // reached -5, as -20 is below -11.9.
    FSCTNG(GTCTLP(k), maximum, first, started, false, logsum, negligible);
    if (negligible) {
      keep = 0;
    } else {
      ++retained;
    }
  }
}

// All quantities are logarithms, so the relative bound becomes a difference from the maximum. A
// bound that is not positive switches its test off.
void FSCTNG(double lp, double& maximum, bool& first, bool& started, bool accumulate, double& logsum,
            bool& negligible) {
  negligible = false;
  const double r = GTDOPT("BOUREL");
  const double a = GTDOPT("BOUABS");
  bool done = false;
  // Before the first value there is no maximum to compare with, so only the absolute bound can
  // reject that value.
  if (r > 0.0 && started && lp < std::log(r) + maximum) {
    negligible = true;
    maximum = std::max(maximum, lp);
    done = true;
  }
  if (!done) {
    if (a > 0.0 && lp < std::log(a)) negligible = true;
    if (started) {
      maximum = std::max(maximum, lp);
    } else {
      // The first value becomes the maximum even when the absolute bound has just rejected it.
      maximum = lp;
      started = true;
    }
  }
  if (negligible && accumulate) {
    // The sum starts from the first value itself, because the logarithm of an empty sum is not
    // finite.
    if (first) {
      logsum = lp;
      first = false;
    } else {
      double sign = 1.0;
      logsum = YLNSUM(logsum, lp, 1.0, 1.0, sign);
    }
  }
}

void FSCTPN(int, int m, std::span<const int> events, int severity) {
  const char* label = m == 1 ? "Single event:" : (Anptrb().CUT.CONVPA ? "Union of:" : "Intersection of:");
  const std::string head(label);
  // Continuation lines are indented to this column: "Union of:" has 9 characters, so its names
  // line up after 11 blanks.
  const std::size_t column = head.size() + 2;  // the column before the first name
  std::string line = head + "  ";
  bool firstLine = true;
  bool empty = true;
  for (int i = 0; i < m; ++i) {
    std::string name(79, ' ');
    GTEVNA(1, events[pos(i)], name);
    const std::size_t end = name.find_last_not_of(' ');
    name = end == std::string::npos ? std::string() : name.substr(0, end + 1);
    // A name that would end in column 79 or beyond starts a new line.
    if (!empty && line.size() + 2 + name.size() >= 79) {
      // Only the first line carries the caller's severity; continuation lines go out with 0.
      say(line, firstLine ? severity : 0);
      firstLine = false;
      line = std::string(column, ' ');
      empty = true;
    }
    if (!empty) line += "  ";
    line += name;
    empty = false;
  }
  say(line, firstLine ? severity : 0);
}

void YSTOCT(int k, int m, int kact, int kea, int nv, double beta, double correction,
            std::span<const int> types, int& status) {
  status = 0;
  const SYSLINAREA& a = Syslinarea();
  const ANPTRB& pb = Anptrb();
  const CTLNWD& w = pb.CTLN;
  // Position of the first member of this cut set in the member tables, counted from 1. Without a
  // start table it is 1.
  const int first = pb.CUT.PKMDST > 0 ? IW(pb.CUT.PKMDST + k - 1) : 1;
  const std::span<const int> codes = IWS(a.codes, m);
  std::ranges::copy(codes, IWS(w.PLNCOD + first - 1, m).begin());
  int points = 0;
  for (int j = 0; j < m; ++j) {
    const std::span<const int> row = IWS(a.points + j * m, m);
    // The first row of zeros ends the point table; rows after it are not counted or copied.
    if (std::ranges::none_of(row, [](int f) { return f != 0; })) break;
    ++points;
  }
  const int table = IW(w.PCTPTB + k - 1);
  if (points > 0) std::copy_n(IWS(a.points, points * m).begin(), points * m, IWS(table, points * m).begin());
  IW(w.PCTNLP + k - 1) = points;
  int neq = 0;
  for (int i = 0; i < m; ++i) neq += types[pos(i)] == 2 ? 1 : 0;
  IW(w.PCTNEQ + k - 1) = neq;
  IW(w.PCTKAC + k - 1) = kact;
  IW(w.PCTKEA + k - 1) = kea;
  // The order of the linearised components: equalities, code 1, codes above 1.
  std::vector<int> order;
  // With types 1, 2, 1, 1 and codes 2, 1, 1, 0 the order is components 1, 2, 0 (from 0).
  // Components with code 0 are left out and take no room in the blocks.
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] == 2 && codes[pos(i)] >= 1) order.push_back(i);
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] != 2 && codes[pos(i)] == 1) order.push_back(i);
  for (int i = 0; i < m; ++i)
    if (types[pos(i)] != 2 && codes[pos(i)] > 1) order.push_back(i);
  const int b = static_cast<int>(order.size());
  const int nz = a.nz;
  const bool large = Yoptns().largeIntersection == 1;
  int fill = systemSelector();
  // Storage continues where the previous cut set ended; a negative fill position counts as an
  // empty block.
  const int start = pb.PSYSWK + std::max(fill, 0);
  const CUTLINLAYOUT l = cutLinLayout(start, b, nv, nz, large);
  if (l.next - pb.PSYSWK > pb.LSYSWK) {
    // The set-up's block has room for every cut set once; beyond it is not ours.
    status = 1;
    return;
  }
  const std::span<int> indices = IWS(w.PLNIDX + first - 1, m);
  // Zero marks a member without a linearisation; the others get their row number from 1. The
  // example above gives the indices 3, 1, 2, 0.
  std::ranges::fill(indices, 0);
  auto word = [&](int n) { return l.word[pos(n - 1)]; };
  for (int i = 0; i < b; ++i) {
    const int c = order[pos(i)];
    indices[pos(c)] = i + 1;
    RW(word(1) + i) = RW(a.beta + c);
    RW(word(2) + i) = RW(a.form + c);
    RW(word(3) + i) = RW(a.sorm + c);
    RW(word(4) + i) = RW(a.value + c);
    RW(word(5) + i) = RW(a.length + c);
    RW(word(15) + i) = RW(a.measure + c);
    std::ranges::copy(RWS(a.alpha + c * nv, nv), RWS(word(6) + i * nv, nv).begin());
    std::ranges::copy(RWS(a.u + c * nv, nv), RWS(word(7) + i * nv, nv).begin());
    std::ranges::copy(RWS(a.ucopy + c * nv, nv), RWS(word(13) + i * nv, nv).begin());
    std::ranges::copy(RWS(a.z + c * nz, nz), RWS(word(14) + i * nz, nz).begin());
    // A large intersection has one curvature vector per component. A small one has a multiplier
    // per component and a single curvature vector for the whole set, copied after the loop.
    if (large) {
      std::ranges::copy(RWS(a.curvature + c * nv, nv), RWS(word(8) + i * nv, nv).begin());
    } else {
      RW(word(9) + i) = RW(a.multiplier + c);
    }
  }
  if (!large) std::ranges::copy(RWS(a.curvature, nv), RWS(word(8), nv).begin());
  // Moves the fill position past this cut set, relative to the start of the block, so that the
  // next one does not overwrite it.
  STCXSL(l.next - pb.PSYSWK);
  const std::span<int> entry = IWS(cutLinEntry(k), 15);
  std::ranges::copy(l.word, entry.begin());
  // Words 10 to 12 hold one value each: beta, the log probability and the correction. The log
  // probability is only a zero until FSCTLI has evaluated it.
  RW(word(10)) = large ? 0.0 : beta;
  RW(word(11)) = 0.0;
  RW(word(12)) = large ? 0.0 : correction;
}

void YCMPV1(int event, int nv, std::span<const double> u, double& value, int& status) {
  status = 0;
  ScopedAreaMarks marks("YCMPV1 END");
  int variable = 0, coordinate = 0;
  GTSEVC(event, variable, coordinate);
  int pv = 0;
  if (!RVEC(std::max(nv, 1), pv, "YCMPV1 1")) {
    status = 2;
    return;
  }
  const std::span<double> v = RWS(pv, std::max(nv, 1));
  // The transformation gets a work copy, so the caller's u stays as it was.
  std::copy_n(u.begin(), nv, v.begin());
  SYVZEV(0, v, IWS(GTVPDL(variable), GTVNPD(variable) + 1), status);
  if (status > 0) return;
  // Set only on success; after a failed transformation the caller's value is unchanged.
  value = SEGVAL(event);
}

void DBGIVC(int kind, std::string_view title, int n, std::span<const int> values, int stride, int width) {
  // The column width is that of one printed pair: two blanks, five digits for the index, one blank
  // and the value digits, so 15 = 8 + 7. The other kinds follow the same sum, 8 + 3 and 8 + 15.
  int column = 15;
  const char* head = "      I   VALUE";
  int digits = 7;
  if (kind == 3) {
    column = 11;
    head = "      I VAL";
    digits = 3;
  } else if (kind == 2) {
    column = 23;
    head = "      I           VALUE";
    digits = 15;
  }
  // A width of 80 gives five pairs of 15 per line. Widths above 132 count as 132, and a very small
  // width still gives one pair.
  const int perLine = std::max(1, std::min(width, 132) / column);
  std::string line;
  DBGLIN(line);
  line = std::string(title);
  DBGLIN(line);
  DBGLIN(line);
  // The loops append to line without clearing it, so they rely on DBGLIN leaving it empty. One
  // heading is printed even when n is 0.
  for (int c = 0; c < perLine && c < std::max(n, 1); ++c) line += head;
  DBGLIN(line);
  for (int i = 1; i <= n; ++i) {
    char buf[64];
    // Element i is read at (i - 1) * stride, so with stride 3 the fourth printed value is at
    // offset 9, while the printed index stays 4.
    std::snprintf(buf, sizeof buf, "  %5d %*d", i, digits, values[pos((i - 1) * stride)]);
    line += buf;
    if (i % perLine == 0 || i == n) DBGLIN(line);
  }
}

}  // namespace kestra
