/*
 * Refuses a nested system probability request: it puts out a message and returns status 1.
 */
#include "analysis/system_probability.hpp"

#include "base/messages.hpp"

namespace kestra {

void FSSYPR(int, int, bool, std::span<const int>, std::span<double>, int& status) {
  MSGPUT("The system probability of a nested analysis (FSSYPR) is not available in this version.");
  MSGUSE(2);
  status = 1;
}

}  // namespace kestra
