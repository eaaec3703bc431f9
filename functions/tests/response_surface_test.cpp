// Response surfaces: a quadratic reproduced exactly from any approximation
// point, the analytic derivatives, the term layout, failures of the fit.
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/formulas/surface_fitting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "work_areas/work_areas.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

class ResponseSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formulatest::install();
    WkResetUse();
  }
  void TearDown() override {
    setSurfaceStore(nullptr);
    // The current surface holds positions in the work areas, so it is emptied together with them.
    // Positions kept past the reset would point into space handed out again.
    currentSurface() = {};
    WkResetUse();
  }
};

// f(x1, x2) = 3 + 2 x1 - x2 + 0.5 x1^2 + 1.5 x1 x2 + 2 x2^2 as formula record 960.
double quadratic(double x1, double x2) {
  return 3 + 2 * x1 - x2 + 0.5 * x1 * x1 + 1.5 * x1 * x2 + 2 * x2 * x2;
}

// Record 960 is the one quadraticFit names in funcno, so this must run before such a fit.
void installQuadratic() {
  int error = 0;
  SYMFCOMPILE("3 + 2*x1 - x2 + 0.5*x1**2 + 1.5*x1*x2 + 2*x2**2", {"x1", "x2"}, {},
              formulatest::formulaTable()[960], error);
  ASSERT_EQ(error, 0);
}

// Method codes above 3 name a quadratic group: 4 is the first entry of groups, which lists
// arguments 1 and 2, so the fit gets both squares and the cross term. argMap says which argument
// of the approximated function a surface argument stands for.
SURFACEFIT quadraticFit(double a, double b) {
  SURFACEFIT fit;
  fit.sublib = SUBL_FORMULA;
  fit.funcno = 960;
  fit.afnarg = 2;
  fit.argMap = {1, 2};
  fit.methods = {4, 4};
  fit.point = {a, b};
  fit.steps = {0.25, 0.5};
  fit.groups = {{1, 2}};
  return fit;
}

TEST_F(ResponseSurfaceTest, QuadraticReproducedFromAnyApproximationPoint) {
  installQuadratic();
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> u(-3, 3);
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{{0, 0}, {1.3, -0.7}, {-2.5, 4}}) {
    RESPONSESURFACE s;
    int status = 0;
    // The fit fills terms with triples of two argument numbers and a coefficient number, counted
    // from 1 with 0 for no argument. So 2, 0, 3 is the linear term of x2 with the third
    // coefficient, and 1, 2, 6 is the cross term.
    RSFFIT(quadraticFit(a, b), s, status);
    ASSERT_EQ(status, 0);
    // Constant, two linear, two square, one cross term.
    EXPECT_EQ(s.terms, (std::vector<int>{0, 0, 1, 1, 0, 2, 2, 0, 3, 1, 1, 4, 2, 2, 5, 1, 2, 6}));
    // The lambda copies s, so the store stays usable after s goes out of scope at the end of the
    // loop pass. Only the return value tells whether record r exists; out is filled either way.
    setSurfaceStore([s](int r, RESPONSESURFACE& out) {
      out = s;
      return r == 5;
    });
    for (int i = 0; i < 20; ++i) {
      const std::vector<double> x = {u(gen), u(gen)};
      const int coord[1] = {1};
      double v[1] = {0};
      int flag[1] = {0};
      FUNEVAL(SUBL_RESPONSE, 5, coord, x, "", v, flag);
      ASSERT_EQ(flag[0], 0);
      EXPECT_NEAR(v[0], quadratic(x[0], x[1]), 1e-10 * std::max(1.0, std::fabs(v[0])));
      double value = 0;
      std::vector<double> g(2), h(4);
      const std::vector<int> both = {1, 2};
      RSFEVAL(s, "DFUNC", x, both, {}, {}, value, g, {}, status);
      // Derivatives are taken by x itself, whatever the approximation point: at x = (1, 2) they
      // are 2 + 1 + 3 = 6 and -1 + 1.5 + 8 = 8.5.
      EXPECT_NEAR(g[0], 2 + x[0] + 1.5 * x[1], 1e-9);
      EXPECT_NEAR(g[1], -1 + 1.5 * x[0] + 4 * x[1], 1e-9);
      RSFEVAL(s, "D2FUNC", x, {}, both, both, value, {}, h, status);
      EXPECT_NEAR(h[0], 1, 1e-9);
      EXPECT_NEAR(h[1], 1.5, 1e-9);
      EXPECT_NEAR(h[2], 1.5, 1e-9);
      EXPECT_NEAR(h[3], 4, 1e-9);
    }
  }
}

TEST_F(ResponseSurfaceTest, SecondDerivativeLayoutAndOneWayArguments) {
  RESPONSESURFACE s;
  // One triple, coefficient 1 times x1 x2, so with x0 at the origin the surface is 3 x1 x2.
  s.terms = {1, 2, 1};
  s.coefs = {3.0};
  s.x0 = {0, 0};
  const std::vector<double> x = {1, 1};
  double value = 0;
  int status = 0;
  // Filled with 9 so that an element left unwritten shows. There is one element for each pairing
  // of 1 and 2 with 1: the derivative by x1 twice is 0, the one by x2 and x1 is 3.
  std::vector<double> h(2, 9);
  RSFEVAL(s, "D2FUNC", x, {}, std::vector<int>{1, 2}, std::vector<int>{1}, value, {}, h, status);
  EXPECT_EQ(h, (std::vector<double>{0, 3}));
  installQuadratic();
  SURFACEFIT fit = quadraticFit(1, 1);
  fit.methods = {1, 2};
  fit.groups.clear();
  RSFFIT(fit, s, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(s.nterm(), 3);
  EXPECT_NEAR(s.coefs[0], quadratic(1, 1), 1e-12);
  // Method 1 takes a forward difference, method 2 a central one over 2 * 0.5 = 1. The forward
  // quotient is (9.15625 - 8) / 0.25 = 4.625 against a true slope of 4.5; the central one gives
  // 4.5, which is exact for a quadratic.
  EXPECT_NEAR(s.coefs[1], (quadratic(1.25, 1) - quadratic(1, 1)) / 0.25, 1e-12);
  EXPECT_NEAR(s.coefs[2], (quadratic(1, 1.5) - quadratic(1, 0.5)) / 1.0, 1e-12);
}

TEST_F(ResponseSurfaceTest, FailedEvaluationsAndZeroIncrementsFailTheFit) {
  int error = 0;
  // Log fails left of 0: the displaced point x0 - h lies there.
  SYMFCOMPILE("Log(x1) + x2", {"x1", "x2"}, formulatest::functionNames(), formulatest::formulaTable()[961],
              error);
  ASSERT_EQ(error, 0);
  SURFACEFIT fit = quadraticFit(0.1, 1);
  fit.funcno = 961;
  RESPONSESURFACE s;
  int status = 0;
  {
    testsupport::MessageCapture m;
    RSFFIT(fit, s, status);
  }
  EXPECT_EQ(status, 1);
  fit = quadraticFit(1, 1);
  // The increment divides the differences, so 0 has to be refused with a message.
  fit.steps = {0.0, 0.5};
  {
    testsupport::MessageCapture m;
    RSFFIT(fit, s, status);
    EXPECT_EQ(status, 1);
    ASSERT_FALSE(m.lines().empty());
  }
  // A surface that cannot be read is a failure, not an evaluation.
  setSurfaceStore(nullptr);
  const int coord[1] = {1};
  double v[1] = {0};
  int flag[1] = {0};
  testsupport::MessageCapture m;
  FUNEVAL(SUBL_RESPONSE, 5, coord, std::vector<double>{1, 1}, "", v, flag);
  EXPECT_EQ(flag[0], 1);
}

TEST_F(ResponseSurfaceTest, LoadedSurfaceLivesInTheWorkAreasUntilReleased) {
  installQuadratic();
  RESPONSESURFACE s;
  int status = 0;
  RSFFIT(quadraticFit(1.3, -0.7), s, status);
  ASSERT_EQ(status, 0);
  setSurfaceStore([s](int r, RESPONSESURFACE& out) {
    out = s;
    return r == 5;
  });
  // Something already in the areas stays below the surface.
  int p = 0;
  // Ten integers and seven reals are taken first, so the integers of the surface begin at 11 and
  // its reals at 8.
  ASSERT_TRUE(IVEC(10, p, "TEST 1"));
  ASSERT_TRUE(RVEC(7, p, "TEST 2"));
  PDSTRF(5, status);
  ASSERT_EQ(status, 0);
  const CURRENTSURFACE c = currentSurface();
  EXPECT_EQ(c.nterm, 6);
  EXPECT_EQ(c.terms, 11);
  EXPECT_EQ(c.coefs, 8);
  EXPECT_EQ(c.narg, 2);
  int mark = 0;
  // GTFRIV and GTFRRV give the next free position. Six triples take 18 integers, so 29; six
  // coefficients and the two coordinates of the approximation point take 8 reals, so 16.
  EXPECT_EQ(GTFRIV(mark), 11 + 18);
  EXPECT_EQ(GTFRRV(mark), 8 + 6 + 2);
  // The loaded surface answers as the one it was loaded from.
  const std::vector<double> x = {0.4, 2.5};
  const std::vector<int> both = {1, 2};
  for (const char* option : {"FUNCVAL", "DFUNC", "D2FUNC"}) {
    SCOPED_TRACE(option);
    double v1 = -1;
    double v2 = -1;
    // Both sets start from the same filler, so an output that one overload writes and the other
    // leaves alone shows as a difference.
    std::vector<double> g1(2, 9), g2(2, 9), h1(4, 9), h2(4, 9);
    int s1 = 5;
    int s2 = 6;
    RSFEVAL(s, option, x, both, both, both, v1, g1, h1, s1);
    RSFEVAL(option, x, both, both, both, v2, g2, h2, s2);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(h1, h2);
  }
  // An evaluation through the evaluator loads a surface of its own and gives
  // the current one back.
  const int coord[1] = {1};
  double v[1] = {0};
  int flag[1] = {1};
  FUNEVAL(SUBL_RESPONSE, 5, coord, x, "", v, flag);
  EXPECT_EQ(flag[0], 0);
  EXPECT_NEAR(v[0], quadratic(x[0], x[1]), 1e-10);
  EXPECT_EQ(currentSurface().terms, c.terms);
  EXPECT_EQ(GTFRIV(mark), 11 + 18);
  STFRRF();
  EXPECT_EQ(currentSurface().nterm, 0);
  EXPECT_EQ(GTFRIV(mark), 11);
  EXPECT_EQ(GTFRRV(mark), 8);
  // With no surface loaded every value is 0.
  double v0 = 7;
  RSFEVAL("FUNCVAL", x, {}, {}, {}, v0, {}, {}, status);
  EXPECT_EQ(v0, 0);
}

TEST_F(ResponseSurfaceTest, LoadingASurfaceFailsWithoutRoomOrRecord) {
  const WorkAreasAtInitialCapacity bounded;
  installQuadratic();
  RESPONSESURFACE s;
  int status = 0;
  RSFFIT(quadraticFit(0, 0), s, status);
  ASSERT_EQ(status, 0);
  setSurfaceStore([s](int r, RESPONSESURFACE& out) {
    out = s;
    return r == 5;
  });
  struct Case {
    const char* what;
    int record;
    int intsTaken;
    int realsTaken;
    const char* line;
  };
  // The surface needs 18 integers and 8 reals. The first case leaves 17 integers and the second 7
  // reals, one short in both; the third has room but asks for record 6, which the store refuses.
  const std::vector<Case> cases = {
      {"no integer room", 5, IWORK_SIZE - 17, 3, "IVEC: Not enough space"},
      {"no real room", 5, 4, RWORK_SIZE - 7, "RVEC: Not enough space"},
      {"no record", 6, 4, 3, "Cannot load response surface function record 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WkResetUse();
    int p = 0;
    ASSERT_TRUE(IVEC(c.intsTaken, p, "TEST 1"));
    ASSERT_TRUE(RVEC(c.realsTaken, p, "TEST 2"));
    testsupport::MessageCapture m;
    PDSTRF(c.record, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(currentSurface().nterm, 0);
    int mark = 0;
    // A failed load leaves nothing taken: in the second case the integer table would fit, yet the
    // next free integer is still intsTaken + 1.
    EXPECT_EQ(GTFRIV(mark), c.intsTaken + 1);
    EXPECT_EQ(GTFRRV(mark), c.realsTaken + 1);
    std::string all;
    for (const std::string& l : m.lines()) all += l + "\n";
    EXPECT_NE(all.find(c.line), std::string::npos) << all;
    // The evaluator fails rather than evaluate a table that is not there.
    const int coord[1] = {1};
    double v[1] = {0};
    int flag[1] = {0};
    FUNEVAL(SUBL_RESPONSE, c.record, coord, std::vector<double>{1, 1}, "", v, flag);
    EXPECT_EQ(flag[0], 1);
  }
}

}  // namespace
}  // namespace kestra
