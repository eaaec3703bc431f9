// The statistics of a distribution simulation.
#include "analysis/simulation/sampling/distribution_moments.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/storage/result_header.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/simulation/sampling/simulation_sort.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Which moments a text of letters asks for.
struct Letters {
  bool mean = false;
  bool sd = false;
  bool skew = false;
  bool kurt = false;
  bool excess = false;  // E without P
  // The excess flag needs no test here, because readLetters sets it only together with kurt.
  bool any() const { return mean || sd || skew || kurt; }
  // The last moment asked for (1 mean .. 4 kurtosis), 0 none.
  int last() const { return kurt ? 4 : skew ? 3 : sd ? 2 : mean ? 1 : 0; }
};

// The letters may come in any order and may repeat. Lower case and unknown characters are passed
// over, so a text without one of the five letters leaves any() false, which supportedMoments
// reports as status 5.
Letters readLetters(std::string_view text) {
  Letters l;
  bool p = false;
  bool e = false;
  for (const char c : text) {
    switch (c) {
      case 'M':
        l.mean = true;
        break;
      case 'S':
        l.sd = true;
        break;
      case 'W':
        l.skew = true;
        break;
      case 'P':
        p = true;
        break;
      case 'E':
        e = true;
        break;
      default:
        break;
    }
  }
  // P and E are weighed only after the whole text has been read, so "PE" and "EP" both give the
  // plain kurtosis.
  l.kurt = p || e;
  l.excess = e && !p;
  return l;
}

// The constant the kurtosis estimator subtracts: 3(3n-5) for the kurtosis,
// 3(n-1)^2 for the excess kurtosis, over (n-2)(n-3).
double kurtosisOffset(bool excess, double n) {
  // Needs n of at least 4, since the divisor is zero at 2 and 3. The two forms differ by exactly 3
  // for every such n: with n = 5 the divisor is 6, the plain offset 30/6 = 5 and the excess offset
  // 48/6 = 8.
  return (excess ? 3.0 * (n - 1.0) * (n - 1.0) : 3.0 * (3.0 * n - 5.0)) / ((n - 2.0) * (n - 3.0));
}

// The status for N values when moments up to LAST are asked for: the first
// moment the count cannot support (1 to 4), 0 when it supports all.
int countStatus(int n, int last) {
  // Moment k needs at least k values. With n = 2 and last = 4 the loop passes 1 and 2 and returns
  // 3; with last = 0 it does not run and the result is 0.
  for (int k = 1; k <= last; ++k)
    if (n < k) return k;
  return 0;
}

// How many of the moments in order (1 mean .. 4 kurtosis) N values support
// of those LETTERS ask for; STATUS as the moment routines give it; EXCESS
// whether the kurtosis asked for is the excess kurtosis.
int supportedMoments(std::string_view letters, int n, bool& excess, int& status) {
  const Letters l = readLetters(letters);
  excess = l.excess;
  if (!l.any()) {
    status = 5;
    return 0;
  }
  status = countStatus(n, l.last());
  // A non-zero status names the first moment out of reach, so the one before it is the last that
  // can be formed. "MSWP" with n = 2 gives status 3 and a return of 2: mean and deviation are
  // still computed.
  return status == 0 ? l.last() : status - 1;
}

}  // namespace

// SYSTEM is consulted only for a single quantity; with several, SYVECU is used whether or not
// SYSTEM is given. CONDITION is written even when the evaluation fails, so a caller has to look at
// STATUS before using either output.
void topValues(std::span<double> point, std::span<const int> sequence, int nq, bool conditioned,
               std::span<double> values, double& condition, int& status, PlannedSystemFunction* system) {
  status = 0;
  int nearest = 0;
  double value2 = 0.0;
  double value3 = 0.0;
  const int nv = static_cast<int>(point.size());
  if (nq == 1 && system != nullptr) {
    system->evaluate(0, point, nearest, values[0], value2, value3, status);
    // The swap to the event's own value waits for success; after a failure values[0] stays as the
    // evaluation left it.
    if (status == 0 && conditioned) values[0] = value2;
  } else if (nq == 1) {
    SYFCTU(0, nv, point, sequence, nearest, values[0], value2, value3, status);
    if (status == 0 && conditioned) values[0] = value2;
  } else {
    SYVECU(0, nv, point, sequence, nearest, nq, values, value2, value3, status);
  }
  condition = conditioned ? value3 : -1.0;
}

void DSYADP(int npar, int nv, std::span<double> point, std::span<const double> values, int nq,
            std::span<double> derivatives, int& status) {
  status = 0;
  const long long cells = static_cast<long long>(std::max(npar, 0)) * std::max(nq, 0);
  // Clearing comes before every return, so a run that stops early leaves zeros for the parameters
  // not reached. The fill is cut to the span's length if that is shorter than npar x nq.
  std::fill_n(derivatives.begin(), std::min<long long>(cells, static_cast<long long>(derivatives.size())),
              0.0);
  if (npar < 1 || nq < 1) return;
  ScopedAreaMarks marks("DSYADP END");
  const int nvar = GTCXNR(ANCTX::SYSTEM, 0);
  const std::span<const int> sequence = IWS(GTCXSQ(ANCTX::SYSTEM, 0), nvar);
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const std::span<double> z = nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
  int pz = 0;
  int pl = 0;
  int pv = 0;
  if (!RVEC(std::max(nz, 1), pz, "DSYADP 1") || !IVEC(std::max(nvar, 1), pl, "DSYADP 2") ||
      !RVEC(std::max(nq, 1), pv, "DSYADP 3")) {
    status = 2;
    return;
  }
  const std::span<double> saved = RWS(pz, std::max(nz, 1));
  // The Z values are copied before any parameter moves. Each step evaluates only a restricted
  // sequence, so the Z values of the other variables must still be those belonging to POINT, both
  // at entry and after each step.
  std::ranges::copy(z, saved.begin());
  const std::span<double> perturbed = RWS(pv, nq);
  const std::span<int> restricted = IWS(pl, std::max(nvar, 1));
  const bool conditioned = ISTOPC();
  const std::span<double> u = point.subspan(0, pos(std::max(nv, 0)));
  for (const int v : sequence) {
    const int nin = GTVNIN(v);
    if (nin < 1) continue;
    bool selected = false;
    // GTVPAS gives the number of the selected parameter behind position j, and a value of 0 or
    // less means not selected. A variable without a selected position is skipped before anything
    // is stored or evaluated for it.
    for (int j = 1; j <= nin && !selected; ++j) selected = GTVPAS(v, j) > 0;
    if (!selected) continue;
    int count = 0;
    // Only the members of the sequence that are also among the dependants of v are evaluated
    // again. The list is the same for all parameters of v, so it is formed once, ahead of the
    // parameter loop.
    LSTCMN(sequence, dependantsOf(v), restricted, count);
    const int pair[2] = {v, 1};
    int stored = 0;
    int position = 0;
    // One store per variable serves all its parameters: every step below ends with a restore from
    // it, so each increment starts from the unmoved model and not from the previous step's.
    PARSTO("STORE", 1, pair, stored, position, status);
    if (status != 0) return;
    for (int j = 1; j <= nin; ++j) {
      const int r = GTVPAS(v, j);
      if (r < 1 || r > npar) continue;
      double value = 0.0;
      double h = 0.0;
      int st = 0;
      GTPINC(VZVAON, v, j, value, h, st);
      if (st != 0 || h == 0.0) return;
      const int pj[2] = {v, j};
      PARSET(1, pj, value + h, st);
      double condition = 0.0;
      // If PARSET fails, the evaluation is left out but control still runs through the restore
      // below before the status is returned.
      if (st == 0) topValues(u, restricted.subspan(0, pos(count)), nq, conditioned, perturbed, condition, st);
      // The point and the parameters are put back whatever the step gave,
      // so that no later evaluation sees the moved model.
      std::ranges::copy(saved.subspan(0, pos(nz)), z.begin());
      // The restore has a status of its own so that it cannot hide a failure of the step; st is
      // tested first and wins when both are non-zero.
      int restoredStatus = 0;
      // The restore gets a copy, so POSITION keeps the value from the store for the next parameter
      // whatever the call does to its argument.
      int p = position;
      PARSTO("RESTORE", 1, pair, stored, p, restoredStatus);
      if (st != 0) {
        status = st;
        return;
      }
      if (restoredStatus != 0) {
        status = restoredStatus;
        return;
      }
      // The cell is added to, not set, because several (variable, parameter) pairs may lead to the
      // same r: pairs giving 2.0 and 0.5 leave 2.5. With npar = 3, quantity k = 1 and r = 2 go to
      // cell 1*3 + 2 - 1 = 4.
      for (int k = 0; k < nq; ++k)
        derivatives[pos(static_cast<long long>(k) * npar + r - 1)] +=
            (perturbed[pos(k)] - values[pos(k)]) / h;
    }
  }
}

void MCDSNS(int nv, std::span<double> point, int npar, int nq, std::span<const double> values,
            std::span<const double> shift, std::span<const double> scale, std::span<double> s0,
            std::span<double> s1, std::span<double> s2, std::span<double> s3, int& status) {
  status = 0;
  if (npar < 1) return;
  const int debug = GTCXDB(ANCTX::SYSTEM);
  if (debug >= 4) {
    std::string line = "START OF *MCDSNS*";
    DBGLIN(line);
  }
  if (debug >= 5) {
    DBGVEC(1, "U", nv, point, 1, 79);
    std::string line = "GV    " + fortranE(values[0], 12, 5, 0, 1);
    DBGLIN(line);
    line = "KLP   " + fortranI(npar, 8);
    DBGLIN(line);
  }
  std::vector<double> d;
  try {
    d.assign(pos(static_cast<long long>(npar) * nq), 0.0);
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  DSYADP(npar, nv, point, values, nq, d, status);
  // Leaving here keeps the four sums untouched, so a simulation whose derivatives failed adds
  // nothing, not even the part already formed.
  if (status != 0) return;
  addSensitivitySums(npar, nq, values, d, shift, scale, s0, s1, s2, s3);
}

// VALUES and D are in the quantities' own units and are scaled here; the shift is constant and
// drops out of dy. With x = 12, shift 10, scale 4 and dx/dp = 2, y = 0.5 and dy = 0.5, and the
// sums grow by 0.5, 0.25, 0.125 and 0.0625. The scale must not be zero.
void addSensitivitySums(int npar, int nq, std::span<const double> values, std::span<const double> d,
                        std::span<const double> shift, std::span<const double> scale, std::span<double> s0,
                        std::span<double> s1, std::span<double> s2, std::span<double> s3) {
  for (int k = 0; k < nq; ++k) {
    if (values[pos(k)] == UNDEFI) continue;
    const double y = (values[pos(k)] - shift[pos(k)]) / scale[pos(k)];
    for (int r = 0; r < npar; ++r) {
      const std::size_t c = pos(static_cast<long long>(k) * npar + r);
      const double dy = d[c] / scale[pos(k)];
      if (dy == 0.0) continue;
      s0[c] += dy;
      s1[c] += y * dy;
      s2[c] += y * y * dy;
      s3[c] += y * y * y * dy;
    }
  }
}

// Outputs beyond the supported moments are not written, so a caller that must recognise them
// presets them, as MCDSTA does with UNDEFI. For the values 1, 2, 3, 6 the mean is 3, the deviation
// sqrt(14/3) = 2.160, the skewness 1.190, the kurtosis 15 - 10.5 = 4.5 and the excess kurtosis 15
// - 13.5 = 1.5.
void MCDSMO(std::string_view letters, int n, int nq, std::span<const double> store, int q, double& mean,
            double& sd, double& skew, double& kurt, int& status) {
  bool excess = false;
  const int supported = supportedMoments(letters, n, excess, status);
  if (supported < 1) return;
  const double dn = n;
  // C counts from 0 but q from 1: with nq = 2, the second quantity of the second simulation is at
  // 1*2 + 2 - 1 = 3.
  const auto x = [&](int c) { return store[pos(static_cast<long long>(c) * nq + q - 1)]; };
  double m = 0.0;
  // Dividing term by term keeps the running sum within the size of the values, where a plain sum
  // of very large ones could overflow.
  for (int c = 0; c < n; ++c) m += x(c) / dn;
  mean = m;
  if (supported < 2) return;
  double v = 0.0;
  for (int c = 0; c < n; ++c) v += (x(c) - m) * (x(c) - m) / (dn - 1.0);
  const double s = std::sqrt(v);
  sd = s;
  if (supported < 3) return;
  double g = 0.0;
  double k = 0.0;
  for (int c = 0; c < n; ++c) {
    const double z = (x(c) - m) / s;
    g += z * z * z / (dn - 1.0);
    if (supported >= 4) k += z * z * z * z / (dn - 1.0);
  }
  skew = dn / (dn - 2.0) * g;
  if (supported < 4) return;
  kurt = dn * (dn + 1.0) / ((dn - 2.0) * (dn - 3.0)) * k - kurtosisOffset(excess, dn);
}

// The moments and the sums must be in the same units, and KURT must have been formed under the
// same choice of P or E as LETTERS gives here, because the offset is added back below. An output
// not written keeps the caller's value.
void MCDMDS(std::string_view letters, int n, double mean, double sd, double skew, double kurt, double s0,
            double s1, double s2, double s3, double& dMean, double& dSd, double& dSkew, double& dKurt,
            int& status) {
  bool excess = false;
  const int supported = supportedMoments(letters, n, excess, status);
  if (supported < 1) return;
  const double dn = n;
  const double m = mean;
  const double s = sd;
  const double dm = s0 / dn;
  dMean = dm;
  if (supported < 2) return;
  // The change of the mean itself has no term here, because the deviations from the mean sum to
  // zero. If each of 1, 2, 3, 6 moves by its own value, s0 = 12 and s1 = 50, so ds = (50 -
  // 36)/3/2.160 = 2.160, equal to s as a pure stretching requires.
  const double ds = (s1 - m * s0) / (dn - 1.0) / s;
  dSd = ds;
  if (supported < 3) return;
  // The nested product is the sum of (x-m)^2 dx expanded into s2 - 2m s1 + m^2 s0, so no second
  // pass over the sample is needed. The dm term uses that the squared deviations sum to (n-1)s^2,
  // and the last term comes from the s^3 in the divisor.
  dSkew = dn / ((dn - 1.0) * (dn - 2.0)) *
              (3.0 * (s2 - m * (2.0 * s1 - m * s0)) / (s * s * s) - 3.0 * dm * (dn - 1.0) / s) -
          3.0 * skew * ds / s;
  if (supported < 4) return;
  // Same scheme one power higher: the bracket is the sum of (x-m)^3 dx, and the sum of cubed
  // deviations is recovered from the skewness. The offset is added back to the kurtosis because
  // only the part before the subtraction varies with s.
  dKurt = 4.0 * (dn * (dn + 1.0) / ((dn - 1.0) * (dn - 2.0) * (dn - 3.0))) *
              (s3 - m * (3.0 * s2 - (3.0 * s1 - m * s0) * m)) / (s * s * s * s) -
          4.0 * skew * dm * (dn + 1.0) / ((dn - 3.0) * s) -
          4.0 * (kurt + kurtosisOffset(excess, dn)) * ds / s;
}

void MCDMOM(int n, int npar, double scale, double mean, double sd, double skew, double kurt,
            std::span<const double> s0, std::span<const double> s1, std::span<const double> s2,
            std::span<const double> s3, std::span<double> dMean, std::span<double> dSd,
            std::span<double> dSkew, std::span<double> dKurt) {
  if (n < 1 || npar < 1) return;
  const int debug = GTCXDB(ANCTX::SYSTEM);
  std::string line;
  if (debug >= 5) {
    line = "START OF *MCDMOM*";
    DBGLIN(line);
    line = "SCALE " + fortranE(scale, 16, 8, 0, 1);
    DBGLIN(line);
    line = "MOMENTS " + fortranE(mean, 16, 8, 0, 1) + fortranE(sd, 16, 8, 0, 1);
    DBGLIN(line);
  }
  for (int r = 0; r < npar; ++r) {
    const std::size_t c = pos(r);
    double dm = UNDEFI;
    double ds = UNDEFI;
    double dg = UNDEFI;
    double dk = UNDEFI;
    int status = 0;
    // The local status is dropped on purpose of the presets above: with n = 2 it is 3, the first
    // two derivatives are set and the other two stay UNDEFI. "MSWP" matches the letters with which
    // MCDSTA forms the moments.
    MCDMDS("MSWP", n, mean, sd, skew, kurt, s0[c], s1[c], s2[c], s3[c], dm, ds, dg, dk, status);
    // UNDEFI is tested before scaling so that the marker survives unchanged. Only mean and
    // deviation carry the quantity's unit; skewness and kurtosis are ratios that a positive scale
    // does not alter.
    dMean[c] = dm == UNDEFI ? UNDEFI : dm * scale;
    dSd[c] = ds == UNDEFI ? UNDEFI : ds * scale;
    dSkew[c] = dg;
    dKurt[c] = dk;
    if (debug >= 5) {
      line = "SUMS " + fortranE(s0[c], 14, 6, 0, 1) + fortranE(s1[c], 14, 6, 0, 1) +
             fortranE(s2[c], 14, 6, 0, 1) + fortranE(s3[c], 14, 6, 0, 1);
      DBGLIN(line);
      line = "DERIVATIVES " + fortranE(dMean[c], 14, 6, 0, 1) + fortranE(dSd[c], 14, 6, 0, 1) +
             fortranE(dSkew[c], 14, 6, 0, 1) + fortranE(dKurt[c], 14, 6, 0, 1);
      DBGLIN(line);
    }
  }
  if (debug >= 5) {
    line = "EXITING *MCDMOM*";
    DBGLIN(line);
  }
}

namespace {

// "   Undefined" or the value in the given form.
std::string momentText(double v, bool scientific) {
  // The text is 12 characters wide, like both number forms, so the printed columns stay aligned.
  if (v == UNDEFI) return "   Undefined";
  return scientific ? fortranE(v, 12, 5, 0, 1) : fortranF(v, 12, 3);
}

// The heading of quantity Q of a vector top element: the top variable's name,
// "-" and the coordinate's name.
std::string quantityHeading(int q) {
  const int nvar = GTCXNR(ANCTX::SYSTEM, 0);
  // The top variable is taken from the last place of the system context's sequence. With an empty
  // sequence both names stay blank and the heading is just "-".
  const int top = nvar > 0 ? IW(GTCXSQ(ANCTX::SYSTEM, 0) + nvar - 1) : 0;
  std::string name(40, ' ');
  int count = 0;
  if (top > 0) GTVNAM(top, name, count);
  std::string coordinate(40, ' ');
  if (top > 0) RSCONA(top, q, coordinate);
  const auto trim = [](std::string s) {
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    return s;
  };
  return trim(name) + "-" + trim(coordinate);
}

}  // namespace

// The order of the steps matters: SAMPLES arrive in scaled form, the moments and sensitivities are
// formed from that form, and only then are the samples turned back in place. Calling this twice on
// the same samples would apply scale and shift twice.
void MCDSTA(int done, int count, std::span<double> samples, int npar, int nq, std::span<const double> s0,
            std::span<const double> s1, std::span<const double> s2, std::span<const double> s3,
            std::span<const double> shift, std::span<const double> scale, std::span<double> mean,
            std::span<double> sd, std::span<double> skew, std::span<double> kurt, std::span<double> sensMean,
            std::span<double> sensSd, std::span<double> sensSkew, std::span<double> sensKurt, int& status) {
  status = 0;
  if (done < 1) return;
  const int n = std::max(count, 0);
  const std::size_t nqs = pos(std::max(nq, 0));
  // The moments the count cannot support.
  for (std::size_t q = 0; q < nqs; ++q) {
    if (n < 1) mean[q] = UNDEFI;
    if (n < 2) sd[q] = UNDEFI;
    if (n < 3) skew[q] = UNDEFI;
    if (n < 4) kurt[q] = UNDEFI;
  }
  std::vector<double> scaled(nqs * 4, UNDEFI);
  if (n >= 1) {
    const bool conditioned = ISTOPC();
    for (int q = 1; q <= nq; ++q) {
      const std::size_t i = pos(q - 1);
      double m = UNDEFI;
      double s = UNDEFI;
      double g = UNDEFI;
      double k = UNDEFI;
      int st = 0;
      // The scaled moments are kept beside the converted ones because the sums S0 to S3 are in
      // scaled units too, and MCDMOM must combine like with like.
      MCDSMO("MSWP", n, nq, samples, q, m, s, g, k, st);
      scaled[4 * i] = m;
      scaled[4 * i + 1] = s;
      scaled[4 * i + 2] = g;
      scaled[4 * i + 3] = k;
      mean[i] = m * scale[i] + shift[i];
      if (n >= 2) sd[i] = s * scale[i];
      if (n >= 3) skew[i] = g;
      if (n >= 4) kurt[i] = k;
      if (q == 1) {
        MSGPUT(" ");
        MSGPUT("Number of simulations:        " + fortranI(done, 12));
        if (conditioned) MSGPUT("Number in conditioning event: " + fortranI(n, 12));
      }
      if (nq > 1) {
        MSGPUT(" ");
        MSGPUT(quantityHeading(q));
        MSGPUT(" ");
      }
      MSGPUT("Estimated Mean:               " + momentText(mean[i], true));
      MSGPUT("Estimated Standard Deviation: " + momentText(sd[i], true));
      MSGPUT("Estimated Skewness:           " + momentText(skew[i], false));
      MSGPUT("Estimated Kurtosis:           " + momentText(kurt[i], false));
      MSGUSE(0);
    }
    MSGPUT(" ");
    MSGUSE(0);
  }
  if (npar > 0 && n >= 1) {
    for (std::size_t i = 0; i < nqs; ++i) {
      const std::size_t o = i * pos(npar);
      const auto col = [&](std::span<const double> a) { return a.subspan(o, pos(npar)); };
      const auto out = [&](std::span<double> a) { return a.subspan(o, pos(npar)); };
      // One call handles one quantity: each span is the column of npar cells starting at i * npar,
      // so quantities do not touch each other's results.
      MCDMOM(n, npar, scale[i], scaled[4 * i], scaled[4 * i + 1], scaled[4 * i + 2], scaled[4 * i + 3],
             col(s0), col(s1), col(s2), col(s3), out(sensMean), out(sensSd), out(sensSkew), out(sensKurt));
    }
  } else if (npar > 0) {
    const std::size_t cells = nqs * pos(npar);
    for (const auto a : {sensMean, sensSd, sensSkew, sensKurt}) std::fill_n(a.begin(), cells, UNDEFI);
  }
  // The stored values back in the quantities' units.
  const std::size_t kept = nqs * pos(n);
  // Each simulation fills nqs neighbouring cells, so the remainder of c is the quantity: with nqs
  // = 3, cell 7 belongs to index 1. Undefined values are left alone, or the marker would be lost.
  for (std::size_t c = 0; c < kept; ++c) {
    double& v = samples[c];
    if (v != UNDEFI) v = v * scale[c % nqs] + shift[c % nqs];
  }
  std::vector<double> sorted;
  std::vector<double> row;
  try {
    sorted.assign(std::max<std::size_t>(kept, 1), 0.0);
    row.assign(pos(n), 0.0);
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  for (std::size_t q = 0; q < nqs; ++q) {
    // Each quantity is sorted by itself, so a column of SORTED no longer belongs to one
    // simulation; SAMPLES keeps that link, and both go to the store.
    for (std::size_t c = 0; c < pos(n); ++c) row[c] = samples[c * nqs + q];
    SIMSRT(1, row);
    for (std::size_t c = 0; c < pos(n); ++c) sorted[c * nqs + q] = row[c];
  }
  int st = 0;
  RSSIMD(nq, mean, sd, skew, kurt, done, samples.subspan(0, kept), n,
         std::span<const double>(sorted).subspan(0, kept), npar, s0, s1, s2, s3, sensMean, sensSd, sensSkew,
         sensKurt, shift, scale, st);
  // An interruption is passed on as such, while every other failure of the store becomes
  // RUN_FAILED. The moments and the printed summary are complete by then in either case.
  if (st != 0) status = st == RUN_INTERRUPTED ? RUN_INTERRUPTED : RUN_FAILED;
}

}  // namespace kestra
