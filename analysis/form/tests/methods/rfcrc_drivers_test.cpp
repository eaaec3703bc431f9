// The single event's RFCRC driver on R - S of two normals
// (global_event_model.hpp), whose design point is known in closed form:
// g(u) = 100 + 20 u_R - 30 u_S - t, beta = (100 - t)/sqrt(1300).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "analysis/form/tests/global_event_model.hpp"

namespace kestra {
namespace {
namespace rfcrcdriver {

class RfcrcDriverTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    STIOPT("GBRFMT", 2);
    STDOPT("GBRFEP", 0.00172633);
    STIOPT("GBRFMI", 40);
    STDOPT("GBRFCT", 4.0);
    STIOPT("GBGRAD", 1);
    STIOPT("GBDBGP", 0);
  }

  struct Result {
    std::vector<double> u;
    double distance = 0.0;
    double value = 0.0;
    std::vector<double> gradient;
    double multiplier = -1.0;
    int status = -1;
  };
  static Result search(std::vector<double> start) {
    const int n = nu();
    Result r;
    r.u.assign(static_cast<std::size_t>(n), 0.0);
    r.gradient.assign(static_cast<std::size_t>(n), 0.0);
    const std::vector<double> box(static_cast<std::size_t>(n), 0.0);
    GBCRCO(n, start, box, box, r.u, r.distance, r.value, r.gradient, r.multiplier, r.status);
    return r;
  }
};

}  // namespace rfcrcdriver

using RfcrcDriver = rfcrcdriver::RfcrcDriverTest;

TEST_F(RfcrcDriver, DesignPointOfRMinusSWithScaleAndSign) {
  const double root1300 = std::sqrt(1300.0);
  struct Case {
    double threshold;
    int gradientOption;
    double scale;
    double sign;
  };
  for (const Case& c : {Case{0.0, 1, 100.0, 1.0}, Case{0.0, 2, 100.0, 1.0}, Case{0.0, 3, 100.0, 1.0},
                        Case{120.0, 1, 20.0, -1.0}}) {
    SCOPED_TRACE(c.threshold + c.gradientOption);
    setThreshold(c.threshold);
    STIOPT("GBGRAD", c.gradientOption);
    Gbcomn().scale = 0.0;
    Gbcomn().sign = 0.0;
    int rmark = 0;
    int imark = 0;
    GTFRRV(rmark);
    GTFRIV(imark);
    const Result r = search(std::vector<double>(static_cast<std::size_t>(nu()), 0.0));
    ASSERT_EQ(r.status, 0) << flatMessages();
    const double g0 = 100.0 - c.threshold;
    EXPECT_NEAR(r.distance, std::fabs(g0) / root1300, 1e-9);
    EXPECT_NEAR(r.u[static_cast<std::size_t>(rIndex())], -g0 * 20.0 / 1300.0, 1e-8);
    EXPECT_NEAR(r.u[static_cast<std::size_t>(sIndex())], g0 * 30.0 / 1300.0, 1e-8);
    EXPECT_NEAR(r.value, 0.0, 1e-8);
    // The scaled gradient, as every method returns it.
    EXPECT_NEAR(r.gradient[static_cast<std::size_t>(rIndex())], 20.0 / c.scale, 1e-5);
    EXPECT_NEAR(r.gradient[static_cast<std::size_t>(sIndex())], -30.0 / c.scale, 1e-5);
    EXPECT_EQ(r.multiplier, 0.0);
    EXPECT_DOUBLE_EQ(Gbcomn().scale, c.scale);
    EXPECT_EQ(Gbcomn().sign, c.sign);
    int after = 0;
    EXPECT_EQ(GTFRRV(after), rmark);
    EXPECT_EQ(GTFRIV(after), imark);
  }
}

TEST_F(RfcrcDriver, IterationLimitAndPrintedLines) {
  STIOPT("GBRFMI", 1);
  EXPECT_EQ(search(point(0.0, 0.0)).status, 1);
  EXPECT_TRUE(history().empty());
  STIOPT("GBRFMI", 40);
  STIOPT("GBDBGP", 3);
  const Result r = search(point(0.0, 0.0));
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> lines = history();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " ITER     BETA        DELU       FUNV     NFUN NGRAD STP");
  EXPECT_EQ(lines[1].substr(0, 16), "   1      0.0000");
  EXPECT_EQ(lines[2].substr(0, 16), "   2      2.7735");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 14), "   2     2   R");
}

namespace rfcrcgenerated {

// The product of two lognormals (generated_model_support.hpp): h(u) =
// exp(m + s1 u1 + s2 u2), so the points where h equals z lie on a line and the
// nearest one is at distance |ln z - m| / |s|.
class RfcrcGeneratedTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    buildProduct();
    ASSERT_EQ(GTCXNV(4, 1), 2);
    Gdsrch() = GDSRCH{};
    Gdsrch().number = 1;
    Gdsrch().kind = 2;
    ASSERT_TRUE(RVEC(2, Gdsrch().scratch, "TEST GD 1"));
    STIOPT("GDRFMT", 2);
    STDOPT("GDRFEP", 1.72633e-07);
    STIOPT("GDRFMI", 40);
    STDOPT("GDRFCT", 4.0);
    STIOPT("GDGRAD", 1);
    STIOPT("GDDBGP", 0);
  }
};

}  // namespace rfcrcgenerated

using RfcrcGenerated = rfcrcgenerated::RfcrcGeneratedTest;

TEST_F(RfcrcGenerated, SearchesTheGivenValueAndScalesLikeTheCallback) {
  const double m = gdmodel::kX1.mu() + gdmodel::kX2.mu();
  const double s1 = gdmodel::kX1.sigma();
  const double s2 = gdmodel::kX2.sigma();
  const double norm = std::hypot(s1, s2);
  const std::size_t i1 = static_cast<std::size_t>(GTVVIX(gdVariable("X1"), 1) - 1);
  const std::size_t i2 = static_cast<std::size_t>(GTVVIX(gdVariable("X2"), 1) - 1);
  for (const double z : {40.0, 68.037271, 31.310283}) {
    SCOPED_TRACE(z);
    Gdsrch().value = z;
    Gdsrch().scale = 0.0;
    std::vector<double> u(2, 0.0);
    std::vector<double> gradient(2, 0.0);
    const std::vector<double> start(2, 0.0);
    double distance = 0.0;
    double value = 1.0;
    double multiplier = 1.0;
    int status = -1;
    GDCRCO(1, 2, start, start, start, u, distance, value, gradient, multiplier, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double t = (std::log(z) - m) / norm;  // signed distance along s
    // To the step-length tolerance 1.7e-7 of the kind.
    EXPECT_NEAR(distance, std::fabs(t), 1e-6);
    EXPECT_NEAR(u[i1], t * s1 / norm, 1e-6);
    EXPECT_NEAR(u[i2], t * s2 / norm, 1e-6);
    // Scaled by the square root of the first gradient's norm, h(0)·|s| (the
    // model's lognormals agree with the closed form to about 1e-9).
    const double scale = std::sqrt(std::exp(m) * norm);
    EXPECT_NEAR(Gdsrch().scale, scale, 1e-8 * scale);
    EXPECT_NEAR(value, 0.0, 1e-6);
    EXPECT_NEAR(gradient[i1], z * s1 / scale, 1e-6 * z);
    EXPECT_NEAR(gradient[i2], z * s2 / scale, 1e-6 * z);
    EXPECT_EQ(multiplier, 0.0);
  }
}

}  // namespace
}  // namespace kestra
