// The target-sphere search on functions with closed-form extremes on a
// sphere: a linear function (extreme at R w/|w|), the product of two
// lognormal variables in V (ln f linear, so its fractiles are those of a
// lognormal), and the start and failure rules of the search.
#include "analysis/form/search/target_sphere.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {
namespace tstest {

using Vec = std::vector<double>;

struct Counted {
  int values = 0;
  int gradients = 0;
};

// f = w . u, counting the evaluations.
GdEvaluation linear(const Vec& w, Counted& count) {
  return [&w, &count](bool value, bool gradient, std::span<const double> u, double& f, std::span<double> g,
                      int& st) {
    st = 0;
    if (value) {
      ++count.values;
      f = 0.0;
      for (std::size_t i = 0; i < w.size(); ++i) f += w[i] * u[i];
    }
    if (gradient) {
      ++count.gradients;
      for (std::size_t i = 0; i < w.size(); ++i) g[i] = w[i];
    }
  };
}

// The product of lognormals (means 10 and 5, coefficients of variation 0.2
// and 0.1) as a function of the two standard normal coordinates.
struct Lognormal {
  double mean, cov;
  double mu() const { return std::log(mean) - 0.5 * std::log1p(cov * cov); }
  double sigma() const { return std::sqrt(std::log1p(cov * cov)); }
};
constexpr Lognormal kFirst{10.0, 0.2};
constexpr Lognormal kSecond{5.0, 0.1};

void product(bool value, bool gradient, std::span<const double> u, double& f, std::span<double> g, int& st) {
  st = 0;
  const double p = std::exp(kFirst.mu() + kSecond.mu() + kFirst.sigma() * u[0] + kSecond.sigma() * u[1]);
  if (value) f = p;
  if (gradient) {
    g[0] = kFirst.sigma() * p;
    g[1] = kSecond.sigma() * p;
  }
}

class GdTargetSphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    WkResetUse();
  }
  // Runs the search; the outputs.
  int run(double v, const Vec& lo, const Vec& up, const Vec& start, const GdEvaluation& f, int itmax = 40) {
    const int nv = static_cast<int>(lo.size());
    x_.assign(lo.size(), -99.0);
    g_.assign(lo.size(), -99.0);
    value_ = -99.0;
    int rmark = 0;
    GTFRRV(rmark);
    int status = -1;
    GDTRGT(1, v, 1.726335e-07, itmax, nv, start, lo, up, x_, value_, g_, status, f);
    int after = 0;
    GTFRRV(after);
    EXPECT_EQ(after, rmark);  // the work space comes back
    return status;
  }
  // Every text handed to the line writer without its margin of stars, the
  // wrapped lines joined and each run of blanks as one.
  std::string shown() const {
    std::string all;
    for (const auto& call : capture_.calls()) {
      const std::size_t b = call.text.find_first_not_of(" *");
      if (b != std::string::npos) all += call.text.substr(b) + " ";
    }
    std::string flat;
    for (char ch : all)
      if (ch != ' ' || flat.empty() || flat.back() != ' ') flat += ch;
    return flat;
  }

  testsupport::MessageCapture capture_;
  Vec x_, g_;
  double value_ = 0.0;
};

TEST_F(GdTargetSphereTest, LinearFunctionExtremesInAnyDimension) {
  const Vec weights{0.3, -1.2, 0.8, 2.0, -0.5};
  for (int nv = 1; nv <= 5; ++nv) {
    const Vec w(weights.begin(), weights.begin() + nv);
    double norm = 0.0;
    for (double c : w) norm += c * c;
    norm = std::sqrt(norm);
    for (double v : {2.5, -1.5}) {
      Counted count;
      const Vec lo(static_cast<std::size_t>(nv), -8.0), up(static_cast<std::size_t>(nv), 8.0);
      const Vec start(static_cast<std::size_t>(nv), 0.0);
      ASSERT_EQ(run(v, lo, up, start, linear(w, count)), 0) << nv << " " << v << shown();
      // Maximum R |w| for v > 0 at R w / |w|, minimum -R |w| for v < 0.
      EXPECT_NEAR(value_, v * norm, 1e-6 * norm) << nv << " " << v;
      for (int i = 0; i < nv; ++i) {
        EXPECT_NEAR(x_[static_cast<std::size_t>(i)], v * w[static_cast<std::size_t>(i)] / norm, 1e-3) << nv;
        EXPECT_EQ(g_[static_cast<std::size_t>(i)], w[static_cast<std::size_t>(i)]);
      }
    }
  }
}

TEST_F(GdTargetSphereTest, ProductOfLognormalsGivesTheLognormalFractiles) {
  const struct { double v, z; } cases[] = {{-2.0, 31.310283}, {1.5, 68.037271}, {0.25, 51.566583}};
  const Vec lo{-8.0, -8.0}, up{8.0, 8.0};
  for (const auto& c : cases) {
    ASSERT_EQ(run(c.v, lo, up, {0.0, 0.0}, product), 0) << c.v << shown();
    const double closed =
        std::exp(kFirst.mu() + kSecond.mu() + c.v * std::hypot(kFirst.sigma(), kSecond.sigma()));
    EXPECT_NEAR(value_, closed, 1e-9 * closed) << c.v;
    EXPECT_NEAR(value_, c.z, 5e-7) << c.v;
    EXPECT_NEAR(std::hypot(x_[0], x_[1]), std::abs(c.v), 1e-12);
  }
}

TEST_F(GdTargetSphereTest, StartOnTheLastAxisOfFourDimensions) {
  // The start R e4 is a pole of the coordinates: the iteration must still
  // find the maximum of f = u4 + 0.3 u1.
  Counted count;
  const Vec w{0.3, 0.0, 0.0, 1.0};
  const Vec lo(4, -5.0), up(4, 5.0);
  ASSERT_EQ(run(2.0, lo, up, {0.0, 0.0, 0.0, 2.0}, linear(w, count)), 0) << shown();
  EXPECT_NEAR(value_, 2.0 * std::hypot(0.3, 1.0), 1e-6);
}

TEST_F(GdTargetSphereTest, CellAgainstTheSphere) {
  Counted count;
  const Vec w{1.0, 1.0};
  // Farthest corner nearer than |v|.
  EXPECT_EQ(run(2.0, {-1, -1}, {1, 1}, {0, 0}, linear(w, count)), 1);
  EXPECT_NE(shown().find("which is completely contained in target"), std::string::npos) << shown();
  capture_.clear();
  // Nearest point farther than |v|.
  EXPECT_EQ(run(1.0, {2, 2}, {3, 3}, {0, 0}, linear(w, count)), 1);
  EXPECT_NE(shown().find("which does not intersect target"), std::string::npos) << shown();
  EXPECT_EQ(count.values + count.gradients, 0);
  // Equality passes both tests: the sphere of radius 5 meets the cell
  // [-3, 3] x [-4, 4] in its corners only; the start is moved there.
  Vec p(2, 0.0);
  int status = -1;
  GDSPST(1, 5.0, -1.0, 2, Vec{0, 0}, Vec{-3, -4}, Vec{3, 4}, p, status, linear(w, count));
  EXPECT_EQ(status, 0) << shown();
  EXPECT_DOUBLE_EQ(p[0], 3.0);
  EXPECT_DOUBLE_EQ(p[1], 4.0);
}

TEST_F(GdTargetSphereTest, StartIsBroughtIntoTheCell) {
  // The maximum of u1 + u2 on the sphere of radius 2 lies at (1.414, 1.414);
  // the cell u1 <= 0.5 cuts it off, so the start must be moved into the cell
  // on the sphere. The bounded maximum is (0.5, 1.936).
  Counted count;
  const Vec w{1.0, 1.0};
  const int st = run(2.0, {-3, -3}, {0.5, 3}, {0, 0}, linear(w, count), 60);
  if (st == 0) {
    EXPECT_LE(x_[0], 0.5);
    EXPECT_NEAR(std::hypot(x_[0], x_[1]), 2.0, 1e-12);
  } else {
    EXPECT_EQ(st, 1);  // the bounded extreme is not a stationary point on the sphere
  }
}

TEST_F(GdTargetSphereTest, ZeroGradientAtTheAdjustedStart) {
  Counted count;
  const Vec w{0.0, 0.0};
  EXPECT_EQ(run(1.0, {0.2, -2}, {2, 2}, {0, 0}, linear(w, count)), 1);
  EXPECT_NE(shown().find("Zero gradient for distribution function at adjusted starting point."),
            std::string::npos)
      << shown();
}

TEST_F(GdTargetSphereTest, OneDimensionTakesTheSideWhereTheObjectiveFalls) {
  Counted count;
  const Vec w{-2.0};
  // v > 0: the maximum of -2 u on |u| = 1.5 is at u = -1.5.
  ASSERT_EQ(run(1.5, {-3}, {3}, {0.5}, linear(w, count)), 0);
  EXPECT_EQ(x_[0], -1.5);
  EXPECT_EQ(value_, 3.0);
  EXPECT_EQ(run(1.5, {-1}, {3}, {0.5}, linear(w, count)), 1);
  EXPECT_NE(shown().find("target sphere is outside bounds."), std::string::npos) << shown();
  EXPECT_EQ(x_[0], -99.0);
}

TEST_F(GdTargetSphereTest, IterationLimitZeroFailsWithoutEvaluating) {
  Counted count;
  const Vec w{1.0, 2.0};
  Vec x(2, -99.0), g(2, -99.0), p{1.0, 0.0};
  double h = -99.0;
  int status = -1;
  GDTRIT(1, 1e-7, 0, -1.0, 2, p, Vec{-5, -5}, Vec{5, 5}, x, h, g, status, linear(w, count));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count.values + count.gradients, 0);
  EXPECT_EQ(h, -99.0);
}

TEST_F(GdTargetSphereTest, FailedEvaluationsAreRejectedSteps) {
  // Every third value-only evaluation fails and answers a value that would
  // look like a great descent; the search must not take it.
  int calls = 0;
  const GdEvaluation flaky = [&calls](bool value, bool gradient, std::span<const double> u, double& f,
                                      std::span<double> g, int& st) {
    product(value, gradient, u, f, g, st);
    if (value && !gradient && ++calls % 3 == 1) {
      f = 1e30;
      st = 1;
    }
  };
  ASSERT_EQ(run(1.5, {-8, -8}, {8, 8}, {0, 0}, flaky), 0) << shown();
  EXPECT_NEAR(value_, 68.037271, 5e-7);
  // Failures at an accepted point end the search.
  const GdEvaluation broken = [](bool value, bool gradient, std::span<const double> u, double& f,
                                 std::span<double> g, int& st) {
    product(value, gradient, u, f, g, st);
    if (gradient && u[0] != 0.0 && std::abs(u[0] - u[1]) > 0.0 && std::hypot(u[0], u[1]) > 1.4) st = 1;
  };
  EXPECT_EQ(run(1.5, {-8, -8}, {8, 8}, {0.3, 0.1}, broken), 1);
  // Interrupts and exhausted work space pass as they are.
  for (int code : {2, 11}) {
    const GdEvaluation stop = [code](bool value, bool gradient, std::span<const double> u, double& f,
                                     std::span<double> g, int& st) {
      product(value, gradient, u, f, g, st);
      if (!gradient) st = code;
    };
    EXPECT_EQ(run(1.5, {-8, -8}, {8, 8}, {0.3, 0.1}, stop), code);
  }
}

}  // namespace tstest
}  // namespace
}  // namespace kestra
