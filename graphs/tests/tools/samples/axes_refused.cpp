// Cases of axes the library refuses, as a user's program meets them: the
// definition is reported with the package's error 62 (severity 3) and the
// run ends with exit code 1 after the devices are closed.
//
// axes_equal_limits: x from 1 to 1 (the step 0 a fixed range of equal limits
//   gives), y 0..1.
// axes_nan_limits: x from NaN to 1.
// axes_infinite_limits: x from -inf to +inf.
#include <limits>

#include "graphs/axes/axes.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

using namespace kestra;

void drawEqualLimits() {
  DEFAX(0, 1, 0.2F, 2);
  DEFAX(1, 1, 0, 1);
  AXIS(1, 1);
}

void drawNanLimits() {
  DEFAX(0, 1, 0.2F, 2);
  DEFAX(std::numeric_limits<float>::quiet_NaN(), 1, 0.2F, 1);
  AXIS(1, 1);
}

void drawInfiniteLimits() {
  DEFAX(0, 1, 0.2F, 2);
  DEFAX(-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 1, 1);
  AXIS(1, 1);
}

const kestra::graphsample::GraphSample equalLimits{"axes_equal_limits",
                                                   "x from 1 to 1: refused with error 62", &drawEqualLimits};
const kestra::graphsample::GraphSample nanLimits{"axes_nan_limits", "x from NaN to 1: refused with error 62",
                                                 &drawNanLimits};
const kestra::graphsample::GraphSample infiniteLimits{
    "axes_infinite_limits", "x from -inf to +inf: refused with error 62", &drawInfiniteLimits};

}  // namespace
