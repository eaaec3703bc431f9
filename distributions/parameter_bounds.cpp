// Tests of a distribution's parameter values before it is used: each value
// against its parameter's registered bound, the input sequence against its
// attached constraints, element checks of the correlation and covariance
// sequences, the sixteen constraint functions and their derivatives.
//
// A user's value that fails a check is reported at severity 1 in the
// registry's own words, and every violation is reported, not only the first;
// registry errors are misuse, reported at severity 5 and answered with
// negative statuses.
#include "distributions/parameter_bounds.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

using kinds::idx;

// Number of arguments x1, x2, ... that each constraint function reads.
constexpr std::array<int, DIS_NFUNC> kArity = {2, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 3, 3, 4, 2, 4};

// The one-to-one test of the Hermite transformations (functions 7 and 8):
// negative when the transformation is monotone.
double hermiteTest(int function, double s, double k) {
  if (std::fabs(k - 3.0) < 1e-6) return -1e-6;
  if (k < 3.0) {
    double h = (k - 3.0) / 24.0;
    double a = s / 6.0;
    if (function == 8) {
      h = h - 27.0 * h * h;
      a = s / 6.0 / std::fabs(1.0 + 24.0 * h);
    }
    return 4.0 * a * a - 12.0 * h * (-3.0 * h - 1.0);
  }
  const double h = (std::sqrt(1.0 + 1.5 * (k - 3.0)) - 1.0) / 18.0;
  const double a = s / (36.0 * h + 6.0);
  return 4.0 * a * a - 12.0 * h * (1.0 - 3.0 * h);
}

double normalCdf(double v) {
  double dens = 0.0;
  double prob = 0.0;
  int status = 0;
  DISSND(DISSND_DISTRIBUTION, v, dens, prob, status);
  return prob;
}

double normalDensity(double v) {
  double dens = 0.0;
  double prob = 0.0;
  int status = 0;
  DISSND(DISSND_DENSITY, v, dens, prob, status);
  return dens;
}

// Function number, operator and argument flag of one constraint (DISFOX);
// false when the constraint number is illegal (reported there).
bool constraintInfo(int icon, int& function, int& op, int& argFlag) {
  int status = 0;
  DISFOX(std::span<const int>(&icon, 1), std::span<int>(&function, 1), std::span<int>(&op, 1),
         std::span<int>(&argFlag, 1), status);
  return status == 0;
}

// Reports a misuse by a caller that passed too short a list.
void reportShortList(const char* routine, int needed, int given) {
  MSGPUT("Too few values: $$$$$$$$$$ given, $$$$$$$$$$ needed in $$$$$$");
  MSGFLDINT(given);
  MSGFLDINT(needed);
  MSGFLDTXT(routine);
  MSGUSE(5);
}

// The arguments x1, x2, ... of a constraint: the argument where the position
// map holds -1, otherwise the value at that (1-based) position. False when a
// position lies outside the values.
bool buildArguments(std::span<const int> positions, std::span<const double> values, double argument,
                    std::array<double, MDISCP>& x, std::size_t& n) {
  n = std::min(positions.size(), x.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int p = positions[i];
    if (p == -1) {
      x[i] = argument;
    } else if (p >= 1 && idx(p) <= values.size()) {
      x[i] = values[idx(p - 1)];
    } else {
      return false;
    }
  }
  return true;
}

// The arguments x1 ... x4 of constraint function `function` (those beyond its
// arity 0); false with status 1, reported, for an illegal function or fewer
// than its arity among the `given` values the caller has room for.
bool functionArguments(const char* routine, int function, std::span<const double> x, std::size_t given,
                       std::array<double, 4>& args, int& status) {
  if (function < 1 || function > DIS_NFUNC) {
    reportIllegalNumber("IllFuNum", function, routine);
    status = 1;
    return false;
  }
  const int need = kArity[idx(function - 1)];
  if (given < idx(need)) {
    reportShortList(routine, need, static_cast<int>(given));
    status = 1;
    return false;
  }
  args = {x[0], x[1], need > 2 ? x[2] : 0.0, need > 3 ? x[3] : 0.0};
  return true;
}

// A constraint ready to evaluate: its function, operator and arguments.
struct ConstraintCall {
  int function = 0;
  int op = 0;
  std::array<double, MDISCP> x{};
  std::size_t n = 0;
};

// Prepares constraint `icon` for `routine`; false with `status` -1 for an
// illegal constraint (reported by DISFOX) or `shortStatus` for a position
// outside the values (reported here).
bool prepareConstraint(const char* routine, int icon, std::span<const int> positions,
                       std::span<const double> values, double argument, int shortStatus, ConstraintCall& call,
                       int& status) {
  int argFlag = 0;
  if (!constraintInfo(icon, call.function, call.op, argFlag)) {
    status = -1;
    return false;
  }
  if (!buildArguments(positions, values, argument, call.x, call.n)) {
    reportShortList(routine, static_cast<int>(positions.size()), static_cast<int>(values.size()));
    status = shortStatus;
    return false;
  }
  return true;
}

// Element checks of Cor-StD-Mean and Covar-Mean (severity 1 each, all of them).
void checkMatrixSequence(int inseq, std::span<const double> values, int& status) {
  const int count = static_cast<int>(values.size());
  if (count <= 0) return;
  const int n = static_cast<int>(std::sqrt(2.0 * count + 2.25) - 1.5);
  std::string name;
  auto refuse = [&](const char* form, int k, double value) {
    DISENM(inseq, n, k, name);
    MSGPUT(form);
    MSGFLDTXT(name);
    MSGFLDDBL(value);
    MSGUSE(1);
    status = 1;
  };
  auto between = [&](int k, double value) {
    refuse("$$$$$$$$$$$$: $$$$$$G$$$$ must be between -1 and 1", k, value);
  };
  auto positive = [&](int k, double value) {
    refuse("$$$$$$$$$$$$: $$$$$$G$$$$ must be positive", k, value);
  };

  if (inseq == DISSEQ.CorStDMean) {
    for (int k = 1; k <= count - 2 * n; ++k) {
      const double r = values[idx(k - 1)];
      if (!(r > -1.0 && r < 1.0)) between(k, r);
    }
    for (int k = count - 2 * n + 1; k <= count - n; ++k) {
      if (k < 1) continue;
      const double sd = values[idx(k - 1)];
      if (!(sd > 0.0)) positive(k, sd);
    }
    return;
  }

  // Covar-Mean: the diagonal first, then every covariance whose two
  // standard deviations are valid.
  const int ntri = n * (n + 1) / 2;
  if (ntri > count) return;
  auto diagonal = [n](int i) {  // 1-based position of (i,i)
    int pos = 1;
    for (int r = 1; r < i; ++r) pos += n - r + 1;
    return pos;
  };
  std::vector<double> sd(idx(n), 0.0);
  std::vector<bool> valid(idx(n), false);
  for (int i = 1; i <= n; ++i) {
    const int k = diagonal(i);
    const double var = values[idx(k - 1)];
    if (var > 0.0) {
      sd[idx(i - 1)] = std::sqrt(var);
      valid[idx(i - 1)] = true;
    } else {
      positive(k, var);
    }
  }
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      ++k;
      if (j == i || !valid[idx(i - 1)] || !valid[idx(j - 1)]) continue;
      const double cov = values[idx(k - 1)];
      const double bound = sd[idx(i - 1)] * sd[idx(j - 1)];
      const double r = cov / bound;
      if (!(r > -1.0 && r < 1.0)) {
        DISENM(inseq, n, k, name);
        MSGPUT("$$$$$$$$$$$$: $$$$$$G$$$$ must be between $$$$$$G$$$$ and $$$$$$G$$$$");
        MSGFLDTXT(name);
        MSGFLDDBL(cov);
        MSGFLDDBL(-bound);
        MSGFLDDBL(bound);
        MSGUSE(1);
        status = 1;
      }
    }
  }
}

}  // namespace

void DISOP(int op, double d, std::string& key, int& status) {
  // A NaN difference satisfies no operator: the value is not usable.
  const bool nan = std::isnan(d);
  bool ok = false;
  switch (op) {
    case DIS_OP_GT:
      ok = d > 0.0;
      key = "MustBeGreaterThan";
      break;
    case DIS_OP_GE:
      ok = d >= 0.0;
      key = "CannotBeLessThan";
      break;
    case DIS_OP_LT:
      ok = d < 0.0;
      key = "MustBeLessThan";
      break;
    case DIS_OP_LE:
      ok = d <= 0.0;
      key = "CannotBeGreaterThan";
      break;
    case DIS_OP_EQ:
      ok = d == 0.0;
      key = "MustBeEqualTo";
      break;
    case DIS_OP_NE:
      ok = !nan && d != 0.0;
      key = "MustBeUnequalTo";
      break;
    default:
      reportIllegalNumber("IllOpNum", op, "DISOP");
      status = -1;
      return;
  }
  if (ok && !nan) {
    status = 0;
    return;
  }
  status = 1;
}

void DISFU(int function, std::span<const double> x, double& value, int& status) {
  std::array<double, 4> args{};
  if (!functionArguments("DISFU", function, x, x.size(), args, status)) return;
  const auto [x1, x2, x3, x4] = args;
  switch (function) {
    case 1:
      value = x1 - x2;
      break;
    case 2:
      value = x1 - x2 + x3;
      break;
    case 3:
      value = x1 + x2 - x3;
      break;
    case 4:
      value = 3.0 * x1 - 2.0 * x2 - x3;
      break;
    case 5:
      value = x1 + 2.0 * x2 - 3.0 * x3;
      break;
    case 6:
      value = 0.8888888888888888 * x1 - 1.0 - x2 * x2;
      break;
    case 7:
    case 8:
      value = hermiteTest(function, x1, x2);
      break;
    case 9:
      value = x1 * x2;
      break;
    case 10:
      value = (x1 - x3) * (x4 - x1) - x2 * x2;
      break;
    case 11: {
      const double sd = std::fabs(x1) * x2;
      value = (x1 - x3) * (x4 - x1) - sd * sd;
      break;
    }
    case 12:
      value = (x3 + 4.0 * x2 - 5.0 * x1) * (4.0 * x2 + x1 + 5.0 * x3) - (x3 - x1) * (x3 - x1);
      break;
    case 13:
      value = x3 - x2 - x1;
      break;
    case 14:
      value = x4 - x3 - std::fabs(x1) * x2;
      break;
    case 15:
      value = x2 - x1;
      break;
    default: {
      // PHI(upper) - PHI(lower), x3 the upper and x4 the lower bound: taken
      // from the tail the interval lies in, in logarithms, so that an
      // interval far out (13 to 15 standard deviations) keeps a positive
      // content instead of a difference of two ones; a content below the
      // smallest double is still not zero.
      const double a = (x4 - x1) / x2, b = (x3 - x1) / x2;
      if (!(a < b)) {
        value = normalCdf(b) - normalCdf(a);
        break;
      }
      const bool upper = a > 0.0;
      const double near = upper ? DISVLP(-a) : DISVLP(b);
      const double farther = upper ? DISVLP(-b) : DISVLP(a);
      value = std::exp(near) * -std::expm1(farther - near);
      if (value == 0.0) value = std::numeric_limits<double>::denorm_min();
      break;
    }
  }
  status = 0;
}

void DISDFU(int function, std::span<const double> x, std::span<double> derivatives, int& status) {
  std::array<double, 4> args{};
  if (!functionArguments("DISDFU", function, x, std::min(x.size(), derivatives.size()), args, status)) {
    return;
  }
  const auto [x1, x2, x3, x4] = args;
  auto set = [&](std::initializer_list<double> d) { std::copy(d.begin(), d.end(), derivatives.begin()); };
  switch (function) {
    case 1:
      set({1.0, -1.0});
      break;
    case 2:
      set({1.0, -1.0, 1.0});
      break;
    case 3:
      set({1.0, 1.0, -1.0});
      break;
    case 4:
      set({3.0, -2.0, -1.0});
      break;
    case 5:
      set({1.0, 2.0, -3.0});
      break;
    case 6:
      set({0.8888888888888888, -2.0 * x2});
      break;
    case 7:
    case 8: {
      const double e1 = std::fabs(x1) > 1e-6 ? 1e-5 * x1 : 1e-6;
      // A zero kurtosis (outside its bound) would make the step vanish.
      const double e2 = x2 != 0.0 ? 1e-7 * x2 : 1e-7;
      const double d1 =
          (hermiteTest(function, x1 + e1, x2) - hermiteTest(function, x1 - e1, x2)) / (2.0 * e1);
      const double d2 =
          (hermiteTest(function, x1, x2 + e2) - hermiteTest(function, x1, x2 - e2)) / (2.0 * e2);
      set({d1, d2});
      break;
    }
    case 9:
      set({x2, x1});
      break;
    case 10:
      set({x3 + x4 - 2.0 * x1, -2.0 * x2, x1 - x4, x1 - x3});
      break;
    case 11:
      set({x3 + x4 - 2.0 * x1 - 2.0 * x1 * x2 * x2, -2.0 * x1 * x1 * x2, x1 - x4, x1 - x3});
      break;
    case 12:
      set({-12.0 * x1 - 16.0 * x2 - 22.0 * x3, -16.0 * x1 + 32.0 * x2 + 24.0 * x3,
           -22.0 * x1 + 24.0 * x2 + 8.0 * x3});
      break;
    case 13:
      set({-1.0, -1.0, 1.0});
      break;
    case 14:
      set({-(x1 >= 0.0 ? 1.0 : -1.0) * x2, -std::fabs(x1), -1.0, 1.0});
      break;
    case 15:
      set({-1.0, 1.0});
      break;
    default: {
      const double u = (x3 - x1) / x2;
      const double l = (x4 - x1) / x2;
      const double pu = normalDensity(u);
      const double pl = normalDensity(l);
      set({(pl - pu) / x2, -(x3 - x1) * pu / (x2 * x2) + (x4 - x1) * pl / (x2 * x2), pu / x2, -pl / x2});
      break;
    }
  }
  status = 0;
}

void DISCKB(std::span<const int> params, std::span<const double> values, int& status) {
  status = 0;
  if (values.size() < params.size()) {
    reportShortList("DISCKB", static_cast<int>(params.size()), static_cast<int>(values.size()));
    status = -1;
    return;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    int kind = 0;
    double lower = 0.0;
    int lowerOp = 0;
    double upper = 0.0;
    int upperOp = 0;
    int st = 0;
    DISBPM(params.subspan(i, 1), std::span<int>(&kind, 1), std::span<double>(&lower, 1),
           std::span<int>(&lowerOp, 1), std::span<double>(&upper, 1), std::span<int>(&upperOp, 1), st);
    if (st != 0) {
      status = -1;
      return;
    }
    const double v = values[i];
    // A NaN passes no comparison and an infinity passes some; neither
    // defines a distribution.
    if (!std::isfinite(v)) {
      DISMSG("MustBeFinite", params[i], 0, v);
      MSGUSE(1);
      status = 1;
      continue;
    }
    std::string key;
    auto test = [&](int op, double bound) {
      int opStatus = 0;
      DISOP(op, v - bound, key, opStatus);
      if (opStatus == 1) {
        DISMSG(key, params[i], 0, v, bound);
        MSGUSE(1);
        status = 1;
      }
      return opStatus;
    };
    if (kind == DIS_BOUND_LOWER || kind == DIS_BOUND_BOTH || kind == DIS_BOUND_EXCLUDED) {
      const int r = test(lowerOp, lower);
      if (r < 0) {
        status = -2;
        return;
      }
      if (r == 1) continue;  // the upper bound is not tested after a lower violation
    }
    if (kind == DIS_BOUND_UPPER || kind == DIS_BOUND_BOTH) {
      if (test(upperOp, upper) < 0) {
        status = -2;
        return;
      }
    }
  }
}

void DISTOC(int printFlag, int icon, std::span<const int> positions, std::span<const double> values,
            double argument, double& fvalue, int& status) {
  status = 0;
  ConstraintCall call;
  if (!prepareConstraint("DISTOC", icon, positions, values, argument, -1, call, status)) return;
  int st = 0;
  DISFU(call.function, std::span<const double>(call.x.data(), call.n), fvalue, st);
  if (st != 0) {
    status = -2;
    return;
  }
  std::string key;
  DISOP(call.op, fvalue, key, st);
  if (st < 0) {
    status = -3;
    return;
  }
  if (st == 0) return;
  status = 1;
  if (printFlag != 1) return;
  std::string description;
  DISDES(icon, description, st);
  if (st != 0) {
    reportIllegalNumber("IllConNum", icon, "DISTOC");
    status = -1;
    return;
  }
  int count = 0;
  int params[MDISCP] = {};
  DISCPM(icon, count, params, st);
  if (st != 0) {
    status = -1;
    return;
  }
  MSGPUT(description);
  for (int i = 0; i < count && idx(i) < call.n; ++i) {
    DISMSG("1Param", params[i], 0, call.x[idx(i)]);
  }
  MSGUSE(1);
}

// |option|; INT_MIN, which has no positive counterpart, reads as the largest
// magnitude (like any other option beyond those described).
namespace {
int optionMagnitude(int option) { return option == INT_MIN ? INT_MAX : std::abs(option); }
}  // namespace

void DISCKC(int option, int idist, int inseq, std::span<const double> values, double argument, int& ntested,
            std::span<double> fvalues, int& status) {
  status = 0;
  ntested = 0;
  const int printFlag = option > 0 ? 1 : 0;
  const int magnitude = optionMagnitude(option);
  int ncons = 0;
  int cons[MDISCO] = {};
  int st = 0;
  DISCIQ(inseq, ncons, cons, st);
  if (st != 0) {
    status = -1;
    return;
  }
  for (int c = 0; c < ncons; ++c) {
    int function = 0;
    int op = 0;
    int argFlag = 0;
    if (!constraintInfo(cons[c], function, op, argFlag)) {
      status = -1;
      return;
    }
    if (magnitude == 1 && argFlag != 0) continue;
    if (magnitude == 2 && argFlag == 0) continue;
    // "Ksi > Lower-Bound" reads Ksi as the mean of the variable, but every
    // routine of the inverse Gaussian takes Ksi as the mean of Z - Low (the
    // conversion sets Ksi = Mean - Low), so that Ksi > 0, which its bound
    // tests, is all the distribution needs. Enforcing the constraint would
    // refuse valid variables (Mean 9, StD 1.7, Low 8.2) after their
    // conversion had accepted them.
    if (cons[c] == DISCNS.KsiAboveLow) continue;
    int nres = 0;
    int res[MDISRS] = {};
    DISCDI(cons[c], nres, res, st);
    if (st != 0) {
      status = -1;
      return;
    }
    if (nres > 0 && std::find(res, res + std::min(nres, MDISRS), idist) == res + std::min(nres, MDISRS)) {
      continue;
    }
    int npos = 0;
    int positions[MDISCP] = {};
    DISCOP(inseq, c + 1, npos, positions, st);
    if (st != 0) {
      status = -1;
      return;
    }
    double fvalue = 0.0;
    DISTOC(printFlag, cons[c], std::span<const int>(positions, idx(std::clamp(npos, 0, MDISCP))), values,
           argument, fvalue, st);
    if (idx(ntested) < fvalues.size()) fvalues[idx(ntested)] = fvalue;
    ++ntested;
    if (st < 0) {
      status = -1;
      return;
    }
    if (st == 1) status = 1;
  }
}

void DISCKP(int option, double argument, int idist, int inseq, std::span<const double> values, int& status) {
  status = 0;
  DISCHK("CHECK");
  int count = 0;
  int params[MDISPM] = {};
  int st = 0;
  DISPM(inseq, count, params, st);
  if (st != 0) {
    status = 2;
    return;
  }
  if (count == 0) return;
  const int magnitude = optionMagnitude(option);
  if (count > 0) {
    if (values.size() < idx(count)) {
      reportShortList("DISCKP", count, static_cast<int>(values.size()));
      status = 1;
      return;
    }
    if (magnitude != 2) {
      DISCKB(std::span<const int>(params, idx(count)), values.first(idx(count)), st);
      if (st < 0) {
        status = st;
        return;
      }
      status = st;
    }
    int ntested = 0;
    double fvalues[MDISCO] = {};
    DISCKC(option, idist, inseq, values, argument, ntested, fvalues, st);
    if (st < 0)
      status = st;
    else if (st > 0 && status == 0)
      status = st;
    return;
  }
  // Variable-length sequences: every element must be a number first.
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!std::isfinite(values[k])) {
      MSGPUT("Element $$$$$$$$$$ of the parameters: $$$$$$G$$$$ must be a finite number");
      MSGFLDINT(static_cast<int>(k + 1));
      MSGFLDDBL(values[k]);
      MSGUSE(1);
      status = 1;
      return;
    }
  }
  if (inseq == DISSEQ.CorStDMean || inseq == DISSEQ.CovarMean) {
    checkMatrixSequence(inseq, values, status);
  }
}

void DISDCO(int icon, std::span<const int> positions, std::span<const double> values, double argument,
            std::span<double> derivatives, int& status) {
  ConstraintCall call;
  if (!prepareConstraint("DISDCO", icon, positions, values, argument, -2, call, status)) return;
  int st = 0;
  DISDFU(call.function, std::span<const double>(call.x.data(), call.n), derivatives, st);
  status = st != 0 ? -2 : 0;
}

}  // namespace kestra
