// The quasi-Newton matrix of the printing SQP optimiser for many variables,
// kept as its updates rather than as an N × N matrix or factor.
//
// The damped BFGS updates of the optimiser start from the identity and add
// two rank-one terms each: B_{k+1} = B_k + w_k w_k' - z_k z_k' with
// w_k = η_k / sqrt(s_k'η_k) and z_k = B_k s_k / sqrt(s_k'B_k s_k), s_k the
// step and η_k the damped change of the Lagrangian's gradient. Keeping s_k,
// w_k, z_k and sqrt(s_k'η_k) gives B·x exactly from the sum, and B⁻¹·x exactly
// from the same pairs (s_k, η_k) by the two-loop recursion of the inverse
// update, in O(k·N) each: the matrix is the dense optimiser's, up to
// rounding, while its memory grows with N times the number of updates.
// When the store is full the matrix restarts from the identity with the
// newest update alone.
//
// The store is one array of doubles: word 0 the number of updates held,
// word 1 the factor ρ of the extra variable δ of the subproblem (the
// diagonal element of the dense optimiser's factor), word 2 the capacity,
// then per update s (N), w (N), z (N) and sqrt(s'η).
#pragma once

#include <span>

namespace kestra {

// Updates kept above the threshold.
inline constexpr int SQP_LIMITED_UPDATES = 64;
// Variables above which the single-constraint searches keep the matrix as
// its updates: at this size the dense matrix and the subproblem's factor
// take 2·8·N² bytes, 4 MB.
inline constexpr int SQP_LIMITED_FROM = 500;

// The capacity of a search of N variables: 0 (the dense matrix) up to
// SQP_LIMITED_FROM variables, else SQP_LIMITED_UPDATES.
inline int sqpLimitedUpdates(int n) { return n > SQP_LIMITED_FROM ? SQP_LIMITED_UPDATES : 0; }

// Words of the store of N variables and CAPACITY updates.
inline long long sqpLimitedLength(int n, int capacity) {
  return 3 + static_cast<long long>(capacity) * (3LL * n + 1);
}

class LimitedBfgs {
 public:
  LimitedBfgs(std::span<double> store, int n) : store_(store), n_(n) {}

  // The identity, with room for CAPACITY updates.
  void reset(int capacity);
  int count() const;
  double& rho() const { return store_[1]; }

  // out = B·x and out = B⁻¹·x (x and out of N elements, distinct).
  void timesB(std::span<const double> x, std::span<double> out) const;
  void timesInverse(std::span<const double> x, std::span<double> out) const;

  // Adds the update of step S: W = η/sqrt(s'η), Z = B·s/sqrt(s'Bs) and
  // ROOT = sqrt(s'η), as the dense update takes them.
  void add(std::span<const double> s, std::span<const double> w, std::span<const double> z, double root);

 private:
  std::span<double> s(int k) const;
  std::span<double> w(int k) const;
  std::span<double> z(int k) const;
  double& root(int k) const;

  std::span<double> store_;
  int n_;
};

}  // namespace kestra
