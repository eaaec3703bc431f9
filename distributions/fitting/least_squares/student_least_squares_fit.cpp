// Least-squares fit of the Student-t distribution to values with cumulative probabilities.
#include "distributions/fitting/least_squares/student_least_squares_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

constexpr double kDofTolerance = 1e-4;
constexpr double kDofStart = 1.0;
constexpr double kDofLimit = 1000.0;

// One evaluation at trial degrees of freedom: the location where it is
// estimated, and the weighted squared distance between the data's fractiles
// and the model's. A point without a Student-t value at these degrees of
// freedom makes the whole trial undefined: leaving it out would let a worse
// model score better on fewer points.
class StudentObjective {
 public:
  StudentObjective(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                   std::size_t n)
      : x_(X.first(n)), v_(V.first(n)), w_(W.first(n)) {}

  // False where some point has no Student-t fractile at DOF.
  bool location(double dof, double& mean) const {
    double sw = 0.0, swd = 0.0;
    for (std::size_t i = 0; i < x_.size(); ++i) {
      double u = 0.0;
      int status = 0;
      STUVTZ(dof, 0.0, v_[i], u, status);
      if (status != 0 || !std::isfinite(u)) return false;
      sw += w_[i];
      swd += w_[i] * (x_[i] - u);
    }
    mean = swd / sw;
    return std::isfinite(mean);
  }

  double value(double dof, bool estimateMean, double& mean) const {
    if (estimateMean && !location(dof, mean)) return kUndefinedLikelihood;
    double sum = 0.0;
    for (std::size_t i = 0; i < x_.size(); ++i) {
      double model = 0.0;
      int status = 0;
      STUZTV(dof, mean, x_[i], model, status);
      if (status != 0) return kUndefinedLikelihood;
      sum += w_[i] * (v_[i] - model) * (v_[i] - model);
    }
    return sum;
  }

 private:
  std::span<const double> x_, v_, w_;
};

}  // namespace

void STUFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  if (INSEQ != DISSEQ.DoFMean) return;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  const bool searchDof = NFIT >= 2 || LISTA[0] == 1;
  const bool estimateMean = NFIT >= 2 || LISTA[0] == 2;
  const StudentObjective objective(X, V, W, n);
  double dof = PAR[0], mean = PAR[1];
  if (searchDof) {
    LineSearch s;
    s.mode = 1;
    s.tol = kDofTolerance;
    s.start = kDofStart;
    s.step = 0.0;
    s.low = 0.0;
    s.upp = kDofLimit;
    s.lowOn = s.uppOn = true;
    FitMinState record;
    double trialMean = mean, f = 0.0;
    const auto F = [&](double t) { return objective.value(t, estimateMean, trialMean); };
    if (!searchLine(s, record, F, dof, f)) {
      refuseFit("Cannot fit the Student-t distribution:", "the search for the degrees of freedom did not end",
                ISTAT);
      return;
    }
    // The location of the point the search ended at, not of its last trial.
    if (estimateMean && !objective.location(dof, mean)) {
      refuseFit("Cannot fit the Student-t distribution:",
                "a point has no Student-t value at the fitted degrees of freedom", ISTAT);
      return;
    }
  } else if (!objective.location(dof, mean)) {
    refuseFit("Cannot fit the Student-t distribution:",
              "a point has no Student-t value at the given degrees of freedom", ISTAT);
    return;
  }
  if (searchDof) PAR[0] = dof;
  if (estimateMean) PAR[1] = mean;
}

}  // namespace kestra
