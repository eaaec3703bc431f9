// The quasi-Newton matrix of many variables as its updates.
#include "optimisers/sqp_limited_memory.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace kestra {

namespace {

std::size_t ix(long long k) { return static_cast<std::size_t>(k); }

double dot(std::span<const double> a, std::span<const double> b) {
  // Four partial sums: the products are independent, so the additions need
  // not wait on one another.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  // The length comes from a alone, so b must be at least as long. With 10 elements the loop takes
  // 0 to 7 in two blocks, and elements 8 and 9 go into s0.
  std::size_t n = a.size(), i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

void addScaled(std::span<double> y, double a, std::span<const double> x) {
  for (std::size_t i = 0; i < y.size(); ++i) y[i] += a * x[i];
}

}  // namespace

void LimitedBfgs::reset(int capacity) {
  // Clearing the count is enough to make B the identity: old updates stay in the store but no loop
  // reaches them. Word 1 is left as it was.
  store_[0] = 0.0;
  store_[2] = capacity;
}

int LimitedBfgs::count() const { return static_cast<int>(store_[0]); }

// An update takes 3N + 1 words after the three header words. For N = 2, update 1 has s at words
// 10-11, w at 12-13, z at 14-15 and its root at 16.
std::span<double> LimitedBfgs::s(int k) const {
  return store_.subspan(ix(3 + static_cast<long long>(k) * (3LL * n_ + 1)), ix(n_));
}
std::span<double> LimitedBfgs::w(int k) const {
  return store_.subspan(ix(3 + static_cast<long long>(k) * (3LL * n_ + 1) + n_), ix(n_));
}
std::span<double> LimitedBfgs::z(int k) const {
  return store_.subspan(ix(3 + static_cast<long long>(k) * (3LL * n_ + 1) + 2LL * n_), ix(n_));
}
double& LimitedBfgs::root(int k) const {
  return store_[ix(3 + static_cast<long long>(k + 1) * (3LL * n_ + 1) - 1)];
}

void LimitedBfgs::timesB(std::span<const double> x, std::span<double> out) const {
  for (std::size_t i = 0; i < ix(n_); ++i) out[i] = x[i];
  for (int k = 0; k < count(); ++k) {
    // Both products use x, not the partly built out, which is why the two spans must not overlap.
    addScaled(out, dot(w(k), x), w(k));
    addScaled(out, -dot(z(k), x), z(k));
  }
}

void LimitedBfgs::timesInverse(std::span<const double> x, std::span<double> out) const {
  // The two-loop recursion with η_k = root_k·w_k and s_k'η_k = root_k².
  const int m = count();
  std::vector<double> alpha(ix(m));
  for (std::size_t i = 0; i < ix(n_); ++i) out[i] = x[i];
  // Newest to oldest here, then oldest to newest below; the second loop needs the alpha of every
  // update.
  for (int k = m - 1; k >= 0; --k) {
    const double r = root(k);
    alpha[ix(k)] = dot(s(k), out) / (r * r);
    addScaled(out, -alpha[ix(k)] * r, w(k));
  }
  for (int k = 0; k < m; ++k) {
    // η'out / s'η = r·w'out / r², which leaves a single division by the root.
    const double beta = dot(w(k), out) / root(k);
    addScaled(out, alpha[ix(k)] - beta, s(k));
  }
}

void LimitedBfgs::add(std::span<const double> sv, std::span<const double> wv, std::span<const double> zv,
                      double r) {
  int k = count();
  const bool restart = k >= static_cast<int>(store_[2]);
  if (restart) k = 0;
  for (std::size_t i = 0; i < ix(n_); ++i) {
    s(k)[i] = sv[i];
    w(k)[i] = wv[i];
  }
  if (restart) {
    // B·s of the identity.
    const double norm = std::sqrt(dot(sv, sv));
    // The caller's zv belongs to the matrix being dropped, so it is ignored. With B the identity,
    // s = (3, 4) gives z = (0.6, 0.8).
    for (std::size_t i = 0; i < ix(n_); ++i) z(k)[i] = sv[i] / norm;
  } else {
    for (std::size_t i = 0; i < ix(n_); ++i) z(k)[i] = zv[i];
  }
  root(k) = r;
  // After a restart this sets the count to 1, which discards the updates in the later slots.
  store_[0] = k + 1;
}

}  // namespace kestra
