/*
 * Answers each request with a message and status 1, leaving RESULT unwritten, so callers must test
 * status first.
 */
#include "analysis/first_passage_probability.hpp"

#include "base/messages.hpp"

namespace kestra {

void CRPROB(int, int, bool, std::span<const int>, std::span<double>, int& status) {
  MSGPUT("The first-passage probability of a nested analysis (CRPROB) is not available in this version.");
  MSGUSE(2);
  status = 1;
}

}  // namespace kestra
