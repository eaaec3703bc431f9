// The linearisation points of an intersection in the FORM/SORM report of a
// real run, against closed forms on independent normal variables: each
// point's row shows its own value, V-space value and Phi(V), and a further
// point marks the events linearised above it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/settings/settings_scalar.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"

namespace kestra {
namespace {
namespace linpointsreport {

// Phi by erfc, independent of the normal numerics under test.
double Phi(double u) { return 0.5 * std::erfc(-u / std::sqrt(2.0)); }

// One row of a linearisation-point table: value, V-space value, probability.
struct Row {
  double value = NAN, v = NAN, p = NAN;
};

// The lines of the table of linearisation point POINT, up to the next title.
std::vector<std::string> pointLines(const std::vector<std::string>& body, int point) {
  const std::string title = "Linearization point number " + std::to_string(point) + " of";
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : body) {
    if (line.find("Linearization point number") != std::string::npos) {
      inside = line.find(title) != std::string::npos;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// The variable rows of LINES by variable name (the rows with a V-space value).
std::map<std::string, Row> rowsOf(const std::vector<std::string>& lines) {
  std::map<std::string, Row> rows;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string name, type;
    Row r;
    if (in >> name >> type >> r.value >> r.v >> r.p) rows[name] = r;
  }
  return rows;
}

class LinearisationPointsReportTest : public reporttest::ReportTest {
 protected:
  std::vector<std::string> report(const std::string& name) {
    DACHIC("RES PRI VSPACE", 1);
    const auto file = useFile(0, 79, std::filesystem::current_path(), name);
    int status = -1;
    RPFOSO("All", 0, status);
    EXPECT_EQ(status, 0) << flatMessages();
    return reportBody(linesOf(file));
  }
};

// X1 ~ N(10, 2) < 14 and X2 ~ N(5, 1) < 6.5: a large intersection linearised
// at each event's own design point, u = 2 on X1 and u = 1.5 on X2.
TEST_F(LinearisationPointsReportTest, EachPointOfALargeIntersectionShowsItsOwnProbability) {
  makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
  makeDistribution("X2", "Normal", "Mean-StD", {5.0, 1.0});
  singleEvent("C", "x", {"x"}, {"X1"}, "<", 14.0);
  singleEvent("D", "x", {"x"}, {"X2"}, "<", 6.5);
  ASSERT_EQ(run("J", compoundEvent("INTERSECTION", "J", {"C", "D"}), 3), 0) << flatMessages();
  const std::vector<std::string> body = report("large");
  const struct {
    const char* name;
    double x, u;
  } expected[] = {{"X1", 14.0, 2.0}, {"X2", 6.5, 1.5}};
  int shown = 0;
  for (int point = 1; point <= 2; ++point) {
    SCOPED_TRACE(point);
    const std::map<std::string, Row> rows = rowsOf(pointLines(body, point));
    ASSERT_EQ(rows.size(), 1U) << ::testing::PrintToString(body);
    for (const auto& e : expected) {
      const auto it = rows.find(e.name);
      if (it == rows.end()) continue;
      ++shown;
      EXPECT_NEAR(it->second.value, e.x, 1e-6);
      EXPECT_NEAR(it->second.v, e.u, 1e-4);
      EXPECT_NEAR(it->second.p, Phi(e.u), 1e-6);
    }
  }
  EXPECT_EQ(shown, 2);
}

// A: u1 > 3 and B: u1 + u2 > 0.5: B's further point (3, -2.5) holds A, which
// was linearised at point 1.
TEST_F(LinearisationPointsReportTest, AFurtherPointMarksTheEventLinearisedAbove) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("A", "3-a", {"a"}, {"U1"});
  singleEvent("B", "0.5-(a+b)", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(run("I", compoundEvent("INTERSECTION", "I", {"A", "B"}), 3), 0) << flatMessages();
  const std::vector<std::string> body = report("further");
  const std::vector<std::string> second = pointLines(body, 2);
  int above = 0;
  for (const std::string& line : second) {
    if (line.find("Linearized above") == std::string::npos) continue;
    ++above;
    EXPECT_EQ(line.find("B "), std::string::npos) << line;
    EXPECT_NE(line.find("A "), std::string::npos) << line;
  }
  EXPECT_EQ(above, 1) << ::testing::PrintToString(body);
  const std::map<std::string, Row> rows = rowsOf(second);
  ASSERT_EQ(rows.count("U1"), 1U) << ::testing::PrintToString(body);
  ASSERT_EQ(rows.count("U2"), 1U);
  EXPECT_NEAR(rows.at("U1").v, 3.0, 1e-4);
  EXPECT_NEAR(rows.at("U1").p, Phi(3.0), 1e-6);
  EXPECT_NEAR(rows.at("U2").value, -2.5, 1e-6);
  EXPECT_NEAR(rows.at("U2").p, Phi(-2.5), 1e-6);
}

}  // namespace linpointsreport
}  // namespace
}  // namespace kestra
