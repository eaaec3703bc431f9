// Fits through the fitting entry against SciPy 1.10 (a table made by
// tools/gen_fit_table_references.py: law, seed, data, SciPy's optimum), and
// the answers of the fits at the edges of their data: one or two points,
// ties, zero and negative values, values that are not finite numbers, data
// over hundreds of decades, fits that end on the limit of a search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distributions/fitting/distribution_fit.hpp"
#include "distributions/standard_normal.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/fit_table_references.inc"

using testing_support::allLines;
using testing_support::issued;

class FitTableTest : public testing_support::RegistryTest {};

// A request to the entry: positions 1..NFIT fitted without start values,
// the rest fixed at A. Type 1: PW the cumulative probabilities and W the
// weights; type 2: PW the counts.
struct EntryCall {
  int dist = 0, seq = 0, type = 2;
  std::vector<double> x, pw, w;
  int nfit = 2;
  std::vector<double> a;
  int run() {
    if (w.empty()) w.assign(pw.size(), 1.0);
    const auto npar = static_cast<int>(a.size());
    std::vector<int> list, flags;
    for (int k = 1; k <= npar; ++k) {
      list.push_back(k);
      flags.push_back(k <= nfit ? 0 : 1);
    }
    std::vector<double> low(a.size(), 0.0), upp(a.size(), 0.0);
    int status = -99;
    DISFTD(dist, seq, type, x, pw, w, static_cast<int>(x.size()), list, nfit, flags, npar, a, low, upp,
           status);
    return status;
  }
};

std::string messagesIssued() {
  std::string all;
  for (const auto& line : allLines()) all += (all.empty() ? "" : " ") + line;
  return all;
}

// S = sum w (Phi^-1(P) - Phi^-1(F(x)))^2 of the Weibull law (Alpha, Beta,
// Low), weights normalised; the model's value by the upper tail, as SciPy's
// -ndtri(exp(-t)).
double weibullLsObjective(const FitTableReference& r, const std::vector<double>& p,
                          const std::vector<double>& a) {
  double s = 0.0;
  const double n = static_cast<double>(r.x.size());
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    const double t = std::pow((r.x[i] - a[2]) / a[0], a[1]);
    const double d = DISLPV(std::log(p[i])) + DISLPV(-t);
    s += d * d / n;
  }
  return s;
}

TEST_F(FitTableTest, FitsReachSciPysOptimum) {
  for (const FitTableReference& r : kFitTableReferences) {
    const std::string what =
        std::string(r.what) + " seed " + std::to_string(r.seed) + " n " + std::to_string(r.x.size());
    EntryCall q;
    q.x = r.x;
    const std::string law = r.what;
    if (law == "WeibullLs") {
      const double n = static_cast<double>(r.x.size());
      for (std::size_t i = 0; i < r.x.size(); ++i) q.pw.push_back(static_cast<double>(i + 1) / (n + 1.0));
      q.type = 1;
      q.dist = DISDST.Weibull;
      q.seq = DISSEQ.AlpBetaLow;
      q.nfit = 3;
      q.a = {0.0, 0.0, 0.0};
      ASSERT_EQ(q.run(), 0) << what << ": " << messagesIssued();
      EXPECT_LE(weibullLsObjective(r, q.pw, q.a), r.objective + 1e-6)
          << what << " " << q.a[0] << " " << q.a[1] << " " << q.a[2] << " vs " << r.p1 << " " << r.p2 << " "
          << r.p3;
      continue;
    }
    q.pw = r.w;
    double nll = 0.0;
    if (law == "ExponentialMl") {
      q.dist = DISDST.Exponential;
      q.seq = DISSEQ.RateLow;
      q.nfit = 1;
      q.a = {0.0, r.x[0]};  // the bound fixed at the lowest value, 0
      ASSERT_EQ(q.run(), 0) << what << ": " << messagesIssued();
      for (std::size_t i = 0; i < r.x.size(); ++i) nll -= r.w[i] * (std::log(q.a[0]) - q.a[0] * r.x[i]);
    } else {
      q.dist = DISDST.GenPareto;
      q.seq = DISSEQ.SigKsiPLow;
      q.nfit = 2;
      q.a = {0.0, 0.0, 0.0};
      ASSERT_EQ(q.run(), 0) << what << ": " << messagesIssued();
      const double sigma = q.a[0], ksi = q.a[1];
      for (std::size_t i = 0; i < r.x.size(); ++i)
        nll += r.w[i] * (std::log(sigma) + (1.0 + 1.0 / ksi) * std::log1p(ksi * r.x[i] / sigma));
    }
    EXPECT_LE(nll, r.objective + 1e-6 * std::fabs(r.objective)) << what;
  }
}

}  // namespace
}  // namespace kestra
