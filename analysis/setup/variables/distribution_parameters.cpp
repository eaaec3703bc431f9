// Distribution parameters that change during a run.
#include "analysis/setup/variables/distribution_parameters.hpp"

#include <algorithm>
#include <cctype>

#include "analysis/setup/variables/nataf_correlation.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "distributions/computation_parameters.hpp"

namespace kestra {

namespace {

// The layout of a joint variable's reference block and input values.
struct JointLayout {
  int m = 0;            // coordinates
  int e = 0;            // coefficients
  int nin = 0;          // input values
  int first = 0;        // first coordinate variable
  int memberPairs = 0;  // integer position of the (coordinate variable, parameter) pairs
  int kindFlags = 0;    // integer position of the coefficient kind flags
};

JointLayout jointLayout(int n) {
  JointLayout j;
  int last = 0;
  GTVMRG(n, j.first, last, j.m);
  j.e = j.m * (j.m - 1) / 2;
  j.nin = GTVNIN(n);
  const int prefs = GTVPRP(n);
  j.memberPairs = prefs + 2 * j.nin;
  j.kindFlags = j.memberPairs + 2 * (j.nin - j.e);
  return j;
}

bool startsWith(std::string_view text, char letter) {
  return !text.empty() && std::toupper(static_cast<unsigned char>(text.front())) == letter;
}

// The first three letters, upper case.
bool optionIs(std::string_view option, std::string_view word) {
  if (option.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(option[i])) != word[i]) return false;
  return true;
}

}  // namespace

VariableDistribution variableDistribution(int n) {
  VariableDistribution d;
  int nin = 0, pin = 0, ncp = 0, pcp = 0, pia = 0, pra = 0;
  GTVDST(n, d.dist, d.dim, d.inseq, nin, pin, ncp, pcp, pia, pra);
  if (nin > 0 && pin > 0) d.inputs = RWS(pin, nin);
  if (ncp > 0 && pcp > 0) d.cpar = RWS(pcp, ncp);
  const int nattr = VDW(n, VARDSC::NATTR);
  if (nattr > 0 && pia > 0) d.iatr = IWS(pia, nattr);
  if (nattr > 0 && pra > 0) d.ratr = RWS(pra, nattr);
  return d;
}

int recomputeDistribution(int n) {
  VariableDistribution d = variableDistribution(n);
  int ncpar = 0;
  int ierr = 0;
  DISPAR(d.dist, d.dim, d.inseq, d.inputs, ncpar, d.cpar, d.iatr, d.ratr, ierr);
  return ierr;
}

void VAPARU(int n, std::string_view option, int q, int, std::span<const double> inputs, int& status) {
  status = 0;
  const JointLayout j = jointLayout(n);
  int from = 1;
  int to = j.m;
  const bool one = optionIs(option, "ONE");
  const bool dep = optionIs(option, "DEP");
  if (one) {
    if (q > j.e) {
      int variable = 0, coordinate = 0, parameter = 0;
      ZDTPAR(n, q, variable, coordinate, parameter);
      from = to = coordinate;
    } else {
      from = 1;
      to = 0;
    }
  }
  for (int k = from; k <= to; ++k) {
    const int c = j.first + k - 1;
    int w = 0;
    if (dep && !GTVHCN(c, w)) continue;
    const int nc = GTVNIN(c);
    if (nc > 0) {
      const int p = GTVPSN(c, 1);
      for (int i = 1; i <= nc; ++i) {
        const std::size_t at = static_cast<std::size_t>(p + i - 2);
        if (p >= 1 && at < inputs.size()) STVINV(c, i, inputs[at]);
      }
    }
    if (GTVTYP(c) != VARKIND::GENERATED && recomputeDistribution(c) > 0) {
      status = 1;
      return;
    }
  }
  int st = 0;
  NTFCOR(n, st);
  if (st == 1 || st == RUN_NO_SPACE) status = st;
}

void VAPRU2(int n, std::string_view option, int q, int nin, std::span<const double> inputs, int& status) {
  VAPARU(n, option, q, nin, inputs, status);
}

void NTFCOR(int n, int& status) {
  status = 0;
  const JointLayout j = jointLayout(n);
  if (j.m < 1) {
    status = 1;
    return;
  }
  // The coefficients are plain numbers now (referenced ones were refreshed
  // into the input values), so no reference pairs are handed on.
  std::span<const double> rho =
      j.e > 0 ? std::span<const double>(RWS(GTVPUP(n), j.e)) : std::span<const double>{};
  std::span<const int> flags = j.e > 0 ? std::span<const int>(IWS(j.kindFlags, j.e)) : std::span<const int>{};
  NTFNCO(j.first, j.m, rho, {}, flags, RWS(GTVCPP(n), 3 * j.m * j.m), status);
}

void ZDTPAR(int n, int q, int& variable, int& coordinate, int& parameter) {
  const JointLayout j = jointLayout(n);
  const int entry = q - j.e;
  variable = IW(j.memberPairs + 2 * entry - 2);
  parameter = IW(j.memberPairs + 2 * entry - 1);
  coordinate = variable - j.first + 1;
}

void NTFCEN(int n, int i, int j, double& coefficient, int& flag) {
  const JointLayout l = jointLayout(n);
  const int a = std::min(i, j);
  const int b = std::max(i, j);
  const int k = b + (a - 1) * (2 * l.m - a) / 2 - a;
  coefficient = GTVINV(n, k);
  flag = IW(l.kindFlags + k - 1);
}

void PARSTO(std::string_view option, int n, std::span<const int> pairs, int& count, int& position,
            int& status) {
  status = 0;
  auto variableOf = [&](int i) { return pairs[static_cast<std::size_t>(2 * i)]; };
  auto parameterOf = [&](int i) { return pairs[static_cast<std::size_t>(2 * i + 1)]; };
  if (startsWith(option, 'S')) {
    // The stored values are the caller's; a failure gives them back.
    ScopedRealMark mark("PARSTO END");
    position = mark.mark();
    count = 0;
    for (int i = 0; i < n; ++i) {
      const int v = variableOf(i);
      const int nin = GTVNIN(v);
      const int ncp = GTVTYP(v) == VARKIND::DISTRIBUTION ? GTVNCP(v) : 0;
      if (nin + ncp <= 0) continue;
      int p = 0;
      if (!RVEC(nin + ncp, p, "PARSTO 1")) {
        status = 2;
        return;
      }
      if (nin > 0) std::ranges::copy(RWS(GTVPUP(v), nin), RWS(p, nin).begin());
      if (ncp > 0) std::ranges::copy(RWS(GTVCPP(v), ncp), RWS(p + nin, ncp).begin());
      count += nin + ncp;
    }
    mark.keep();
    return;
  }
  int p = position;
  for (int i = 0; i < n; ++i) {
    const int v = variableOf(i);
    const int nin = GTVNIN(v);
    const int ncp = GTVTYP(v) == VARKIND::DISTRIBUTION ? GTVNCP(v) : 0;
    if (nin > 0) std::ranges::copy(RWS(p, nin), RWS(GTVPUP(v), nin).begin());
    if (ncp > 0) std::ranges::copy(RWS(p + nin, ncp), RWS(GTVCPP(v), ncp).begin());
    p += nin + ncp;
    if (GTVTYP(v) != VARKIND::DISTRIBUTION) continue;
    if (GTVREF(v) == kJointDistribution) {
      int st = 0;
      VAPARU(v, "ONE", parameterOf(i), nin, RWS(GTVPUP(v), nin), st);
    } else if (GTVREF(v) > 0) {
      // The library keeps values derived from the parameters in the
      // attributes (F(LOWER), F(UPPER), moments); the saved computation
      // parameters alone would leave those of the changed parameters.
      recomputeDistribution(v);
    }
  }
}

void PARSET(int n, std::span<const int> pairs, double x, int& status) {
  status = 0;
  auto variableOf = [&](int i) { return pairs[static_cast<std::size_t>(2 * i)]; };
  for (int i = 0; i < n; ++i) STVINV(variableOf(i), pairs[static_cast<std::size_t>(2 * i + 1)], x);
  for (int i = 0; i < n; ++i) {
    const int v = variableOf(i);
    bool earlier = false;
    for (int k = 0; k < i && !earlier; ++k) earlier = variableOf(k) == v;
    if (earlier || GTVTYP(v) != VARKIND::DISTRIBUTION) continue;
    int st = 0;
    if (GTVREF(v) > 0) {
      st = recomputeDistribution(v);
    } else if (GTVREF(v) == kJointDistribution) {
      // Every coordinate of the group: the list may set parameters of more
      // than one of them.
      VAPARU(v, "ALL", 0, GTVNIN(v), RWS(GTVPUP(v), GTVNIN(v)), st);
    }
    if (st > 0) {
      status = st;
      return;
    }
  }
}

}  // namespace kestra
