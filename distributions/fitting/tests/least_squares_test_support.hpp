// What the tests of the least-squares fits on cumulative probabilities
// share: points at fixed probabilities (their standard normal values are
// SciPy's norm.ppf), a call of a type-1 fit with its status, and the check
// that a fit gives back the law its points were taken from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra::fittest {

inline const std::vector<double> kLsP{0.05, 0.15, 0.3, 0.5, 0.7, 0.85, 0.95};
inline const std::vector<double> kLsV{-1.6448536269514729, -1.0364333894937898, -0.5244005127080407, 0.0,
                                      0.5244005127080407,  1.0364333894937898,  1.6448536269514729};

using LeastSquaresFitRoutine = void (*)(int, int, std::span<const int>, std::span<const double>,
                                        std::span<const double>, std::span<const double>, int,
                                        std::span<double>, int&);

// The values at the probabilities kLsP of the law whose fractile is Q(p).
template <class Q>
std::vector<double> fractilesAt(Q&& q) {
  std::vector<double> x;
  for (const double p : kLsP) x.push_back(q(p));
  return x;
}

// One exact-data case: the fitted positions LIST, the true parameters (given
// ones take them, fitted ones start at START) and the relative tolerance.
struct ExactCase {
  std::string what;
  int seq;
  std::vector<int> list;
  std::vector<double> truth, start;
  double tol;
};

inline std::vector<double> equalWeights(std::size_t n) {
  return std::vector<double>(n, 1.0 / static_cast<double>(n));
}

// FIT on X at kLsV with equal weights gives back C.truth.
inline void expectLawBack(LeastSquaresFitRoutine fit, const ExactCase& c, const std::vector<double>& x) {
  std::vector<double> par = c.truth;
  for (const int k : c.list) par[static_cast<std::size_t>(k - 1)] = c.start[static_cast<std::size_t>(k - 1)];
  int status = -9;
  fit(c.seq, static_cast<int>(c.list.size()), c.list, x, kLsV, equalWeights(x.size()),
      static_cast<int>(x.size()), par, status);
  ASSERT_EQ(status, 0) << c.what;
  for (std::size_t k = 0; k < par.size(); ++k) {
    EXPECT_NEAR(par[k], c.truth[k], c.tol * std::max(1.0, std::fabs(c.truth[k])))
        << c.what << " position " << k + 1;
  }
}

// A refused call: status 1, a message, no parameter that is not a number.
struct BadCall {
  LeastSquaresFitRoutine fit;
  int seq;
  std::vector<int> list;
  std::vector<double> x, v, par;
  std::string said;  // the start of the message, or empty
};

inline void expectRefused(const BadCall& b, std::size_t row) {
  std::vector<double> par = b.par;
  testing_support::issued().clear();
  int status = -9;
  const std::vector<double> w = equalWeights(b.x.size());
  b.fit(b.seq, static_cast<int>(b.list.size()), b.list, b.x, b.v, w, static_cast<int>(b.x.size()), par,
        status);
  EXPECT_EQ(status, 1) << row;
  std::string text;
  for (const auto& line : testing_support::allLines()) text += (text.empty() ? "" : " ") + line;
  EXPECT_FALSE(text.empty()) << row;
  if (!b.said.empty()) {
    EXPECT_NE(text.find(b.said), std::string::npos) << row << ": " << text;
  }
  for (const double p : par) EXPECT_FALSE(std::isnan(p)) << row;
}

}  // namespace kestra::fittest
