// "Pulls" of the "PILE" sublibrary: the static pull-out capacity of a tension
// pile in clay against the largest dynamic tension of the lifetime's largest
// storm (Pierson-Moskowitz sea through a fixed load transfer function) plus
// the pretension. The load moments, the only costly part, are cached on the
// sea state.
#include <array>
#include <cmath>
#include <numbers>

#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "plugin/function_tables.hpp"

namespace evaldl {
namespace {

constexpr std::array<ArgumentText, 25> kPileArgs{{
    {"su_1", "UNDRAINED SHEAR STRENGTH"},    {"su_2", "DEPTH GRAD. OF UNDR. STR."},
    {"alpha", "ALPHA FACTOR ON FRICTION"},   {"fp", "PRETENSION FORCE"},
    {"tlife", "LIFETIME OF PILE"},           {"tstorm", "DURATION OF STORM (HOURS)"},
    {"u0", "VARIABLE FOR DEF. OF HS"},       {"ahs", "WEIBULL PARAMETER ALPHA"},
    {"bhs", "WEIBULL PARAMETER BETA"},       {"ghs", "WEIBULL PARAMETER GAMMA"},
    {"u1", "VARIABLE FOR DEF. OF TP"},       {"b1", "COEFF. C1 FOR MEAN OF TP"},
    {"b2", "COEFF. C2 FOR MEAN OF TP"},      {"b3", "COEFF. C3 FOR MEAN OF TP"},
    {"b4", "COEFF. C4 FOR S.D. OF TP"},      {"b5", "COEFF. C5 FOR S.D. OF TP"},
    {"b6", "COEFF. C6 FOR S.D. OF TP"},      {"b7", "COEFF. C7 FOR S.D. OF TP"},
    {"u2", "VAR. FOR DEF. OF MAX.LOAD"},     {"d", "DIAMETER OF PILE"},
    {"rlength", "LENGTH OF PILE"},           {"twall", "WALL THICKNESS OF PILE"},
    {"subwgt", "SUBM. UNIT WEIGHT OF PILE"}, {"gammas", "SUBM. UNIT WEIGHT OF SOIL"},
    {"f2", "TRF. FCT. UNCERTAINTY"},
}};
const FunctionTable kPulls{"Pulls", "Static pull-out of pile", 0, 1, kPileArgs, {}, 12, 25};

// The load transfer function: frequency (rad/s) and transfer value, from (0, 0).
constexpr int kTransferLast = 26;
constexpr std::array<double, kTransferLast + 1> kFrequency{
    0,     0.261, 0.285, 0.314, 0.349, 0.37,  0.393, 0.419, 0.449, 0.483, 0.524, 0.546, 0.571, 0.598,
    0.628, 0.661, 0.698, 0.739, 0.785, 0.838, 0.898, 0.967, 1.047, 1.142, 1.257, 1.396, 1.579};
constexpr std::array<double, kTransferLast + 1> kTransfer{
    0,      278.16, 247.05, 208.62, 167.45, 146.77, 130.12, 122.06, 127.74,
    147.68, 176.05, 190.32, 203.13, 224.11, 219.6,  217.77, 206.79, 190.32,
    165.43, 139.81, 118.22, 97.54,  66.98,  41.36,  37.33,  1.53,   136.7};

// The key of the last load computation (Hs, Tp·(4/(16 pi))^0.25, f2) and its moments.
struct LoadCache {
  std::array<double, 3> key{};
  double m0 = 0;
  double m2 = 0;
};
LoadCache g_loadCache;

// Zeroth and second moments of the load response to a Pierson-Moskowitz sea,
// over 500 frequencies from 0 to the table's last; the interpolation search
// goes on from the previous frequency's table point.
void PMRESP(double hs, double tp, double& m0, double& m2) {
  const double dw = kFrequency[kTransferLast] / 500;
  m0 = 0;
  m2 = 0;
  std::size_t k = 1;
  for (int j = 1; j <= 500; ++j) {
    const double w = (j - 0.5) * dw;
    const double f = 0.5 * tp * w / std::numbers::pi;
    const double f4 = f * f * f * f;
    const double s = 0.0497359197162173 * hs * hs * tp / (f * f4) * std::exp(-1.25 / f4);
    while (k < kTransferLast && kFrequency[k] < w) ++k;
    const double h = kTransfer[k - 1] + (kTransfer[k] - kTransfer[k - 1]) * (w - kFrequency[k - 1]) /
                                            (kFrequency[k] - kFrequency[k - 1]);
    const double c = s * dw * h * h;
    m0 += c;
    m2 += w * w * c;
  }
}

}  // namespace

void pulls(const Query& q) {
  const FunctionTable& t = kPulls;
  if (answerFromTable(q, t)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  const double* x = q.args;
  const double su1 = x[0], su2 = x[1], af = x[2], fp = x[3], tl = x[4], ts = x[5], u0 = x[6];
  const double ahs = x[7], bhs = x[8], ghs = x[9], u1 = x[10];
  const double b1 = x[11], b2 = x[12], b3 = x[13], b4 = x[14], b5 = x[15], b6 = x[16], b7 = x[17];
  const double u2 = x[18], d = x[19], len = x[20], tw = x[21], gp = x[22], gs = x[23], f2 = x[24];

  const double storms = (3600 * tl) / (3600 * ts);
  const double v = kestra::DISVLP(u0) / storms;
  const double notExceeded = -v * kestra::SVEXPM1X(v);  // 1 - p = 1 - e^v
  const double hs = ghs + std::pow(-std::log(notExceeded) / ahs, 1 / bhs);
  const double tp = std::exp(b1 + b2 * std::pow(hs, b3) +
                             u1 * std::sqrt(b4 * std::exp(-b5 * hs) + b6 * std::exp(-b7 * hs)));
  const double qs = std::numbers::pi * d * len * af * (su1 + 0.5 * su2 * len);
  const std::array<double, 3> key{hs, tp * std::pow(0.25464790894703254, 0.25), f2};
  if (key != g_loadCache.key) {
    PMRESP(hs, tp, g_loadCache.m0, g_loadCache.m2);
    g_loadCache.key = key;
  }
  const double m0 = g_loadCache.m0;
  const double m2 = g_loadCache.m2;
  const double weight =
      std::numbers::pi * len * (0.25 * gs * (d - 2 * tw) * (d - 2 * tw) + gp * (d - tw) * tw);
  const double lmax = std::sqrt(
      -2 * m0 * std::log(-(2.0 * kestra::math::kPi / (3600 * ts)) * std::sqrt(m0 / m2) * kestra::DISVLP(u2)));
  const double value = qs + weight - fp - lmax;
  // A value that is not a number is a failure, never an answer.
  if (finiteValue(q, t, 0, value)) q.values[0] = value;
}

}  // namespace evaldl
