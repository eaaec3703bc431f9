// Seeded samples that the reference generators (tools/samples.py) draw
// alike, so that large data sets need not be written out: a splitmix64
// stream of uniforms, each law's values from it by the C library's
// logarithm, power and cosine, and counts of 1 to 3 per value; sorted by
// value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <vector>

namespace kestra::fittest {

enum class SampleLaw { Weibull = 1, Lognormal = 2, Gamma = 3, ChiSquare = 4, Gumbel = 5, Normal = 6 };

struct Sample {
  std::vector<double> x, w;
};

class SampleStream {
 public:
  explicit SampleStream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // In (0, 1), never an end.
  double uniform() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }

 private:
  std::uint64_t state_;
};

// Weibull (Alpha, Beta, Low); Lognormal (Sigma, Mu, Low); Gamma (integer K,
// scale, Low); Chi-square (even DoF, Low, unused); Gumbel (location, scale,
// unused); Normal (mean, standard deviation, unused).
inline Sample drawSample(SampleLaw law, std::uint64_t seed, int n, double p1, double p2, double p3) {
  SampleStream s(seed);
  Sample out;
  for (int i = 0; i < n; ++i) {
    double v = 0.0;
    if (law == SampleLaw::Weibull) {
      v = p3 + p1 * std::pow(-std::log1p(-s.uniform()), 1.0 / p2);
    } else if (law == SampleLaw::Gumbel) {
      v = p1 - p2 * std::log(-std::log(s.uniform()));
    } else if (law == SampleLaw::Lognormal || law == SampleLaw::Normal) {
      const double u1 = s.uniform(), u2 = s.uniform();
      const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
      v = law == SampleLaw::Lognormal ? p3 + std::exp(p2 + p1 * z) : p1 + p2 * z;
    } else {
      const int k = law == SampleLaw::Gamma ? static_cast<int>(p1) : static_cast<int>(p1) / 2;
      const double scale = law == SampleLaw::Gamma ? p2 : 2.0;
      const double low = law == SampleLaw::Gamma ? p3 : p2;
      double sum = 0.0;
      for (int j = 0; j < k; ++j) sum += -std::log(s.uniform());
      v = low + scale * sum;
    }
    out.x.push_back(v);
    out.w.push_back(static_cast<double>(1 + s.next() % 3));
  }
  std::vector<std::size_t> order(out.x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return out.x[a] < out.x[b]; });
  Sample sorted;
  for (const std::size_t i : order) {
    sorted.x.push_back(out.x[i]);
    sorted.w.push_back(out.w[i]);
  }
  return sorted;
}

}  // namespace kestra::fittest
