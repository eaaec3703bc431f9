// Time derivatives of the compared variables of a continuous-process analysis.
#include "analysis/setup/methods/time_derivatives.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {

namespace {

// The module's state: the no-time-variable flag (true when the model has no
// time variable).
struct TimeDerivativeState {
  bool noTimeVariable = false;
};
TimeDerivativeState g_timeDerivatives;

// Record numbers of the derivative variables of single event k: Z-dot
// -(1000 + 4k - 3), G-dot -(1000 + 4k - 2), combined -(1000 + 4k).
constexpr int kDerivativeRecordBase = 1000;

bool isJoint(int v) {
  return VDW(v, VARDSC::KIND) == VARKIND::DISTRIBUTION && VDW(v, VARDSC::REF) == kJointDistribution;
}

// The descriptor at NEXT, zeroed, with the words every derivative variable has.
void startDescriptor(int next, int q, int kind, int v, int process) {
  std::ranges::fill(IWS(VDPOS(next), VARDSC::WORDS), 0);
  VDW(next, VARDSC::REC) = -(kDerivativeRecordBase + q);
  VDW(next, VARDSC::KIND) = kind;
  VDW(next, VARDSC::DIM) = VDW(v, VARDSC::DIM);
  VDW(next, VARDSC::LEVEL) = VARLEVEL::MAIN;
  VDW(next, VARDSC::TIMPRO) = process;
}

// The starting-time and duration variables and functions with a time
// derivative of their own are not looked into: their inputs neither enter the
// closure nor give terms (a function's own derivative already holds what its
// inputs would add; counting both would count that rate twice).
bool lookedInto(int f) {
  if (f == GTPROC("STA") || f == GTPROC("DUR")) return false;
  return VDW(f, VARDSC::KIND) != VARKIND::FUNCTION || VDW(f, VARDSC::TIMDER) <= 0;
}

// The variables V depends on: V, then every variable an input value of a
// listed variable that is looked into refers to.
std::vector<int> dependencyClosure(int v) {
  std::vector<int> list{v};
  std::vector<bool> listed(static_cast<std::size_t>(Anptrb().NVAR) + 1, false);
  listed[static_cast<std::size_t>(v)] = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int f = list[i];
    if (!lookedInto(f)) continue;
    for (int q = 1; q <= VDW(f, VARDSC::NIN); ++q) {
      int e = 0;
      int c = 0;
      if (!GTVPRF(f, q, e, c) || e < 1 || e > Anptrb().NVAR || listed[static_cast<std::size_t>(e)]) continue;
      listed[static_cast<std::size_t>(e)] = true;
      list.push_back(e);
    }
  }
  return list;
}

// The rate (K, f) of derivative variable D: through its joint variable and
// position when D is a correlation-group member.
std::array<int, 2> rateOf(int d) {
  int joint = 0;
  int position = 0;
  GTVCRG(d, joint, position);
  if (joint > 0) return {joint, position};
  return {d, 1};
}

struct Term {
  int e;
  int w;
  int k;
  int f;
  bool operator==(const Term&) const = default;
};

void addTerm(std::vector<Term>& terms, const Term& t) {
  if (std::ranges::find(terms, t) == terms.end()) terms.push_back(t);
}

// A term for every member with a time derivative of joint variable E.
void addMemberTerms(std::vector<Term>& terms, int e) {
  int first = 0;
  int last = 0;
  int size = 0;
  GTVMRG(e, first, last, size);
  for (int m = first; m <= last; ++m) {
    const int d = VDW(m, VARDSC::TIMDER);
    if (d <= 0) continue;
    const std::array<int, 2> kf = rateOf(d);
    addTerm(terms, {e, m - first + 1, kf[0], kf[1]});
  }
}

// Marks: 1 for the SEEDS, then -1 spreads to every listed variable that has
// an input value referring to a marked one, until nothing changes.
std::vector<int> spreadMarks(const std::vector<int>& list, const std::vector<int>& seeds) {
  std::vector<int> mark(static_cast<std::size_t>(Anptrb().NVAR) + 1, 0);
  for (int s : seeds) mark[static_cast<std::size_t>(s)] = 1;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int x : list) {
      if (mark[static_cast<std::size_t>(x)] == -1) continue;
      for (int q = 1; q <= VDW(x, VARDSC::NIN); ++q) {
        int e = 0;
        int c = 0;
        if (GTVPRF(x, q, e, c) && e >= 1 && e <= Anptrb().NVAR && mark[static_cast<std::size_t>(e)] != 0) {
          mark[static_cast<std::size_t>(x)] = -1;
          changed = true;
          break;
        }
      }
    }
  }
  return mark;
}

struct DerivativeTables {
  std::vector<std::array<int, 2>> refs;   // reference pair of each input value
  std::vector<std::array<int, 2>> pairs;  // (variable, input) of each input value
  std::vector<int> sequence;
  int p = 0;
};

// Fixed inputs and the calculation sequence of the variables marked -1.
DerivativeTables fixedInputsAndSequence(const std::vector<int>& list, const std::vector<int>& mark) {
  DerivativeTables t;
  const int nvar = Anptrb().NVAR;
  auto marked = [&](int x) { return x >= 1 && x <= nvar && mark[static_cast<std::size_t>(x)] == -1; };
  for (int x = 1; x <= nvar; ++x) {
    if (!marked(x)) continue;
    for (int j = 1; j <= VDW(x, VARDSC::NIN); ++j) {
      int e = 0;
      int c = 0;
      const bool refers = GTVPRF(x, j, e, c);
      if (refers && marked(e)) continue;
      t.refs.push_back(refers ? std::array<int, 2>{e, c} : std::array<int, 2>{0, 0});
      t.pairs.push_back({x, j});
    }
  }
  t.p = static_cast<int>(t.pairs.size());
  // Pass numbers: 1 for the variables marked 1; a variable marked -1 gets the
  // pass in which everything marked -1 that it refers to has an earlier one.
  std::vector<int> order(static_cast<std::size_t>(nvar) + 1, 0);
  for (int x : list) {
    if (mark[static_cast<std::size_t>(x)] == 1) order[static_cast<std::size_t>(x)] = 1;
  }
  for (int pass = 2;; ++pass) {
    std::vector<int> assigned;
    for (int x : list) {
      if (!marked(x) || order[static_cast<std::size_t>(x)] != 0) continue;
      bool ready = true;
      for (int q = 1; q <= VDW(x, VARDSC::NIN) && ready; ++q) {
        int e = 0;
        int c = 0;
        if (GTVPRF(x, q, e, c) && marked(e)) {
          const int o = order[static_cast<std::size_t>(e)];
          ready = o != 0 && o < pass;
        }
      }
      if (ready) assigned.push_back(x);
    }
    if (assigned.empty()) break;
    for (int x : assigned) order[static_cast<std::size_t>(x)] = pass;
    t.sequence.insert(t.sequence.end(), assigned.begin(), assigned.end());
  }
  return t;
}

int largestReferencedKind(const std::vector<std::array<int, 2>>& refs) {
  int kind = 0;
  for (const auto& r : refs) {
    if (r[0] > 0) kind = std::max(kind, VDW(r[0], VARDSC::KIND));
  }
  return kind;
}

// The block of words 12 and 8, the zeroed input values of word 13 and the
// zeroed lists of words 15 and 16 of derivative variable N. False when the
// work area is exhausted.
bool storeDerivative(int n, const DerivativeTables& t, const std::vector<int>& tail,
                     std::string_view labels) {
  const int nin = static_cast<int>(t.pairs.size());
  const int size = 4 * nin + static_cast<int>(tail.size());
  int a = 0;
  if (!IVEC(size, a, labels)) return false;
  for (int i = 0; i < nin; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    IW(a + 2 * i) = t.refs[k][0];
    IW(a + 2 * i + 1) = t.refs[k][1];
    IW(a + 2 * nin + 2 * i) = t.pairs[k][0];
    IW(a + 2 * nin + 2 * i + 1) = t.pairs[k][1];
  }
  for (std::size_t i = 0; i < tail.size(); ++i) IW(a + 4 * nin + static_cast<int>(i)) = tail[i];
  VDW(n, VARDSC::PREFS) = a;
  VDW(n, VARDSC::NIN) = nin;
  VDW(n, VARDSC::MAXDEP) = largestReferencedKind(t.refs);
  if (nin > 0) {
    int pinv = 0;
    int p15 = 0;
    int p16 = 0;
    if (!RVEC(nin, pinv, labels) || !IVEC(nin, p15, labels) || !IVEC(nin, p16, labels)) return false;
    std::ranges::fill(RWS(pinv, nin), 0.0);
    std::ranges::fill(IWS(p15, nin), 0);
    std::ranges::fill(IWS(p16, nin), 0);
    VDW(n, VARDSC::PINV) = pinv;
    VDW(n, VARDSC::PSENS) = p15;
    VDW(n, VARDSC::PASSIGN) = p16;
  }
  return true;
}

}  // namespace

void STNOTV(bool flag) { g_timeDerivatives.noTimeVariable = flag; }
bool GTNOTV() { return g_timeDerivatives.noTimeVariable; }

void DRCRZT(int v, int q, int& next, int& result, int& status) {
  status = 0;
  result = 0;
  // The derivative's tables are the working model's; only a failure gives
  // their space back.
  ScopedAreaMarks marks("DRCRZT END1");
  startDescriptor(next, q, VARKIND::ZDOT, v, 0);
  const std::vector<int> list = dependencyClosure(v);
  std::vector<Term> terms;
  for (int t : list) {
    if (isJoint(t)) addMemberTerms(terms, t);
    if (!lookedInto(t)) continue;
    for (int j = 1; j <= VDW(t, VARDSC::NIN); ++j) {
      int e = 0;
      int c = 0;
      if (!GTVPRF(t, j, e, c)) continue;
      if (isJoint(e)) {
        addMemberTerms(terms, e);
      } else if (const int d = VDW(e, VARDSC::TIMDER); d > 0) {
        const std::array<int, 2> kf = rateOf(d);
        addTerm(terms, {e, c, kf[0], kf[1]});
      }
    }
  }
  if (terms.empty()) {
    std::ranges::fill(IWS(VDPOS(next), VARDSC::WORDS), 0);
    return;
  }
  std::vector<int> seeds;
  for (const Term& t : terms) seeds.push_back(t.e);
  const std::vector<int> mark = spreadMarks(list, seeds);
  DerivativeTables tables = fixedInputsAndSequence(list, mark);
  for (const Term& t : terms) {
    tables.refs.push_back({t.k, t.f});
    tables.pairs.push_back({t.k, t.f});
  }
  const int n = static_cast<int>(terms.size());
  const int s = static_cast<int>(tables.sequence.size());
  std::vector<int> tail{n, s};
  tail.insert(tail.end(), tables.sequence.begin(), tables.sequence.end());
  // Per term: the last variable of the sequence that takes in the process
  // coordinate (E, w) whose rate the term gives.
  for (const Term& t : terms) {
    int position = 0;
    for (int i = 1; i <= s; ++i) {
      const int x = tables.sequence[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j <= VDW(x, VARDSC::NIN); ++j) {
        int e = 0;
        int c = 0;
        if (GTVPRF(x, j, e, c) && e == t.e && c == t.w) position = i;
      }
    }
    tail.push_back(position);
  }
  if (!storeDerivative(next, tables, tail, "DRCRZT 14")) {
    status = 2;
    return;
  }
  marks.keep();
  result = next;
  ++next;
}

void DRCRGT(int v, int q, int& next, int& result, int& status) {
  status = 0;
  result = 0;
  // The derivative's tables are the working model's; only a failure gives
  // their space back.
  ScopedAreaMarks marks("DRCRGT END1");
  startDescriptor(next, q, VARKIND::GDOT, v, 0);
  const std::vector<int> list = dependencyClosure(v);
  const int time = GTPROC("TIM");
  if (time <= 0 || std::ranges::find(list, time) == list.end()) {
    std::ranges::fill(IWS(VDPOS(next), VARDSC::WORDS), 0);
    return;
  }
  const std::vector<int> mark = spreadMarks(list, {time});
  const DerivativeTables tables = fixedInputsAndSequence(list, mark);
  std::vector<int> tail{static_cast<int>(tables.sequence.size())};
  tail.insert(tail.end(), tables.sequence.begin(), tables.sequence.end());
  if (!storeDerivative(next, tables, tail, "DRCRGT 9")) {
    status = 2;
    return;
  }
  marks.keep();
  result = next;
  ++next;
}

void DRCRGZ(int v, int q, int& next, int zdot, int gdot, int gzdot, int& status) {
  status = 0;
  if (zdot == 0 && gdot == 0 && gzdot == 0) return;
  // The derivative's tables are the working model's; only a failure gives
  // their space back.
  ScopedAreaMarks marks("DRCRGZ END1");
  startDescriptor(next, q, VARKIND::COMBINED_DOT, v, v);
  const int dim = VDW(v, VARDSC::DIM);
  const int nin = dim * (1 + (gdot != 0 ? 1 : 0) + (gzdot != 0 ? 1 : 0));
  int prefs = 0;
  int pinv = 0;
  int p15 = 0;
  int p16 = 0;
  if (!IVEC(2 * nin, prefs, "DRCRGZ 1") || !RVEC(nin, pinv, "DRCRGZ 2") || !IVEC(nin, p15, "DRCRGZ 3") ||
      !IVEC(nin, p16, "DRCRGZ 4")) {
    status = 2;
    return;
  }
  marks.keep();
  std::ranges::fill(IWS(prefs, 2 * nin), 0);
  std::ranges::fill(RWS(pinv, nin), 0.0);
  std::ranges::fill(IWS(p15, nin), 0);
  std::ranges::fill(IWS(p16, nin), 0);
  int pair = 0;
  int lastKind = 0;
  for (const std::array<int, 2> part :
       {std::array<int, 2>{zdot, VARKIND::ZDOT}, std::array<int, 2>{gdot, VARKIND::GDOT},
        std::array<int, 2>{gzdot, VARKIND::GZ_DOT}}) {
    if (part[0] == 0) continue;
    for (int c = 1; c <= dim; ++c, ++pair) {
      IW(prefs + 2 * pair) = part[0];
      IW(prefs + 2 * pair + 1) = c;
    }
    lastKind = part[1];
  }
  VDW(next, VARDSC::PREFS) = prefs;
  VDW(next, VARDSC::PINV) = pinv;
  VDW(next, VARDSC::NIN) = nin;
  VDW(next, VARDSC::MAXDEP) = lastKind;
  VDW(next, VARDSC::PSENS) = p15;
  VDW(next, VARDSC::PASSIGN) = p16;
  VDW(v, VARDSC::TIMDER) = next;
  ++next;
}

void DRTDSE(int& status) {
  status = 0;
  ANPTRB& pb = Anptrb();
  int next = pb.NVAR + 1;
  const int nsev = GTNSEV();
  for (int k = 1; k <= nsev; ++k) {
    int record = 0;
    int coord = 0;
    GTSEVC(k, record, coord);
    const int v = FNVREC(ANCTX::ALL, VARLEVEL::MAIN, record);
    if (v <= 0 || GTVW33("TIMDER", v) > 0) continue;
    int zdot = 0;
    int gdot = 0;
    DRCRZT(v, 4 * k - 3, next, zdot, status);
    if (status == 0) DRCRGT(v, 4 * k - 2, next, gdot, status);
    if (status == 0) DRCRGZ(v, 4 * k, next, zdot, gdot, 0, status);
    pb.NVAR = next - 1;
    if (status > 0) return;
  }
  pb.NVAR = next - 1;
  STNOTV(GTPROC("TIM") <= 0);
}

int GTVZDT(std::string_view key, int n) {
  const std::string_view k = trimBlanks(key);
  if (k.size() != 6) return 0;
  const std::string_view item = k.substr(0, 3);
  const std::string_view family = k.substr(3, 3);
  const int a = VDW(n, VARDSC::PREFS);
  const int b = VDW(n, VARDSC::NIN);
  const int d = a + 4 * b;
  if (family == "ZDT" || family == "ZTT") {
    if (item == "NSQ") return IW(d + 1);
    if (item == "PSQ") return d + 2;
    if (item == "PVA") return a + 2 * b;
    if (family == "ZTT") return 0;
    if (item == "NZT") return IW(d);
    if (item == "NNZ") return b - IW(d);
    if (item == "PST") return d + 2 + IW(d + 1);
    return 0;
  }
  if (family == "GDT") {
    if (item == "NSQ") return IW(d);
    if (item == "PSQ") return d + 1;
    if (item == "PVA") return a + 2 * b;
  }
  return 0;
}

void GTVPLK(int n, int q, int& var, int& input) {
  const int kind = VDW(n, VARDSC::KIND);
  int p = 0;
  if (kind == VARKIND::ZDOT) p = GTVZDT("PVAZDT", n);
  if (kind == VARKIND::GDOT) p = GTVZDT("PVAGDT", n);
  if (kind == VARKIND::GZ_DOT) p = GTVZDT("PVAZTT", n);
  if (p <= 0) return;
  var = IW(p + 2 * q - 2);
  input = IW(p + 2 * q - 1);
}

}  // namespace kestra
