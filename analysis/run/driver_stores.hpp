// What the method drivers and the methods' main routines hand each other:
// the result of a first- or second-order computation and the stores that the
// sampling drivers (simulation_drivers.hpp) provide for the main routines of
// their methods. Sizes: n_s the number of sensitivity parameters (at least 1
// where it sizes a store), n_v the number of V coordinates of the system
// context, n_o the number of output quantities (SMNOUT).
#pragma once

#include <array>
#include <span>

namespace kestra {

// What one first- or second-order computation gives: probability, reliability
// index, sensitivity count and array, importance flag and array.
struct FormResult {
  double p = 0.0;
  double beta = 0.0;
  int nsens = 0;
  int sens = 1;
  bool importance = false;
  int importanceArray = 1;
};

// Monte Carlo probability: the integer and double run state are
// MCS_STATE_INTEGERS and MCS_STATE_SUMS (analysis/storage/simulation_results.hpp).
// Design-point simulation: the integer and double run state.
inline constexpr int kDesignPointIntegers = 3;
inline constexpr int kDesignPointDoubles = 2;

// One part (the event, or the condition of a conditioned event) of a
// directional simulation: the observation of every simulation (total
// entries), the three sensitivity accumulators (mean, variance, covariance
// with the observations; n_s each) and the three accumulators of the
// derivatives with respect to the means of the V coordinates (n_v each when
// importance factors are simulated, else 1).
struct DirectionalPart {
  std::span<double> simulations;
  std::array<std::span<double>, 3> sensitivities;
  std::array<std::span<double>, 3> means;
};

// The stores of a distribution simulation: per output quantity the four power
// sums, shift and scale (n_o each); eight sensitivity-sum arrays of n_s x n_o;
// the simulated values (simulations x n_o); COUNT the simulations whose
// values are kept (read back on continuation; those of a conditioned event
// in which the condition occurred).
struct DistributionStores {
  int outputs = 0;
  int parameters = 0;
  int count = 0;
  std::array<std::span<double>, 4> powerSums;
  std::span<double> shift;
  std::span<double> scale;
  std::array<std::span<double>, 8> sensitivities;
  std::span<double> samples;
};

// The stores of a discrete-process simulation of p quantities at q time
// points (n = p x q): four power sums (n each), four sensitivity sums (m x n,
// m = max(1, n_s)), shift and scale (n each) and the time points (q).
struct DiscreteProcessStores {
  std::array<std::span<double>, 4> sums;
  std::array<std::span<double>, 4> sensitivities;
  std::span<double> shift;
  std::span<double> scale;
  std::span<double> times;
};

}  // namespace kestra
