// Fits through the fitting entry against SciPy 1.10 (a table made by
// tools/gen_fit_table_references.py: law, seed, data, SciPy's optimum), and
// the answers of the fits at the edges of their data: one or two points,
// ties, zero and negative values, values that are not finite numbers, data
// over hundreds of decades, fits that end on the limit of a search.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distributions/fitting/distribution_fit.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"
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
      ASSERT_EQ(q.run(), 0) << what << ": " << fittest::issuedText();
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
      ASSERT_EQ(q.run(), 0) << what << ": " << fittest::issuedText();
      for (std::size_t i = 0; i < r.x.size(); ++i) nll -= r.w[i] * (std::log(q.a[0]) - q.a[0] * r.x[i]);
    } else {
      q.dist = DISDST.GenPareto;
      q.seq = DISSEQ.SigKsiPLow;
      q.nfit = 2;
      q.a = {0.0, 0.0, 0.0};
      ASSERT_EQ(q.run(), 0) << what << ": " << fittest::issuedText();
      const double sigma = q.a[0], ksi = q.a[1];
      for (std::size_t i = 0; i < r.x.size(); ++i)
        nll += r.w[i] * (std::log(sigma) + (1.0 + 1.0 / ksi) * std::log1p(ksi * r.x[i] / sigma));
    }
    EXPECT_LE(nll, r.objective + 1e-6 * std::fabs(r.objective)) << what;
  }
}

// Each data set fitted by maximum likelihood (every observation counted
// once, every parameter fitted, no start values) with eight laws; for each
// law the status and the start of the message (empty: no message). A fit
// that succeeds returns finite parameters; a refused one leaves them as they
// came. Data with NaN or infinities, or fewer points than parameters, are
// refused at the entry; all-equal data where a spread is needed; a lower
// bound whose likelihood grows without end as it nears the lowest value is
// refused; data over six hundred decades are refused where the fit's
// equations cannot be met in double precision, and the Exponential's closed
// form still answers; a bound or Deg-of-Freed that ends on the limit of its
// search is kept with a warning.
TEST_F(FitTableTest, EdgesOfTheDataHaveTheirStatusAndMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Law {
    int dist, seq, npar;
  };
  const std::array<Law, 8> laws = {{{DISDST.Normal, DISSEQ.MeanStD, 2},
                                    {DISDST.Gumbel, DISSEQ.AlphaB, 2},
                                    {DISDST.Weibull, DISSEQ.AlpBetaLow, 3},
                                    {DISDST.Exponential, DISSEQ.RateLow, 2},
                                    {DISDST.GenPareto, DISSEQ.SigKsiPLow, 3},
                                    {DISDST.StudentT, DISSEQ.DoFMean, 2},
                                    {DISDST.Lognormal, DISSEQ.SigmaMuLow, 3},
                                    {DISDST.Gamma, DISSEQ.KLambdaLow, 3}}};
  struct Answer {
    int status;
    const char* said;
  };
  struct Row {
    const char* data;
    std::vector<double> x;
    // Normal, Gumbel, Weibull, Exponential, Gen-Pareto, Student-t, Lognormal, Gamma.
    std::array<Answer, 8> answers;
  };
  const std::vector<Row> rows = {
      {"n=1",
       {2.0},
       {{
           {-1, "To few data sets, must be at least:         2"},
           {-1, "To few data sets, must be at least:         2"},
           {-1, "To few data sets, must be at least:         3"},
           {-1, "To few data sets, must be at least:         2"},
           {-1, "To few data sets, must be at least:         3"},
           {-1, "To few data sets, must be at least:         2"},
           {-1, "To few data sets, must be at least:         3"},
           {-1, "To few data sets, must be at least:         3"},
       }}},
      {"n=2",
       {1.0, 3.0},
       {{
           {0, ""},
           {0, ""},
           {-1, "To few data sets, must be at least:         3"},
           {0, ""},
           {-1, "To few data sets, must be at least:         3"},
           {1, "Error: Parameter Deg-of-Freed: No start value can be found f"},
           {-1, "To few data sets, must be at least:         3"},
           {-1, "To few data sets, must be at least:         3"},
       }}},
      {"ties",
       {1, 1, 1, 2, 2, 3},
       {{
           {0, ""},
           {0, ""},
           {-1, "Cannot fit the lower bound of the Weibull distribution: the "},
           {0, ""},
           {1, "The standard deviation of the dataset must be greater than m"},
           {1, "Error: Parameter Deg-of-Freed: No start value can be found f"},
           {-1, "Cannot fit the lower bound of the Lognormal distribution: th"},
           {-1, "Cannot fit the lower bound of the Gamma distribution: the li"},
       }}},
      {"equal",
       {2, 2, 2},
       {{
           {-1, "All observations are equal: the standard deviation cannot be"},
           {1, "Error: Parameter Alpha: No start value can be found from the"},
           {1, "Error: Parameter Lower-bound: Data without spread cannot pla"},
           {1, "Error: Parameter Lower-bound: Data without spread cannot pla"},
           {1, "Error: Parameter Lower-bound: Data without spread cannot pla"},
           {1, "Error: Parameter Deg-of-Freed: No start value can be found f"},
           {1, "Error: Parameter Lower-bound: Data without spread cannot pla"},
           {1, "Error: Parameter Lower-bound: Data without spread cannot pla"},
       }}},
      {"zero,neg",
       {-2, -1, 0, 0.5, 1, 3},
       {{
           {0, ""},
           {0, ""},
           {0, ""},
           {0, ""},
           {1, "The standard deviation of the dataset must be greater than m"},
           {0, ""},
           {0, ""},
           {0, ""},
       }}},
      {"nan",
       {1, 2, nan, 3},
       {{
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
       }}},
      {"inf",
       {1, 2, 3, inf},
       {{
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
       }}},
      {"-inf",
       {-inf, 1, 2, 3},
       {{
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
           {-1, "Data must be finite numbers"},
       }}},
      {"extreme",
       {1e-300, 1e-233, 1e-166, 1e-100, 1e-33, 1e33, 1e100, 1e166, 1e233, 1e300},
       {{
           {1, "Error: Parameter Stand-Dev: No start value can be found from"},
           {-1, "Cannot fit the Gumbel distribution: the likelihood search en"},
           {1, "Error: Parameter Alpha: No start value can be found from the"},
           {0, ""},
           {-1, "Cannot fit the Gen-Pareto distribution: the likelihood has n"},
           {-1, "Cannot fit the Student-t distribution: no degrees of freedom"},
           {-1, "Cannot fit the lower bound of the Lognormal distribution: th"},
           {-1, "Cannot fit the lower bound of the Gamma distribution: the li"},
       }}},
      {"ten",
       {1.3586, 1.5677, 1.5812, 2.3278, 2.6509, 2.7005, 2.7224, 3.7874, 4.1477, 4.4356},
       {{
           {0, ""},
           {0, ""},
           {-1, "Cannot fit the lower bound of the Weibull distribution: the "},
           {0, ""},
           {1, "The standard deviation of the dataset must be greater than m"},
           {0, "Warning: the fitted Deg-of-Freed stopped at the limit of its"},
           {0, ""},
           {-1, "Cannot fit the lower bound of the Gamma distribution: the li"},
       }}},
      {"left",
       {-3.0, -1.4, -0.9, -0.6, -0.4, -0.25, -0.15, -0.08, -0.03, 0.0},
       {{
           {0, ""},
           {0, ""},
           {0, "Warning: the fitted Lower-Bound stopped at the limit of its "},
           {0, ""},
           {1, "The standard deviation of the dataset must be greater than m"},
           {1, "Error: Parameter Deg-of-Freed: No start value can be found f"},
           {0, "Warning: the fitted Lower-Bound stopped at the limit of its "},
           {0, "Warning: the fitted Lower-Bound stopped at the limit of its "},
       }}},
      {"tenNormal",
       {-1.2, -0.7, -0.4, -0.1, 0.0, 0.2, 0.3, 0.6, 0.9, 1.4},
       {{
           {0, ""},
           {0, ""},
           {0, ""},
           {0, ""},
           {1, "The standard deviation of the dataset must be greater than m"},
           {1, "Error: Parameter Deg-of-Freed: No start value can be found f"},
           {0, "Warning: the fitted Lower-Bound stopped at the limit of its "},
           {0, "Warning: the fitted Lower-Bound stopped at the limit of its "},
       }}},
  };
  for (const Row& row : rows) {
    for (std::size_t k = 0; k < laws.size(); ++k) {
      EntryCall q;
      q.dist = laws[k].dist;
      q.seq = laws[k].seq;
      q.nfit = laws[k].npar;
      q.a.assign(static_cast<std::size_t>(laws[k].npar), 0.0);
      q.x = row.x;
      q.pw.assign(row.x.size(), 1.0);
      issued().clear();
      const std::string what = std::string(row.data) + " law " + std::to_string(k + 1);
      EXPECT_EQ(q.run(), row.answers[k].status) << what << ": " << fittest::issuedText();
      const std::string said = row.answers[k].said;
      if (said.empty()) {
        EXPECT_EQ(fittest::issuedText(), "") << what;
      } else {
        EXPECT_EQ(fittest::issuedText().rfind(said, 0), 0u) << what << ": " << fittest::issuedText();
      }
      for (const double v : q.a) {
        if (row.answers[k].status == 0) {
          EXPECT_TRUE(std::isfinite(v)) << what;
        } else {
          EXPECT_EQ(v, 0.0) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestra
