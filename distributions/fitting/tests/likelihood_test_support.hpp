// What the tests of the two-parameter maximum-likelihood fits share: a call
// of a fit routine with the fitted parameters' list completed, and the
// message lines it issued as one text.
#pragma once

#include <string>
#include <vector>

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

}  // namespace kestra::fittest
