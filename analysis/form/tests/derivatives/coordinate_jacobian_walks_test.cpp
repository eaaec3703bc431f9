// Tests of the walks of dZ/dV_k along a context's dependants: closed forms, central differences of
// the point, the levels of generated and system contexts, and the work space given back.
#include "analysis/form/derivatives/coordinate_jacobian_walks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/tests/derivatives/derivative_walks_model.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace {
namespace cjwtest {

constexpr double kJacExact = 1e-9;

class JacobianWalksTest : public derivwalks::DerivativeWalksModel {
 protected:
  enum class Walk { Single, Generated, System };
  std::vector<double> column(Walk w, const std::string& name, int& status, int c = 1) {
    std::vector<double> dz(contextZ().size(), -7.0);
    const int kv = GTVVIX(var(name), c);
    if (w == Walk::Single) {
      GBDZVA(dependants(name), kv, contextV(), contextZ(), dz, status);
    } else if (w == Walk::Generated) {
      GDDZVA(1, dependants(name), kv, contextV(), contextZ(), dz, status);
    } else {
      SYDZVA(1, dependants(name), kv, contextV(), contextZ(), dz, status);
    }
    return dz;
  }
  // One cut set with one linearisation point, and the derivative store.
  static void oneCutSetStore() {
    ANPTRB& pb = Anptrb();
    int p = 0;
    ASSERT_TRUE(IVEC(1, p, "TEST CJW 1"));
    IW(p) = 1;
    pb.CUT.MALL = 1;
    pb.CUT.IDMKMD = 1;
    pb.CUT.PKMDST = p;
    pb.CUTNO = 1;
    int status = -1;
    ZPFDST("ALL", status);
    ASSERT_EQ(status, 0);
  }
};

TEST_F(JacobianWalksTest, JacobianWalksClosedFormsAlongTheDependants) {
  // dX/dV_X = 0.5; Y = 2X; W = X + 0.3 V_W; F = Y + L + W + M.
  int status = -1;
  const std::vector<double> dz = column(Walk::Single, "X", status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(at(dz, "X"), 0.5, kJacExact);
  EXPECT_NEAR(at(dz, "Y"), 1.0, 1e-6);
  EXPECT_NEAR(at(dz, "W"), 0.5, kJacExact);
  EXPECT_NEAR(at(dz, "F"), 1.5, 1e-6);
  EXPECT_EQ(at(dz, "L"), 0.0);
  // A lognormal: dZ/dV = zeta Z.
  const std::vector<double> dl = column(Walk::Single, "L", status);
  ASSERT_EQ(status, 0);
  const double zeta = std::sqrt(std::log1p(0.04));
  EXPECT_NEAR(at(dl, "L"), zeta * derivwalks::lognormalAt(10, 2, -0.4), kJacExact);
  EXPECT_NEAR(at(dl, "F"), at(dl, "L"), 1e-6);
  EXPECT_EQ(at(dl, "X"), 0.0);
}

TEST_F(JacobianWalksTest, JacobianWalksAgainstCentralDifferencesOfThePoint) {
  const double h = 1e-5;
  for (const char* name : {"X", "L", "M", "W"}) {
    int status = -1;
    const std::vector<double> dz = column(Walk::Single, name, status);
    ASSERT_EQ(status, 0);
    for (const char* of : {"F", "W", "Y"}) {
      const double central = (zWithV(name, h, of) - zWithV(name, -h, of)) / (2 * h);
      EXPECT_NEAR(at(dz, of), central, 1e-5) << name << " " << of;
    }
  }
}

TEST_F(JacobianWalksTest, JacobianWalksGeneratedAndSystemFollowOnlyTheirLevel) {
  int status = -1;
  const std::vector<double> gd = column(Walk::Generated, "X", status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(gd, "X"), 0.5, kJacExact);
  for (const char* name : {"Y", "W", "F"}) EXPECT_EQ(at(gd, name), 0.0) << name;
  const std::vector<double> sy = column(Walk::System, "X", status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(sy, "F"), 1.5, 1e-6);
}

TEST_F(JacobianWalksTest, JacobianWalksSystemStoreIsReusedWithinAPoint) {
  oneCutSetStore();
  int status = -1;
  std::vector<double> dz = column(Walk::System, "X", status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "Y"), 1.0, 1e-6);
  // The column of X by its own V and the block of Y by its input are stored:
  // a marker put in Y's block comes back on the second walk.
  const int y = var("Y");
  std::vector<double> values(1, 0.0);
  std::vector<int> flags(1, 0);
  ZPINGT(var("X"), 1, 1, 0, 1, 1, values, flags, {}, {});
  EXPECT_EQ(flags[0], 1);
  EXPECT_NEAR(values[0], 0.5, kJacExact);
  const int sel[1] = {1};
  const int qlist[1] = {1};
  const double marker[1] = {4.0};
  ZPINST(y, 1, sel, false, 0, qlist, {}, marker, 1, 1);
  dz = column(Walk::System, "X", status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "Y"), 2.0, kJacExact);
  // The generated-distribution walk computes afresh.
  dz = column(Walk::Generated, "W", status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "W"), 0.3, kJacExact);
}

TEST_F(JacobianWalksTest, JacobianWalksIntoAKeptZeroColumnGiveTheSameColumns) {
  // One vector for every column, as a gradient walks them: each column equals
  // the one walked into a fresh vector, and clearing it leaves only zeros.
  std::vector<double> dz(contextZ().size(), 0.0);
  for (const char* name : {"X", "W", "L", "M", "X"}) {
    int status = -1;
    const std::vector<double> expected = column(Walk::System, name, status);
    ASSERT_EQ(status, 0) << name;
    SYDZVA(1, dependants(name), GTVVIX(var(name), 1), contextV(), contextZ(), dz, status, ZeroedColumn{});
    ASSERT_EQ(status, 0) << name;
    EXPECT_EQ(dz, expected) << name;
    clearWalkedColumn(dependants(name), dz);
    EXPECT_EQ(dz, std::vector<double>(dz.size(), 0.0)) << name;
  }
}

TEST_F(JacobianWalksTest, JacobianWalksZeroDerivativeStopsTheChain) {
  // W's mean is X: with a flat X (its V column zeroed in the store) nothing
  // reaches Y, W or F; the flag of X's own coordinate is still set.
  oneCutSetStore();
  const int sel[1] = {1};
  const double zero[1] = {0.0};
  ZPINST(var("X"), 1, sel, true, 1, {}, zero, {}, 1, 1);
  int status = -1;
  const std::vector<double> dz = column(Walk::System, "X", status);
  ASSERT_EQ(status, 0);
  for (const char* name : {"X", "Y", "W", "F"}) EXPECT_EQ(at(dz, name), 0.0) << name;
}

TEST_F(JacobianWalksTest, JacobianWalksIllegalKindGivesAZeroColumnAndGoesOn) {
  const int l = var("L");
  struct Case {
    int kind;
    Walk walk;
    const char* message;
  };
  const Case cases[] = {
      {VARKIND::STD_NORMAL, Walk::Generated, "GDDZVO called with illegal variable type: 15"},
      {VARKIND::STD_NORMAL, Walk::System, "SYDZVO called with illegal variable type: 15"},
      {VARKIND::GENERATED, Walk::Generated, "GDDZVO called with illegal variable type: 3"},
      {VARKIND::FUNCTION, Walk::Single, "GBDZVO called with illegal variable type: 4"}};
  for (const Case& c : cases) {
    VDW(l, VARDSC::KIND) = c.kind;
    int status = -1;
    const std::vector<double> dz = column(c.walk, "L", status);
    EXPECT_EQ(status, 0) << c.message;
    EXPECT_EQ(at(dz, "L"), 0.0) << c.message;
    EXPECT_EQ(at(dz, "F"), 0.0) << c.message;
    EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
  }
  VDW(l, VARDSC::KIND) = VARKIND::DISTRIBUTION;
}

TEST_F(JacobianWalksTest, JacobianWalksNoWorkSpaceLeftBehind) {
  int im = 0, rm = 0;
  GTFRIV(im);
  GTFRRV(rm);
  for (Walk w : {Walk::Single, Walk::Generated, Walk::System}) {
    int status = -1;
    column(w, "X", status);
    ASSERT_EQ(status, 0);
    int im2 = 0, rm2 = 0;
    EXPECT_EQ(GTFRIV(im2), im);
    EXPECT_EQ(GTFRRV(rm2), rm);
  }
}

}  // namespace cjwtest
}  // namespace
}  // namespace kestra

namespace kestra {
namespace {
namespace cjwgdtest {

// The product P = X1 X2 inside generated distribution 1: dP/dV1 = X2 zeta1
// X1, with every column computed afresh.
class GeneratedJacobianWalksTest : public gdmodel::GeneratedModelTest {};

TEST_F(GeneratedJacobianWalksTest, GeneratedJacobianWalksThroughTheProduct) {
  buildProduct();
  gdVOf("X1") = 0.4;
  gdVOf("X2") = 1.1;
  const std::vector<int> seq = gdSequence();
  const int flags[1] = {1};
  int status = -1;
  GVAVZS(1, 1, static_cast<int>(seq.size()), seq, flags, gdV(), gdZ(), status);
  ASSERT_EQ(status, 0) << flatMessages();
  const int x1 = gdVariable("X1");
  const std::span<int> deps = IWS(GTVSCP(x1), GTVNSC(x1) + 1);
  std::vector<double> dz(gdZ().size(), -7.0);
  GDDZVA(1, deps, GTVVIX(x1, 1), gdV(), gdZ(), dz, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const double expected = gdZOf("X2") * gdmodel::kX1.sigma() * gdZOf("X1");
  EXPECT_NEAR(dz[static_cast<std::size_t>(GTVZIX(gdVariable("P"), 1) - 1)], expected, 1e-6 * expected);
  EXPECT_EQ(dz[static_cast<std::size_t>(GTVZIX(gdVariable("X2"), 1) - 1)], 0.0);
}

}  // namespace cjwgdtest
}  // namespace
}  // namespace kestra
