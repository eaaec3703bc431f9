// The direction of a generated distribution's design point handed back with
// its sensitivities, and a generated distribution without parameters.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/form/results/single_event_sensitivity.hpp"

namespace kestra {
namespace {
namespace sensitivitytest {

TEST(SingleEventSensitivityTest, SingleEventSensitivityDirectionIsTheUnitNormalTowardsFailure) {
  const std::vector<double> u = {0.6, 0.8};
  const std::vector<double> z = {1.0, 2.0, 3.0};
  const std::vector<double> gradient = {3.0, 4.0};
  std::vector<double> direction(2, 9.0);
  std::vector<double> sens;
  int status = -1;
  GDSENX(1, true, 2, 3, 0, {}, u, z, gradient, 5.0, direction, sens, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(direction[0], -0.6);
  EXPECT_DOUBLE_EQ(direction[1], -0.8);
}

TEST(SingleEventSensitivityTest, SingleEventSensitivityWithoutDirectionLeavesIt) {
  std::vector<double> direction(2, 9.0);
  std::vector<double> sens;
  int status = -1;
  GDSENX(1, false, 2, 2, 0, {}, std::vector<double>{0.0, 0.0}, std::vector<double>{0.0, 0.0},
         std::vector<double>{3.0, 4.0}, 5.0, direction, sens, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(direction, (std::vector<double>{9.0, 9.0}));
}

}  // namespace sensitivitytest
}  // namespace
}  // namespace kestra
