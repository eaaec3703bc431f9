// The per-variable steps between the standard normal space V and the values Z that the
// calculation-sequence walkers call for every random variable (kinds 2, 3, 15), and the refresh of
// input values that refer to other variables.
#include "analysis/evaluation/variable_transforms.hpp"

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {

// The walk a step serves: the main and the deterministic walk fail a point on
// a distribution warning in a first- or second-order analysis, the
// global-event walk never does.
enum class Walk { Main, Global };

int flagAt(std::span<const int> flags, int k) {
  return static_cast<std::size_t>(k) < flags.size() ? flags[static_cast<std::size_t>(k)] : 1;
}

int libraryStatus(int ierr, Walk walk) {
  if (ierr > 0) return 1;
  if (ierr < 0 && walk == Walk::Main) {
    const int method = GTIOPT("CALMTD");
    return method == kMethodForm || method == kMethodSorm ? 1 : 0;
  }
  return 0;
}

int generatedStatus(int st, Walk walk) {
  if (walk == Walk::Global) return st > 0 ? 1 : 0;
  return st <= 0 ? 0 : st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
}

// L(i, j) of joint variable N with M coordinates (column by column).
double lowerFactor(int pcpar, int m, int i, int j) { return RW(pcpar + (j - 1) * m + (i - 1)); }

std::span<double> oneCoordinate(std::span<double> x, int k) {
  return x.subspan(static_cast<std::size_t>(k - 1), 1);
}

int coordinate(int mode, std::span<const int> flags, int c, std::span<double> v, std::span<double> z,
               Walk walk);

int jointFromV(int n, int m, std::span<const double> v, std::span<double> z, Walk walk) {
  const ScopedRealMark rmark("NTFVTZ END");
  int py = 0;
  if (!RVEC(m, py, "NTFVTZ 1")) return 2;
  const int pcpar = GTVCPP(n);
  for (int i = 1; i <= m; ++i) {
    double s = 0.0;
    for (int j = 1; j <= i; ++j) s += lowerFactor(pcpar, m, i, j) * v[static_cast<std::size_t>(j - 1)];
    RW(py + i - 1) = s;
  }
  int first = 0, last = 0, size = 0;
  GTVMRG(n, first, last, size);
  static const int kVGiven[1] = {1};
  int status = 0;
  for (int k = 1; k <= m && status == 0; ++k) {
    if (coordinate(1, kVGiven, first + k - 1, RWS(py + k - 1, 1), oneCoordinate(z, k), walk) > 0) status = 1;
  }
  return status;
}

int jointMixed(int n, int m, std::span<const int> flags, std::span<double> v, std::span<double> z,
               Walk walk) {
  int first = 0, last = 0, size = 0;
  GTVMRG(n, first, last, size);
  const int pcpar = GTVCPP(n);
  static const int kVGiven[1] = {1};
  static const int kZGiven[1] = {2};
  for (int k = 1; k <= m; ++k) {
    double s = 0.0;
    for (int j = 1; j < k; ++j) s += lowerFactor(pcpar, m, k, j) * v[static_cast<std::size_t>(j - 1)];
    double y = 0.0;
    const int c = first + k - 1;
    if (flagAt(flags, k - 1) == 1) {
      y = s + lowerFactor(pcpar, m, k, k) * v[static_cast<std::size_t>(k - 1)];
      if (coordinate(1, kVGiven, c, std::span<double>(&y, 1), oneCoordinate(z, k), walk) > 0) return 1;
    } else {
      if (coordinate(1, kZGiven, c, std::span<double>(&y, 1), oneCoordinate(z, k), walk) > 0) return 1;
      v[static_cast<std::size_t>(k - 1)] = (y - s) / lowerFactor(pcpar, m, k, k);
    }
  }
  return 0;
}

// Variable N between V and Z. ALL_Z_GIVEN: every coordinate from Z whatever
// the flags say (the deterministic walk after taking the mean).
int transform(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
              Walk walk, bool allZGiven, std::string_view label) {
  const int d = GTVREF(n);
  const int dim = GTVDIM(n);
  const std::size_t ud = static_cast<std::size_t>(dim);
  if (dim < 1 || z.size() < ud || v.size() < ud) return 1;
  const int f1 = flagAt(flags, 0);
  const bool vGiven = !allZGiven && f1 == 1 && (dim == 1 || mode == 1);
  if (d <= 0 && d != kJointDistribution) {
    VariableDistribution dd = variableDistribution(n);
    int st = 0;
    if (vGiven) {
      GDVTOZ(-d, dd.inputs, v[0], z[0], st);
    } else {
      GDZTOV(-d, dd.inputs, v[0], z[0], st);
    }
    return generatedStatus(st, walk);
  }
  if (vGiven) {
    if (d == kJointDistribution) return jointFromV(n, dim, v, z, walk);
    VariableDistribution dd = variableDistribution(n);
    int ierr = 0;
    DISVTZ(d, dim, dd.cpar, dd.iatr, dd.ratr, v.first(ud), z.first(ud), ierr);
    return libraryStatus(ierr, walk);
  }
  int pflags = 0;
  if (!IVEC(dim, pflags, label)) return 2;
  std::span<int> perCoordinate = IWS(pflags, dim);
  for (int k = 0; k < dim; ++k)
    perCoordinate[static_cast<std::size_t>(k)] = mode == 1 || allZGiven ? 2 : flagAt(flags, k);
  if (d == kJointDistribution) return jointMixed(n, dim, perCoordinate, v, z, walk);
  // The library marks the coordinates whose Z is given with a non-zero flag.
  for (int& f : perCoordinate) f = f == 2 ? 1 : 0;
  VariableDistribution dd = variableDistribution(n);
  int ierr = 0;
  DISZTV(d, dim, dd.cpar, dd.iatr, dd.ratr, z.first(ud), perCoordinate, v.first(ud), ierr);
  return libraryStatus(ierr, walk);
}

int wholeVariable(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
                  Walk walk, bool allZGiven) {
  const ScopedIntegerMark imark("VZVAON END");
  return transform(mode, flags, n, v, z, walk, allZGiven, "VZVAON 1");
}

int coordinate(int mode, std::span<const int> flags, int c, std::span<double> v, std::span<double> z,
               Walk walk) {
  if (GTVREF(c) == kJointDistribution) return 1;
  const ScopedAreaMarks marks("VZVANF END");
  return transform(mode, flags, c, v, z, walk, false, "VZVANF 1");
}

// Input values of N with a reference := the referenced Z values. SKIP_LINKED:
// values passed down through PIPASS are left alone while the global-event
// context exists. Recomputes the parameters of a distribution or joint
// variable when a referenced value was seen (ONLY_CHANGED: changed).
void refresh(int n, std::span<const double> z, bool skipLinked, bool onlyChanged, int& status) {
  status = 0;
  int w = 0;
  if (!GTVHCN(n, w)) return;
  const bool linkedSkipped = skipLinked && CXACTV(ANCTX::GLOBAL, 0) && VDW(n, VARDSC::PIPASS) > 0;
  bool seen = false;
  bool changed = false;
  const int nin = GTVNIN(n);
  for (int q = 1; q <= nin; ++q) {
    if (linkedSkipped && GTVPSN(n, q) > 0) continue;
    int r = 0;
    int c = 0;
    // A referenced variable of another level has its value in another
    // context's Z vector: such values come down through PIPASS.
    if (!GTVPRF(n, q, r, c) || r <= 0 || GTVLEV(r) != GTVLEV(n)) continue;
    const int k = GTVZIX(r, c < 1 ? 1 : c);
    if (k < 1 || static_cast<std::size_t>(k) > z.size()) continue;
    const double value = z[static_cast<std::size_t>(k - 1)];
    seen = true;
    if (GTVINV(n, q) != value) {
      STVINV(n, q, value);
      changed = true;
    }
  }
  if (!(onlyChanged ? changed : seen) || GTVTYP(n) != VARKIND::DISTRIBUTION) return;
  int st = 0;
  const int d = GTVREF(n);
  if (d > 0) {
    st = recomputeDistribution(n);
  } else if (d == kJointDistribution) {
    VAPARU(n, "DEP", 0, nin, RWS(GTVPUP(n), nin), st);
  }
  if (st > 0) status = 1;
}

}  // namespace

void GTVIN1(int n, double& z) { z = GTVINV(n, 1); }

void VAREFU(int n, std::span<const double> z, int& status) { refresh(n, z, true, false, status); }

void GBREFU(int n, std::span<const double> z, int& status) { refresh(n, z, false, true, status); }

void VZVAON(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
            int& status) {
  status = wholeVariable(mode, flags, n, v, z, Walk::Main, false);
}

void GBVZVA(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
            int& status) {
  status = wholeVariable(mode, flags, n, v, z, Walk::Global, false);
}

void DTVAON(int mode, std::span<int> flags, int n, std::span<double> v, std::span<double> z, int& status,
            int mean) {
  bool meanTaken = false;
  if (!flags.empty() && flags[0] == mean) {
    const int dim = GTVDIM(n);
    if (dim == 1) {
      VariableDistribution dd = variableDistribution(n);
      int ierr = 1;
      if (dd.dist > 0 && !z.empty()) DISMOM("MEAN", dd.dist, dd.cpar, dd.iatr, dd.ratr, z[0], ierr);
      if (ierr == 0) {
        meanTaken = true;
      } else {
        flags[0] = 1;
        if (!v.empty()) v[0] = 0.0;
      }
    } else {
      for (int k = 0; k < dim && static_cast<std::size_t>(k) < v.size(); ++k)
        v[static_cast<std::size_t>(k)] = 0.0;
      const std::size_t nf = mode == 1 ? 1 : static_cast<std::size_t>(dim);
      for (std::size_t k = 0; k < nf && k < flags.size(); ++k) flags[k] = 1;
    }
  }
  status = wholeVariable(mode, flags, n, v, z, Walk::Main, meanTaken);
}

void NTFVTZ(int n, int m, std::span<const double> v, std::span<double> z, int& status) {
  status = jointFromV(n, m, v, z, Walk::Main);
}

void VZVAMD(int n, int m, std::span<const int> flags, std::span<double> v, std::span<double> z, int& status) {
  status = jointMixed(n, m, flags, v, z, Walk::Main);
}

void VZVANF(int mode, std::span<const int> flags, int c, std::span<double> v, std::span<double> z,
            int& status) {
  status = coordinate(mode, flags, c, v, z, Walk::Main);
}

}  // namespace kestra
