// "DIKE": the margin of a dike crest against the run-up of the largest wave of
// the largest storm in the dike's lifetime. The largest wave comes from a
// non-Gaussian storm maximum (PROLON with the Hermite transformation HERMI).
// The warnings of those two routines go into the text answer, which the
// caller issues to the message log; a storm maximum that PROLON cannot give
// fails the evaluation.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"
#include "plugin/function_tables.hpp"

namespace evaldl {
namespace {

constexpr double kTwoPi = 2.0 * kestra::math::kPi;

constexpr std::array<ArgumentText, 21> kDikeArgs{{
    {"Lifetime", "Lifetime of Dike"},
    {"Var-Water-Lv", "Variance for Water Level"},
    {"Wat-Lv-Alpha", "Water Level Factor Alpha"},
    {"Wat-Lv-Beta", "Water Level Factor Beta"},
    {"Wat-Lv-Gamma", "Water Level Factor Gamma"},
    {"No-Wat-Lv-Yr", "Number of Water Levels per Year"},
    {"Var-Sig-WavH", "Variance for Significant Wave Height"},
    {"Var-Zero-Upc", "Variance for Zero-Upcrossing Per."},
    {"Var-Max-WavH", "Variance for Maximal Wave Height"},
    {"Skew-Wav-Pro", "Skewness of Wave Process"},
    {"Kurt-Wav-Pro", "Kurtosis of Wave Process"},
    {"Var-Wave-Per", "Variance for Wave Period"},
    {"Duratn-Storm", "Duration of Storm"},
    {"Wave-RunUp-C", "Wave Run-Up Coefficient"},
    {"Roughnes-Fac", "Dike Roughness Factor"},
    {"Time-Occur", "Time of Occurrence"},
    {"Rate-Land-Sb", "Rate of Land Subsidence"},
    {"Crest-Elevat", "Dike Crest Elevation"},
    {"Slope-Front", "Slope of Dike Front"},
    {"Foreshore-El", "Foreshore Elevation"},
    {"Acc-Gravity", "Acceleration of Gravity"},
}};
const FunctionTable kDike{"DIKE", "Waves overtopping a dike", 0, 1, kDikeArgs, {}};

// The warnings of one evaluation, in the order they arose; the first one is
// answered (the text answer holds one line).
struct DikeWarnings {
  std::string first;
  void add(std::string_view text) {
    if (first.empty()) first = text;
  }
};

// The one-line forms of HERMI's two warning blocks.
constexpr std::string_view kBoundaryWarning =
    "WARNING: SKEWNESS AND KURTOSIS OUTSIDE THE LIMIT: BOUNDARY CONDITION APPLIED";
constexpr std::string_view kMonotoneWarning =
    "WARNING: SKEWNESS AND KURTOSIS NOT MONOTONE IN HERMI: GAUSSIAN VALUES APPLIED";

double Phi(double u) { return std::exp(kestra::DISVLP(u)); }

double HERMI(double u, double mean, double sd, double& a3, double& a4, DikeWarnings& w) {
  // Model 2, direction 1 (from the standard normal level to the process level).
  if (a3 * a3 > 0.8888888888888888 * a4) {
    w.add(kBoundaryWarning);
    a4 = 1.124859392575928 * a3 * a3;
  }
  bool monotone = false;
  if (a4 >= 3) {
    const double c4 = (std::sqrt(1 + 1.5 * (a4 - 3)) - 1) / 18;
    const double c3 = a3 / (6 * (1 + 6 * c4));
    monotone = 3 * c4 * (1 - 3 * c4) >= c3 * c3;
  } else {
    monotone = a3 * a3 <= 0.5625 * (3 - a4) * (a4 + 5);
  }
  if (!monotone) {
    w.add(kMonotoneWarning);
    a4 = 3;
    a3 = 0;
  }
  const double h4 = (std::sqrt(1 + 1.5 * (a4 - 3)) - 1) / 18;
  const double h3 = a3 / (6 + 36 * h4);
  const double kappa = 1 / std::sqrt(1 + 2 * h3 * h3 + 6 * h4 * h4);
  return mean + sd * kappa * (u + h3 * (u * u - 1) + h4 * (u * u * u - 3 * u));
}

// Method 2: the level that the largest crest stays below during DURATION with
// probability Phi(u). error -1: m2 = 0; 1: no level (Phi(u) is 1 within
// rounding or the crossings give no probability).
double PROLON(const std::array<double, 5>& dspc, double& a3, double& a4, double u, double duration,
              int& error, DikeWarnings& w) {
  error = 0;
  const double m0 = dspc[0];
  const double m2 = dspc[2];
  if (m0 == 0) return 0;
  if (m2 == 0) {
    error = -1;
    return 0;
  }
  // 2 pi to 14 places, not kTwoPi: the crossing count has always used this
  // value, and the overtopping probabilities follow it in their last digits.
  const double crossings = duration / 6.28318530717958 * std::sqrt(m2 / m0);
  const double q = kestra::DISVLP(u) / (-crossings);
  if (!(q > 0)) {
    error = 1;
    return 0;
  }
  const double z = std::sqrt(-2 * std::log(q));
  return HERMI(z, 0, std::sqrt(m0), a3, a4, w);
}

}  // namespace

void dike(const Query& q) {
  const FunctionTable& t = kDike;
  if (answerFromTable(q, t)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  // Local copies: HERMI replaces skewness and kurtosis, never the caller's.
  std::array<double, 21> x{};
  std::copy(q.args, q.args + 21, x.begin());
  const double life = x[0], u1 = x[1], alpha = x[2], beta = x[3], gamma = x[4], n = x[5];
  const double u2 = x[6], u3 = x[7], u4 = x[8], u5 = x[11], hours = x[12];
  double a3 = x[9];
  double a4 = x[10];
  const double cr = x[13], rough = x[14], time = x[15], subsidence = x[16], crest = x[17];
  const double slope = x[18], foreshore = x[19], g = x[20];

  const double p = Phi(u1);
  const double h = gamma + std::pow(-std::log(1 - std::pow(p, 1 / (n * life))) / alpha, 1 / beta);
  const double hm = 0.21 * h + 0.11;
  const double sigma = std::sqrt(std::log(1 + (0.014 / hm) * (0.014 / hm)));
  const double hs = std::exp(std::log(hm) + sigma * (u2 - 0.5 * sigma));
  const double tz =
      std::exp(0.374 + 0.871 * hs +
               u3 * std::sqrt(0.00995939 * std::exp(-2.81651 * hs) - 0.000132231 * std::exp(-2.03622 * hs)));
  const double m0 = 0.0625 * hs * hs;
  const double m2 = (hs / tz * (kestra::math::kPi / 2.0)) * (hs / tz * (kestra::math::kPi / 2.0));
  const double m1 = 0.92 * std::sqrt(m0 * m2);
  const std::array<double, 5> dspc{m0, m1, m2, 0, 0};
  const double ts = 3600 * hours;
  const double hmax =
      2 * std::sqrt(-2 * m0 * std::log(-(kTwoPi / ts) * std::sqrt(m0 / m2) * kestra::DISVLP(u4)));

  DikeWarnings warnings;
  int error = 0;
  const double crest1 = PROLON(dspc, a3, a4, u3, ts, error, warnings);
  if (error == 0) {
    double negated = -a3;
    const double crest2 = PROLON(dspc, negated, a4, u3, ts, error, warnings);
    if (error == 0) {
      const double height = crest1 + crest2;
      // A root of a negative number in HERMI would vanish in the breaking
      // limit below (the smaller of the depth and a non-number is the depth).
      if (!std::isfinite(height)) return fail(q, t, 0, "the largest wave height is not a number");
      const double y = std::sqrt(kTwoPi / m0) * hmax / 0.852;
      const double pp = Phi(u5) * Phi(y);
      double unused = 0;
      double qq = 0;
      int status = 0;
      kestra::DISSND(kestra::DISSND_COMPLEMENT, pp, unused, qq, status);
      const double period = (kTwoPi * m0 / m1) / (1 - qq / y);
      const double l0 = g / kTwoPi * period * period;
      const double depth = h - foreshore;
      double lw = l0;
      for (int i = 0; i < 30; ++i) lw = l0 * std::tanh(kTwoPi * depth / lw);
      const double k2 = 2.0 * kTwoPi * depth / lw;
      const double shoaled = height / std::sqrt((1 + k2 / std::sinh(k2)) * std::tanh(k2 / 2));
      const double hb = std::min(depth, shoaled);
      const double runup = rough * cr * slope * std::sqrt(l0 * hb);
      const double v = crest - subsidence * time - h - runup;
      if (!finiteValue(q, t, 0, v)) return;
      q.values[0] = v;
      if (!warnings.first.empty()) answer(q, warnings.first);
      return;
    }
  }
  // A storm maximum that PROLON could not give is a failed evaluation.
  if (error == -1) return fail(q, t, 0, "DSPC(2) is zero *** ERROR IN PROLON");
  fail(q, t, 0, "*** ERROR IN PROLON: no storm maximum for this probability");
}

}  // namespace evaldl
