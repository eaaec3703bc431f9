// "CRENP" and "CREDF": a simply supported prestressed concrete beam under a
// sustained moment, with creep and shrinkage of the concrete from its mix, the
// climate and the member size; the prestressing force over time comes from
// the step-by-step method on a logarithmic time grid (at most 30 steps).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "numerics/linear_algebra/linear_equations.hpp"
#include "plugin/function_tables.hpp"

namespace evaldl {
namespace {

// Turns the beam's history into linear systems over time steps and solves them for the
// prestressing force. CREEP derives the strength, CRPPAR turns mix and climate into material
// constants, and ECINV builds the time grid and the matrix A that maps the stress history to
// strain. CREEP then equates concrete and steel strain at the reinforcement, solves for the force
// in each step and compares the last force or the final deflection with argument 25. All matrices
// live in the shared g_creepWork, so two evaluations must not overlap.
constexpr int kMaxSteps = 30;

// Both functions share the first 24 arguments and differ only in the limit at place 25, which lets
// CREEP unpack them with one set of indices.
constexpr std::array<ArgumentText, 25> creepArguments(bool deflection) {
  return {{
      {"Present-time", "Present time"},
      {"Drying-time", "Drying time"},
      {"Rel-humidity", "Relative humidity"},
      {"Init-humidit", "Initial humidity"},
      {"Temperature", "Temperature"},
      {"Charact-dim", "Characteristic dimension"},
      {"Shape-factor", "Shape factor"},
      {"Cement-cont", "Cement content"},
      {"Wat-cem-rat", "Water-cement ratio"},
      {"Sand-cem-rat", "Sand-cement ratio"},
      {"Grav-cem-rat", "Gravel-cement ratio"},
      {"Unit-var-fc", "Unit random variable ass. fc"},
      {"CoV-of-fc", "C.O.V. of fc"},
      {"Bond-strain", "Bonding strain"},
      {"Mom-inertia", "Moment of inertia"},
      {"Area-con-crs", "Area of concrete cross section"},
      {"Depth-reinf", "Depth to reinforcement"},
      {"Area-pr-stee", "Area of prestressed steel"},
      {"Mod-pr-steel", "Modulas of prestressed steel"},
      {"Loading-momt", "Loading moment"},
      {"Span", "Span"},
      {"Shrink", "1. Model uncertainty, shrink"},
      {"Basic-creep", "2. Model uncertainty, Basic creep"},
      {"Drying-Creep", "3. Model uncertainty, Drying creep"},
      deflection ? ArgumentText{"Deflection", "Deflection"}
                 : ArgumentText{"Min-pr-force", "Min. prestress force"},
  }};
}
constexpr std::array<ArgumentText, 25> kForceArgs = creepArguments(false);
constexpr std::array<ArgumentText, 25> kDeflectionArgs = creepArguments(true);
const FunctionTable kForce{"CRENP", "Creep Model Beam", 0, 1, kForceArgs, {}};
const FunctionTable kDeflection{"CREDF", "Creep Model Beam Deflection", 0, 1, kDeflectionArgs, {}};

// Single-precision exponent of the mix formulas.
constexpr double kOnePointFour = 1.399999976158142;

// The material constants of one evaluation.
struct Material {
  double tau = 0;  // shrinkage half-time
  double kh = 0;   // humidity factor
  double esh = 0;  // final shrinkage
  double alpha = 0;
  double phi1 = 0;
  double m = 0;
  double n = 0;
  double invE0 = 0;  // 1/E0
  double cd = 0;     // drying-creep factor
  double h15 = 0;    // |h0^1.5 - h^1.5|
  double h2 = 0;     // h0^2 - h^2
  double t0 = 0;
};

// Work storage of one evaluation: the grid T(0..N) and the N x N matrices in
// 30 x 30 column-major storage.
struct CreepWork {
  std::array<double, kMaxSteps + 1> grid{};
  std::array<double, kMaxSteps * kMaxSteps> c{};
  std::array<double, kMaxSteps * kMaxSteps> u{};
  std::array<double, kMaxSteps * kMaxSteps> a{};
  std::array<double, kMaxSteps * kMaxSteps> b{};
  std::array<int, kMaxSteps> pivots{};
  std::array<double, kMaxSteps> z{};
  std::array<double, kMaxSteps> eps{};
  int steps = 0;
};

// The work storage, recomputed completely by every evaluation.
CreepWork g_creepWork;

// The column stride is 30 even when fewer steps are in use, which is why the solvers get kMaxSteps
// as leading dimension beside n; at(2, 1) is 32.
std::size_t at(int i, int j) { return static_cast<std::size_t>(i + kMaxSteps * j); }

// The order of the statements matters: esh needs tau and e0, phi1 needs n, m and alpha, and cd
// needs e0. The ratios wc, sc and gc and the age t0 are divisors and must be positive.
Material CRPPAR(double h, double h0, double ks, double temp, double t0, double fc, double wc, double sc,
                double gc, double cement, double dim) {
  Material p;
  p.t0 = t0;
  const double fk = fc / 6.895;
  const double ac = sc + gc;
  const double gs = gc / sc;
  // Kept within 7 to 21, so r cannot make the divisor of tau zero or negative: wc = 0.5 with
  // cement 200 gives 0.5 and is raised to 7, with cement 400 it gives 13 and stays.
  const double r = std::clamp(0.125 * wc * cement - 12, 7.0, 21.0);
  const double z = (1.25 * std::sqrt(ac) + 0.5 * gs * gs) * std::cbrt((1 + sc) / wc) * std::sqrt(fk) - 12;
  // The fourth power would hide the sign of z, so a negative z is caught here; y stays in [0, 1)
  // and e0 between 330 and 1210.
  const double y = z > 0 ? 1 / (1 + 390 / (z * z * z * z)) : 0;
  const double e0 = 1210 - 880 * y;
  // Equals 1 at 23 degrees, where both the quotient and the exponential are practically 1; warmer
  // concrete gives a larger ct and a shorter half-time.
  const double ct = (temp + 273) / 296 * std::exp(16.891891891891 - 5000 / (temp + 273));
  p.tau = 6000 / (r * ct * (0.05 + std::sqrt(6.3 / t0))) * (ks * dim / 150) * (ks * dim / 150);
  p.esh = 1.080472093 * e0 * 1e-6 / std::sqrt((t0 + p.tau) / (4 + 0.85 * (t0 + p.tau)));
  // Falls from 1 in dry air to 0.875 at h = 0.5, then jumps to a negative constant above 0.98,
  // where shrinkage turns into swelling.
  p.kh = h <= 0.98 ? 1 - h * h * h : -0.2;
  p.alpha = 0.025 / wc;
  p.m = 0.28 + 1 / (fk * fk);
  const double x = 2.1 * ac / std::pow(sc, kOnePointFour) - 4 +
                   0.1 * std::pow(fk, 1.5) * std::cbrt(wc) * std::pow(ac / gc, 2.2);
  const double x6 = x * x * x * x * x * x;
  // The even power would make a negative x count as a positive one, hence the test; n lies from
  // 0.12 to below 0.19.
  p.n = x > 0 ? 0.12 + 0.07 * x6 / (x6 + 5130) : 0.12;
  p.invE0 = 0.000145 * (0.09 + 0.5882352941176471 / ((1.0368 * fk) * (1.0368 * fk)));
  p.phi1 = 0.5 * std::pow(1000.0, p.n) / (std::pow(28.0, -p.m) + p.alpha);
  p.h15 = std::fabs(std::pow(h0, 1.5) - std::pow(h, 1.5));
  p.h2 = h0 * h0 - h * h;
  const double z2 = 56000 * std::pow(sc / ac * fk, 0.3) * std::pow(gs, 1.3) * std::pow(wc / e0, 1.5) - 0.85;
  // A power with a fractional exponent has no real value for negative z2, so the lower bound 0.008
  // is used there.
  p.cd = z2 <= 0 ? 0.008 : 0.008 + 0.027 / (1 + 0.7 / std::pow(z2, kOnePointFour));
  return p;
}

// The compliance J(t, t') for load age t' at time t.
double compliance(const Material& p, double t, double tl, double ub, double ud) {
  // Elastic part alone. This also keeps t - tl, a divisor below, from being zero, which happens on
  // the diagonal of C.
  if (t <= tl) return ub * p.invE0;
  const double cb = p.phi1 * (std::pow(tl, -p.m) + p.alpha) * std::pow(t - tl, p.n);
  const double cr = 0.83 * p.h2 * std::pow(1 + 100 * p.tau / (t - p.t0), -p.n) * cb;
  const double cdr = p.cd / std::sqrt((tl - p.t0) / (10 * p.tau) + 1) * std::pow(tl, -p.m / 2) * p.h15 *
                     p.esh * 1e6 * std::pow(1 + 10 * p.tau / (t - tl), -(2.8 - 7.5 * p.n) * p.n);
  return ((1 + cb) * ub + (cdr - cr) * ud) * p.invE0;
}

// A factorisation whose reciprocal condition adds nothing to 1 (or is not a
// number) is singular.
bool singular(double rcond) { return !(1 + rcond > 1); }

// Builds the grid and the step matrix A = C·U^-1. False when U is singular.
bool ECINV(const Material& p, double t1, double t0, double ub, double ud, CreepWork& w) {
  // Takes the smallest n from 3 on with 2^(n-5) at least t1 - t0. A duration of 100 gives n = 12:
  // points at t0 + 0.1, 0.25, 0.5 and so on doubling to 64, then t1.
  int n = 3;
  while (n < kMaxSteps && std::ldexp(1.0, n - 5) < t1 - t0) ++n;
  w.steps = n;
  auto& g = w.grid;
  // The first two points coincide, so step 0 has no length and stands for the instantaneous
  // response at loading.
  g[0] = t0;
  g[1] = t0;
  g[2] = t0 + 0.1;
  for (int k = 3; k < n; ++k) g[static_cast<std::size_t>(k)] = t0 + std::ldexp(1.0, k - 5);
  g[static_cast<std::size_t>(n)] = t1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (i < j) {
        w.c[at(i, j)] = 0;
        w.u[at(i, j)] = 0;
      } else {
        const double ti = g[static_cast<std::size_t>(i + 1)];
        // U of ones below and on the diagonal sums stress increments to stresses; its inverse
        // turns stresses back into the increments that C acts on.
        w.u[at(i, j)] = 1;
        // The load age varies over step j, so the compliance is averaged over the two ends of the
        // step.
        w.c[at(i, j)] = (compliance(p, ti, g[static_cast<std::size_t>(j + 1)], ub, ud) +
                         compliance(p, ti, g[static_cast<std::size_t>(j)], ub, ud)) /
                        2;
      }
    }
  }
  double rcond = 0;
  kestra::SVLUCO(w.u, kMaxSteps, n, std::span<int>(w.pivots).first(static_cast<std::size_t>(n)), rcond,
                 std::span<double>(w.z).first(static_cast<std::size_t>(n)));
  if (singular(rcond)) return false;
  std::array<double, 2> det{};
  // Overwrites the factors in w.u with the inverse, which the product below reads; det is not used
  // afterwards.
  kestra::SVLUDI(w.u, kMaxSteps, n, std::span<const int>(w.pivots).first(static_cast<std::size_t>(n)), det,
                 std::span<double>(w.z).first(static_cast<std::size_t>(n)), 1);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += w.c[at(i, k)] * w.u[at(k, j)];
      w.a[at(i, j)] = s;
    }
  }
  return true;
}

double signOf(double v) { return v >= 0 ? 1.0 : -1.0; }

}  // namespace

// Variant 1 is the force function, any other number the deflection function.
void CREEP(int variant, const Query& q) {
  const FunctionTable& t = variant == 1 ? kForce : kDeflection;
  if (answerFromTable(q, t)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  const double* x = q.args;
  const double t1 = x[0], t0 = x[1], h = x[2], h0 = x[3], temp = x[4], dim = x[5], ks = x[6], cement = x[7];
  const double wc = x[8], sc = x[9], gc = x[10], u = x[11], cov = x[12], eb = x[13], inertia = x[14];
  const double area = x[15], e = x[16], ap = x[17], ep = x[18], mom = x[19], span = x[20];
  const double us = x[21], ub = x[22], ud = x[23], g25 = x[24];

  // For a water-cement ratio of 0.4 the mean is 27·2 = 54; u = -1 with cov = 0.1 lowers it to
  // 48.6.
  const double fc = 27 * (1 / wc - 0.5) * (1 + u * cov);
  const Material p = CRPPAR(h, h0, ks, temp, t0, fc, wc, sc, gc, cement, dim);
  CreepWork& w = g_creepWork;
  w = CreepWork{};
  if (!ECINV(p, t1, t0, ub, ud, w)) {
    answer(q, "ECINV:Error returned by DGECO.");
    q.flags[0] = 1;
    return;
  }
  const int n = w.steps;
  for (int i = 0; i < n; ++i) {
    double s = 0;
    // The moment is constant, so the row sum of A collapses to the first column of C: a row (5, 4,
    // 2) of C becomes (1, 2, 2) in A, again 5 in total.
    for (int k = 0; k < n; ++k) s += w.a[at(i, k)] * (mom * e / inertia);
    const double tk = w.grid[static_cast<std::size_t>(i + 1)];
    // The root is the growth of shrinkage with time: 0 in step 0, where tk = t0, and about 0.71
    // once tau has passed.
    w.eps[static_cast<std::size_t>(i)] =
        s + eb + us * p.esh * p.kh * std::sqrt((tk - t0) / (tk + p.tau - t0));
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) w.b[at(i, j)] = w.a[at(i, j)] * (1 / area + e * e / inertia);
    // Steel is elastic, so its strain depends on the present force alone and enters on the
    // diagonal; the concrete terms carry the whole history.
    w.b[at(j, j)] += 1 / (ep * ap);
  }
  double rcond = 0;
  const auto sn = static_cast<std::size_t>(n);
  kestra::SVLUCO(w.b, kMaxSteps, n, std::span<int>(w.pivots).first(sn), rcond,
                 std::span<double>(w.z).first(sn));
  if (singular(rcond)) {
    answer(q, "CREEP: Error returned by DGECO");
    q.flags[0] = 1;
    return;
  }
  // Solves in place with the factors and pivots just computed: eps goes in as strains and comes
  // out as forces.
  kestra::SVLUSL(w.b, kMaxSteps, n, std::span<const int>(w.pivots).first(sn),
                 std::span<double>(w.eps).first(sn), 0);
  const auto& force = w.eps;  // P(k), the prestressing force over step k
  double value = 0;
  if (variant == 1) {
    const double last = force[sn - 1];
    // Signed roots keep the difference defined for negative forces: 9 against a limit of 4 gives 3
    // - 2 = 1, and -9 gives -5.
    value = signOf(last) * std::sqrt(std::fabs(last)) - signOf(g25) * std::sqrt(std::fabs(g25));
  } else {
    double kappa = 0;
    for (int k = 0; k < n; ++k) {
      // The last row of A gives the curvature at t1 from the net moment of every step, the applied
      // moment less force times eccentricity.
      kappa += w.a[at(n - 1, k)] * (mom / inertia - force[static_cast<std::size_t>(k)] * e / inertia);
    }
    value = span * 0.10416666666666667 * span * kappa - g25;
  }
  if (finiteValue(q, t, 0, value)) q.values[0] = value;
}

}  // namespace evaldl
