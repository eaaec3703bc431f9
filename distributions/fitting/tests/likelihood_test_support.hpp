// What the tests of the two-parameter maximum-likelihood fits share: a call
// of a fit routine with the fitted parameters' list completed, and the
// message lines it issued as one text; the checks all of them make: counts
// against repeated values, the refusals, data far from zero.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "distributions/fitting/tests/sample_generator.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra::fittest {

// Calls FIT(seq, nfit, list, x, w, n, par, status) for the fitted parameters
// LIST (one or both of 1 and 2; with one, the other follows as the given
// one) and answers its status.
template <class Fit>
int twoParameterFit(Fit fit, int seq, std::vector<int> list, const std::vector<double>& x,
                    const std::vector<double>& w, std::vector<double>& par) {
  int status = -99;
  const int nfit = list.size() == 2 ? 2 : 1;
  list.resize(2, list.front() == 1 ? 2 : 1);
  fit(seq, nfit, list, x, w, static_cast<int>(x.size()), par, status);
  return status;
}

// The message lines issued since the last clear, joined by single blanks.
inline std::string issuedText() {
  std::string said;
  for (const auto& line : testing_support::allLines()) said += (said.empty() ? "" : " ") + line;
  return said;
}

// The weights of S taken as counts: each value repeated as often, weight 1.
inline Sample repeatedValues(const Sample& s) {
  Sample repeated;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    for (int k = 0; k < static_cast<int>(s.w[i]); ++k) {
      repeated.x.push_back(s.x[i]);
      repeated.w.push_back(1.0);
    }
  }
  return repeated;
}

// FIT(seq, list, sample, par) of S with its weights as counts against the
// same of its values repeated, two and three parameters fitted: the negative
// log-likelihood NLL(sample, p1, p2, p3) to 1e-9, parameter COMPARED to 1e-4.
template <class Fit, class Nll>
void expectCountsAsRepeatedValues(Fit fit, int seq, const Sample& s, Nll nll, std::size_t compared) {
  const Sample repeated = repeatedValues(s);
  for (const std::vector<int>& list : {std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}}) {
    std::vector<double> counted{0.0, 0.0, 0.0}, flat{0.0, 0.0, 0.0};
    ASSERT_EQ(fit(seq, list, s, counted), 0);
    ASSERT_EQ(fit(seq, list, repeated, flat), 0);
    const double fc = nll(s, counted[0], counted[1], counted[2]);
    EXPECT_NEAR(nll(s, flat[0], flat[1], flat[2]), fc, 1e-9 * std::abs(fc));
    EXPECT_NEAR(flat[compared], counted[compared], 1e-4 * counted[compared]);
  }
}

// A call a fit must refuse, and the text of its refusal.
struct RefusalCase {
  int seq;
  std::vector<int> list;
  std::vector<double> x, w, par;
  std::string text;
};

// The refusals every bounded fit shares, in sequence SEQ of the fit of the
// NAME distribution whose SHAPE needs spread in the data: a given lower bound
// at or above the lowest observation, a fitted one without two different
// observations, equal observations, an observation that is not a number.
inline std::vector<RefusalCase> boundAndDataRefusals(int seq, const std::string& name,
                                                     const std::string& shape) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string lowerBound = "Cannot fit the lower bound of the " + name +
                                 " distribution: it needs at least two different observations";
  return {
      {seq,
       {1, 2},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 1.0},
       "Cannot fit since a fractile: 1.0 is less or equal lower bound: 1.0"},
      {seq, {1, 2, 3}, {4.0}, {1}, {0.0, 0.0, 0.0}, lowerBound},
      {seq, {1, 2, 3}, {4.0, 4.0, 4.0}, {1, 2, 1}, {0.0, 0.0, 0.0}, lowerBound},
      {seq,
       {1, 2},
       {4.0, 4.0, 4.0},
       {1, 2, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the " + shape + " of the " + name + " distribution: all observations are equal"},
      {seq,
       {1, 2},
       {-1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since a fractile: -1.0 is less or equal lower bound: 0.0"},
      {seq,
       {1, 2, 3},
       {1.0, nan},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the " + name + " distribution: the observations are not all finite numbers"},
  };
}

// Each case refused by FIT(seq, list, sample, par) with status 1, its text
// issued and the parameters left as given.
template <class Fit>
void expectRefusals(Fit fit, const std::vector<RefusalCase>& cases) {
  for (const auto& c : cases) {
    Sample s{c.x, c.w};
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    EXPECT_EQ(fit(c.seq, c.list, s, par), 1) << c.text;
    EXPECT_EQ(issuedText(), c.text);
    EXPECT_EQ(par, c.par) << c.text;
  }
}

// Data far from zero with little spread, two and three parameters fitted by
// FIT(seq, list, sample, par): finite parameters, those at POSITIVE above
// zero, or a refusal.
template <class Fit>
void expectFiniteOrRefused(Fit fit, int seq, std::initializer_list<std::size_t> positive) {
  // 1e8 +- 1: every digit of the spread lies in the last eight of the values.
  const Sample s{{1e8 - 1.0, 1e8 - 0.5, 1e8, 1e8 + 0.25, 1e8 + 1.0}, {1, 2, 1, 3, 1}};
  for (const std::vector<int>& list : {std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}}) {
    std::vector<double> par{0.0, 0.0, 0.0};
    const int status = fit(seq, list, s, par);
    ASSERT_TRUE(status == 0 || status == 1);
    if (status == 0) {
      EXPECT_TRUE(std::isfinite(par[0]) && std::isfinite(par[1]) && std::isfinite(par[2]));
      for (const std::size_t i : positive) EXPECT_GT(par[i], 0.0);
    }
  }
}

}  // namespace kestra::fittest
