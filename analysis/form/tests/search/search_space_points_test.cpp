// The gradient of the single event's limit state in the search space against
// its closed form (R - S of two normals, global_event_model.hpp), with the
// threshold and the reversed relation, and the gradient print laid out by
// hand from its column rules.
#include "analysis/form/search/search_space_points.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/tests/global_event_model.hpp"

namespace kestra {
namespace {
namespace sspcheck {

class SearchSpacePointsTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
  }
  // The coordinate lines of R and S in the order of their U coordinates.
  std::vector<std::string> coordinateLines(const std::string& r, const std::string& s) const {
    return rIndex() < sIndex() ? std::vector<std::string>{r, s} : std::vector<std::string>{s, r};
  }
  std::vector<std::string> framed(const std::string& head, const std::vector<std::string>& body) const {
    std::vector<std::string> lines = {"------------- Begin Gradient Value -------------", "", head};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("");
    lines.push_back("-------------  End Gradient Value  -------------");
    return lines;
  }
};

TEST_F(SearchSpacePointsTest, SearchSpacePointsAnalyticGradientAgainstTheClosedForm) {
  STIOPT("GBGRAD", 1);
  struct Case {
    double threshold;
    int relation;
    double sign;
  };
  for (const Case& c : {Case{0.0, 1, 1.0}, Case{35.0, 1, 1.0}, Case{35.0, 3, -1.0}}) {
    setThreshold(c.threshold);
    IW(Anptrb().PGLOBE + 3) = c.relation;
    const std::vector<double> u = point(1.0, -0.5);
    std::vector<double> grad(u.size(), 9.0);
    double g = 0.0;
    int status = -1;
    GBOPSL(true, true, nu(), u, g, grad, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_NEAR(g, c.sign * (135.0 - c.threshold), 1e-12);
    EXPECT_NEAR(grad[static_cast<std::size_t>(rIndex())], c.sign * 20.0, 1e-12);
    EXPECT_NEAR(grad[static_cast<std::size_t>(sIndex())], c.sign * -30.0, 1e-12);
    // The value alone is the same limit state.
    double alone = 0.0;
    GBOPSL(true, false, nu(), u, alone, grad, status);
    EXPECT_NEAR(alone, g, 1e-12);
  }
}

TEST_F(SearchSpacePointsTest, SearchSpacePointsGradientPrintOnlyWhenAsked) {
  STIOPT("GBGRAD", 1);
  const std::vector<double> u = point(1.0, -0.5);
  std::vector<double> grad(u.size(), 0.0);
  double g = 0.0;
  int status = -1;
  STIOPT("DBGGRD", 0);
  GBOPSL(true, true, nu(), u, g, grad, status);
  EXPECT_TRUE(history().empty());
  STIOPT("DBGGRD", -1);
  GBOPSL(true, true, nu(), u, g, grad, status);
  EXPECT_EQ(history(), framed("Global event E            =  1.3500D+02",
                              coordinateLines("R            U=  1.0000D+00   DG/DU=  2.0000D+01",
                                              "S            U= -5.0000D-01   DG/DU= -3.0000D+01")));
}

TEST_F(SearchSpacePointsTest, SearchSpacePointsGradientPrintLayout) {
  std::vector<double> v(static_cast<std::size_t>(nu()), 0.0);
  std::vector<double> grad(v.size(), 0.0);
  v[static_cast<std::size_t>(rIndex())] = 1.0;
  v[static_cast<std::size_t>(sIndex())] = -0.5;
  grad[static_cast<std::size_t>(rIndex())] = 20.0;
  grad[static_cast<std::size_t>(sIndex())] = -30.0;
  const std::vector<std::string> body = coordinateLines("R            U=  1.0000D+00   DG/DU=  2.0000D+01",
                                                        "S            U= -5.0000D-01   DG/DU= -3.0000D+01");
  const double g[1] = {135.0};
  int status = -1;
  DBGGRA(1, 0, 0, {}, nu(), v, g, grad, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(history(), framed("Global event E            =  1.3500D+02", body));
  // A global event without a name.
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  IW(Anptrb().PGLOBE) = 0;
  DBGGRA(1, 0, 0, {}, nu(), v, g, grad, status);
  EXPECT_EQ(history(), framed("Global auxiliary variable =  1.3500D+02", body));
  // A system component of one single event: its predecessors are shown.
  PIHIST("CLEAR", none);
  const int events[1] = {1};
  DBGGRA(2, 0, 1, events, nu(), v, g, grad, status);
  EXPECT_EQ(history(), framed("Single event E            =  1.3500D+02", body));
}

TEST_F(SearchSpacePointsTest, SearchSpacePointsSystemComponentGradients) {
  // The system context at u: its own V and Z vectors.
  const std::span<double> v = contextV();
  v[static_cast<std::size_t>(GTVVIX(var("R"), 1) - 1)] = 1.0;
  v[static_cast<std::size_t>(GTVVIX(var("S"), 1) - 1)] = -0.5;
  ASSERT_EQ(evaluate(), 0);
  const std::size_t r = static_cast<std::size_t>(GTVVIX(var("R"), 1) - 1);
  const std::size_t s = static_cast<std::size_t>(GTVVIX(var("S"), 1) - 1);
  const int events[2] = {1, 1};
  // One component of a single event walks the whole dependants lists; with
  // several components, or with relation code 3, the same limit state.
  struct Case {
    int kall;
    int relation;
    double sign;
  };
  for (const Case& c : {Case{1, 1, 1.0}, Case{2, 1, 1.0}, Case{1, 3, -1.0}}) {
    Anptrb().CUT.KALL = c.kall;
    IW(Anptrb().PSEVEN + 3) = c.relation;
    std::vector<double> g(2, 0.0);
    std::vector<double> grad(2 * v.size(), 9.0);
    int status = -1;
    YGRADU(2, events, 1, static_cast<int>(sequence_.size()), sequence_, static_cast<int>(v.size()), v, g,
           grad, status);
    ASSERT_EQ(status, 0) << flatMessages();
    for (std::size_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(g[j], c.sign * 135.0, 1e-12);
      EXPECT_NEAR(grad[j * v.size() + r], c.sign * 20.0, 1e-12);
      EXPECT_NEAR(grad[j * v.size() + s], c.sign * -30.0, 1e-12);
    }
  }
}

TEST_F(SearchSpacePointsTest, SearchSpacePointsGlobalEventName) {
  std::string name(12, 'x');
  GTGBNM(name);
  EXPECT_EQ(name, "E           ");
  std::string shortName(0, ' ');
  GTGBNM(shortName);
  EXPECT_TRUE(shortName.empty());
  IW(Anptrb().PGLOBE) = 0;
  name.assign(5, 'x');
  GTGBNM(name);
  EXPECT_EQ(name, "     ");
}

}  // namespace sspcheck
}  // namespace
}  // namespace kestra
