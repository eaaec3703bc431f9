// What the generic fit minimises, at a point of scaled variables (x = 10·p/p0 for a parameter
// started at p0 != 0, x = p for one started at 0), with the parameters not fitted at their values
// in FCPARM.
#include "distributions/fitting/generic/fit_objective.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

using std::size_t;

// Evaluates the fit's objective and constraints, and their derivatives, at a scaled point. FITOBJ
// and FITOBG both unscale the point into a full parameter vector, convert that to computation
// values in a Model of their own, run over the data and then go through the constraints whose flag
// is set. FITOBG differentiates by the unscaled parameters and applies the chain rule once at the
// end. Nothing is kept between calls, and a point the distribution cannot take is reported through
// STATUS.
constexpr int kComputationRoom = 40;

// A distribution's computation values with the work areas they were made in.
struct Model {
  Model() {
    int n = DIS_ATR_LENGTH;
    double unused = 0.0;
    DISATR("INIT", "", n, unused, iatr, ratr);
  }
  // Silent conversion of the input values P; false when they define none.
  bool convert(const FITCOM& s, std::span<const double> P) {
    int ierr = 0;
    // An inadmissible parameter set is an ordinary event during a fit. The code is therefore kept
    // in status, which FITOBG passes on and FITOBJ reduces to 1.
    DISPAR(-s.FCDIST, 1, s.FCINSQ, P, ncpar, cpar, iatr, ratr, ierr);
    status = ierr;
    return ierr == 0;
  }
  // A view into cpar, so a later convert changes what it shows. The count is held to 0..40 so that
  // the view cannot leave the array.
  std::span<const double> computation() const {
    return std::span<const double>(cpar).first(static_cast<size_t>(std::clamp(ncpar, 0, kComputationRoom)));
  }
  // A value that is not finite counts as a failure: a density of 0 has the logarithm minus
  // infinity, and one such term would make the whole sum useless.
  bool logDensity(const FITCOM& s, double x, double& l) {
    double prob = 0.0;
    int ierr = 0;
    const std::array<double, 1> arg{x};
    DISDDI(s.FCDIST, -6, computation(), iatr, ratr, arg, l, prob, ierr);
    return ierr == 0 && std::isfinite(l);
  }
  std::array<int, DIS_ATR_LENGTH> iatr{};
  std::array<double, DIS_ATR_LENGTH> ratr{};
  std::array<double, kComputationRoom> cpar{};
  int ncpar = 0;
  int status = 0;
};

// The full parameter vector at the scaled point.
std::vector<double> parametersAt(const FITCOM& s, std::span<const double> X) {
  std::vector<double> P(s.FCPARM.begin(), s.FCPARM.begin() + s.FCNPAR);
  for (int k = 0; k < s.FCNFIT; ++k) {
    const auto q = static_cast<size_t>(s.FCLIST[static_cast<size_t>(k)] - 1);
    const double p0 = s.FCPARM[q];
    const double x = X[static_cast<size_t>(k)];
    // With p0 = 4 the start is x = 10, and x = 12.5 gives 5. A start of 0 cannot serve as a scale,
    // since x would then have no effect.
    P[q] = p0 != 0.0 ? x * p0 / 10.0 : x;
  }
  return P;
}

// The position map of the j-th handed constraint, its registry number and
// the argument it is tested at.
struct Constraint {
  // FCCORD turns the handed index j into the constraint's own number c, counted from 1; FCCNUM and
  // FCCDRV are indexed by c, not by j.
  bool find(const FITCOM& s, int j) {
    const int c = s.FCCORD[static_cast<size_t>(j)];
    number = s.FCCNUM[static_cast<size_t>(c - 1)];
    int st = 0;
    DISCOP(s.FCINSQ, c, count, positions, st);
    status = st;
    // The count is checked before map() uses it as the length of a view on positions.
    if (st != 0 || count < 0 || count > MDISCP) return false;
    const double drv = s.FCCDRV[static_cast<size_t>(c - 1)];
    const auto x = s.x();
    argument = 0.0;
    // A constraint that grows with the argument is tightest at the smallest value, one that falls
    // at the largest, so for data in ascending order one end stands for the whole sample.
    if (drv > 0.0 && !x.empty()) argument = x.front();
    if (drv < 0.0 && !x.empty()) argument = x.back();
    return true;
  }
  std::span<const int> map() const {
    return std::span<const int>(positions).first(static_cast<size_t>(count));
  }
  std::array<int, MDISCP> positions{};
  int count = 0, number = 0, status = 0;
  double argument = 0.0;
};

}  // namespace

double FITSSQ(std::span<const double> a, std::span<const double> b, std::span<const double> w) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += w[i] * (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

double FITNLL(std::span<const double> l, std::span<const double> w) {
  double s = 0.0;
  for (size_t i = 0; i < l.size(); ++i) s -= w[i] * l[i];
  return s;
}

void FITGSQ(int n, std::span<const double> a, std::span<const double> b, std::span<const double> w,
            std::span<const double> D, std::span<double> g) {
  const auto nn = static_cast<size_t>(std::max(n, 0));
  std::fill(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(nn), 0.0);
  for (size_t i = 0; i < a.size(); ++i) {
    // D holds one run of n derivatives per data point here, while FITGNL reads one run of K values
    // per parameter. Exchanging the two layouts raises no error, only wrong sums.
    for (size_t k = 0; k < nn; ++k) g[k] += 2.0 * w[i] * (a[i] - b[i]) * D[k + i * nn];
  }
}

void FITGNL(int n, std::span<const double> w, std::span<const double> D, std::span<double> g) {
  const auto nn = static_cast<size_t>(std::max(n, 0));
  const size_t K = w.size();
  std::fill(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(nn), 0.0);
  for (size_t k = 0; k < nn; ++k) {
    for (size_t i = 0; i < K; ++i) g[k] -= w[i] * D[i + k * K];
  }
}

void DISDVP(int IDIST, int NV, int INSEQ, std::span<const double> PAR, std::span<const double> CPAR,
            std::span<int> IATR, std::span<double> RATR, double V, double Z, std::span<const int> LIST,
            std::span<double> H, int& STATUS) {
  STATUS = 0;
  if (NV > 1) {
    MSGPUT("Wrong use of DISDVP: Not usable for");
    MSGADDTXT(1, "multivariate distributions");
    MSGUSE(1);
    STATUS = 1;
    return;
  }
  std::array<double, 1> v{V}, z{Z}, dzdv{0.0}, vw{0.0};
  int ierr = 0;
  // H first receives dZ/dp for the listed parameters; the loop below turns it into dV/dp in place.
  // H needs room for LIST.size() values.
  DISZVP(IDIST, 1, INSEQ, PAR, CPAR, IATR, RATR, v, z, 1, dzdv, LIST, H.first(LIST.size()), ierr, vw);
  if (ierr != 0 || dzdv[0] == 0.0 || !std::isfinite(dzdv[0])) {
    MSGPUT("Cannot calculate derivative of V wrt. Parameter");
    MSGUSE(1);
    STATUS = 1;
    return;
  }
  // With dZ/dp = 3 and dZ/dV = 2 the result is -1.5: V has to move back by that much per unit of p
  // to keep Z fixed.
  for (size_t k = 0; k < LIST.size(); ++k) H[k] = -H[k] / dzdv[0];
}

void FITOBJ(const FITCOM& state, int NCON, std::span<const double> X, std::span<const int> FLAGS, double& F,
            std::span<double> G, int& STATUS) {
  STATUS = 0;
  const std::vector<double> P = parametersAt(state, X);
  Model model;
  if (!model.convert(state, P)) {
    STATUS = 1;
    return;
  }
  const auto x = state.x();
  std::vector<double> values(x.size(), 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    int ierr = 0;
    if (state.FCTYPE == 1) {
      DISZTV(-state.FCDIST, model.computation(), model.iatr, model.ratr, x[i], values[i], ierr);
      // A probability of 0 or 1 has no finite normal value; it is refused here so that the sum of
      // squares stays finite.
      if (ierr != 0 || !std::isfinite(values[i])) ierr = 1;
    } else if (!model.logDensity(state, x[i], values[i])) {
      ierr = 1;
    }
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
  }
  // v() plays two parts: the target normal values for type 1, whose weights are in w(), and the
  // weights themselves for type 2. F is written only once all data points have a value.
  F = state.FCTYPE == 1 ? FITSSQ(values, state.v(), state.w()) : FITNLL(values, state.v());
  for (int j = 0; j < NCON; ++j) {
    if ((FLAGS[static_cast<size_t>(j)] & 1) == 0) continue;
    Constraint con;
    if (!con.find(state, j)) {
      STATUS = 1;
      return;
    }
    int st = 0;
    double value = 0.0;
    DISTOC(0, con.number, con.map(), P, con.argument, value, st);
    // A violated constraint is the optimiser's to handle: its value counts,
    // and the line the test began is not the user's concern.
    if (st == 1) MSGCLR();
    if (st != 0 && st != 1) {
      STATUS = 1;
      return;
    }
    G[static_cast<size_t>(j)] = value;
  }
}

void FITOBG(const FITCOM& state, int NCON, int LDG, std::span<const double> X, std::span<const int> FLAGS,
            std::span<double> DF, std::span<double> DG, int& STATUS) {
  STATUS = 0;
  const auto nfit = static_cast<size_t>(state.FCNFIT);
  const std::span<const int> list = std::span<const int>(state.FCLIST).first(nfit);
  std::vector<double> P = parametersAt(state, X);
  const auto x = state.x();
  const size_t K = x.size();
  std::vector<double> D(K * nfit, 0.0);
  if (state.FCTYPE == 1) {
    Model model;
    if (!model.convert(state, P)) {
      STATUS = model.status;
      return;
    }
    std::vector<double> V(K, 0.0), H(std::max<size_t>(nfit, 1), 0.0);
    for (size_t i = 0; i < K; ++i) {
      int ierr = 0;
      DISZTV(-state.FCDIST, model.computation(), model.iatr, model.ratr, x[i], V[i], ierr);
      if (ierr == 0 && !std::isfinite(V[i])) ierr = 1;
      if (ierr == 0) {
        DISDVP(state.FCDIST, 1, state.FCINSQ, P, model.computation(), model.iatr, model.ratr, V[i], x[i],
               list, H, ierr);
      }
      if (ierr != 0) {
        STATUS = ierr;
        return;
      }
      for (size_t k = 0; k < nfit; ++k) D[k + i * nfit] = H[k];
    }
    FITGSQ(state.FCNFIT, V, state.v(), state.w(), D, DF);
  } else {
    std::vector<double> Pp = P;
    Model model;
    for (size_t k = 0; k < nfit; ++k) {
      const auto q = static_cast<size_t>(list[k] - 1);
      const double p = P[q];
      // A step in proportion to the parameter's size, whatever its sign.
      const double h = 1e-6 * std::max(std::fabs(p), 1e-6);
      // The flags record per data point whether the log density exists at p + h, p - h and p,
      // since a step can carry the edge of the support past a point.
      std::vector<double> lp(K, 0.0), lm(K, 0.0), l0(K, 0.0);
      std::vector<char> okp(K, 0), okm(K, 0), ok0(K, 0);
      const auto side = [&](double value, std::vector<double>& l, std::vector<char>& ok) {
        Pp[q] = value;
        if (!model.convert(state, Pp)) return;
        for (size_t i = 0; i < K; ++i) ok[i] = model.logDensity(state, x[i], l[i]) ? 1 : 0;
      };
      side(p + h, lp, okp);
      side(p - h, lm, okm);
      bool needCentre = false;
      // The centre is needed just where one side alone has a value. Where both fail it could not
      // help, and the loop below gives up with STATUS 1.
      for (size_t i = 0; i < K; ++i) needCentre = needCentre || (okp[i] != okm[i]);
      if (needCentre) side(p, l0, ok0);
      for (size_t i = 0; i < K; ++i) {
        double d = 0.0;
        if (okp[i] && okm[i]) {
          d = (lp[i] - lm[i]) / (2.0 * h);
        } else if (okp[i] && ok0[i]) {
          d = (lp[i] - l0[i]) / h;
        } else if (okm[i] && ok0[i]) {
          d = (l0[i] - lm[i]) / h;
        } else {
          STATUS = 1;
          return;
        }
        D[i + k * K] = d;
      }
      // Put back before the next parameter is moved, so that each difference varies one parameter
      // alone.
      Pp[q] = p;
    }
    FITGNL(state.FCNFIT, state.v(), D, DF);
  }
  const auto ldg = static_cast<size_t>(std::max(LDG, 1));
  for (int j = 0; j < NCON; ++j) {
    const auto jj = static_cast<size_t>(j);
    if ((FLAGS[jj] & 1) == 0) continue;
    Constraint con;
    if (!con.find(state, j)) {
      STATUS = con.status != 0 ? con.status : 1;
      return;
    }
    std::array<double, MDISCP> d{};
    int st = 0;
    DISDCO(con.number, con.map(), P, con.argument, d, st);
    if (st != 0) {
      STATUS = st;
      return;
    }
    for (size_t k = 0; k < nfit; ++k) {
      double s = 0.0;
      for (size_t i = 0; i < static_cast<size_t>(con.count); ++i) {
        // A parameter used at several positions collects all its terms. With positions {2, 3} and
        // a fitted list {3, 1} the first column gets d[1] and the second 0.
        if (con.positions[i] == list[k]) s += d[i];
      }
      DG[jj + k * ldg] = s;
    }
  }
  // Back to the scaled variables.
  for (size_t k = 0; k < nfit; ++k) {
    // By the chain rule dF/dx = dF/dp · p0/10: p0 = 4 and dF/dp = 5 give 2. A start of 0 was left
    // unscaled, so its factor is 1.
    const double p0 = state.FCPARM[static_cast<size_t>(list[k] - 1)];
    if (p0 == 0.0) continue;
    DF[k] *= p0 / 10.0;
    for (int j = 0; j < NCON; ++j) {
      if ((FLAGS[static_cast<size_t>(j)] & 1) != 0) DG[static_cast<size_t>(j) + k * ldg] *= p0 / 10.0;
    }
  }
}

}  // namespace kestra
