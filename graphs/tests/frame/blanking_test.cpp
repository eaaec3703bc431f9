// The list of blanking areas: its limits of 100 areas and 1000 entries, the
// warning given once per set-up, the bounding boxes stored before the
// points, and the dispatcher's answers.
#include "graphs/frame/blanking.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::blanking_test {
namespace {

using graphtest::GraphTest;

class BlankingTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    GRAINI();
  }

  // The number of error blocks of warning 67 printed so far.
  int warnings() {
    int count = 0;
    for (const std::string& line : outputLines()) {
      if (line.find("GRIP ERROR") != std::string::npos && line.find("67") != std::string::npos) ++count;
    }
    return count;
  }

  const std::vector<float> box_x{0.1F, 0.3F, 0.3F, 0.1F};
  const std::vector<float> box_y{0.2F, 0.2F, 0.25F, 0.25F};
};

TEST_F(BlankingTest, AreaStoresItsBoxThenItsPoints) {
  const std::vector<float> x{0.4F, 0.2F, 0.5F};
  const std::vector<float> y{0.7F, 0.9F, 0.8F};
  ASSERT_EQ(BLAADD(x, y, 3), 0);
  ASSERT_EQ(BLAADD(box_x, box_y, 4), 0);
  const GraphBlanking& b = graph().blanking;
  EXPECT_EQ(b.areaCount, 2);
  EXPECT_EQ(b.pointsUsed, 5 + 6);
  EXPECT_EQ(b.kind[0], 1);
  EXPECT_EQ(b.first[0], 1);
  EXPECT_EQ(b.count[0], 3);
  EXPECT_TRUE(b.active[0]);
  EXPECT_EQ(b.first[1], 6);
  EXPECT_EQ(b.count[1], 4);
  // Box of the first area: (0.2, 0.7) to (0.5, 0.9), then its points.
  const std::vector<float> xs(b.x.begin(), b.x.begin() + 5);
  const std::vector<float> ys(b.y.begin(), b.y.begin() + 5);
  EXPECT_EQ(xs, (std::vector<float>{0.2F, 0.5F, 0.4F, 0.2F, 0.5F}));
  EXPECT_EQ(ys, (std::vector<float>{0.7F, 0.9F, 0.7F, 0.9F, 0.8F}));
  EXPECT_EQ(b.x[5], 0.1F);
  EXPECT_EQ(b.y[6], 0.25F);
}

TEST_F(BlankingTest, OnePointIsItsOwnBox) {
  const std::vector<float> x{0.4F};
  const std::vector<float> y{0.6F};
  ASSERT_EQ(BLAADD(x, y, 1), 0);
  const GraphBlanking& b = graph().blanking;
  EXPECT_EQ(b.pointsUsed, 3);
  EXPECT_EQ(b.x[0], 0.4F);
  EXPECT_EQ(b.x[1], 0.4F);
  EXPECT_EQ(b.y[0], 0.6F);
  EXPECT_EQ(b.y[1], 0.6F);
}

TEST_F(BlankingTest, HundredAreasAndAWarningOnce) {
  // Triangles of three points use 5 entries each: 100 of them 500 entries.
  const std::vector<float> x{0.1F, 0.2F, 0.15F};
  const std::vector<float> y{0.1F, 0.1F, 0.2F};
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(BLAADD(x, y, 3), 0) << i;
  EXPECT_EQ(warnings(), 0);
  EXPECT_EQ(BLAADD(x, y, 3), 1);
  EXPECT_EQ(warnings(), 1);
  const std::vector<std::string> lines = outputLines();
  // The value is the area count less 100.
  bool valueZero = false;
  for (const std::string& line : lines) {
    if (line.find("VALUE") != std::string::npos && line.find(" 0") != std::string::npos) valueZero = true;
  }
  EXPECT_TRUE(valueZero);
  EXPECT_EQ(BLAADD(x, y, 3), 1);
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(graph().blanking.areaCount, 100);
  EXPECT_EQ(graph().blanking.pointsUsed, 500);
  // The set-up empties the list and allows the warning again.
  GRAINI();
  EXPECT_EQ(graph().blanking.areaCount, 0);
  EXPECT_EQ(BLAADD(x, y, 3), 0);
}

TEST_F(BlankingTest, ThousandEntries) {
  // An area of 998 points fits an empty list (998 + 2 = 1000 entries); one of
  // 999 points does not.
  std::vector<float> x(999, 0.5F);
  std::vector<float> y(999, 0.5F);
  EXPECT_EQ(BLAADD(x, y, 999), 1);
  EXPECT_EQ(graph().blanking.areaCount, 0);
  EXPECT_EQ(BLAADD(x, y, 998), 0);
  EXPECT_EQ(graph().blanking.pointsUsed, 1000);
  EXPECT_EQ(BLAADD(x, y, 1), 1);
}

TEST_F(BlankingTest, PolygonsWithoutPointsAreNotStored) {
  EXPECT_EQ(BLAADD(box_x, box_y, 0), 1);
  EXPECT_EQ(BLAADD(box_x, box_y, -3), 1);
  EXPECT_EQ(BLAADD(box_x, box_y, 5), 1);  // more than the tables hold
  EXPECT_EQ(graph().blanking.areaCount, 0);
  EXPECT_EQ(warnings(), 0);
}

TEST_F(BlankingTest, DispatcherAddsOrAnswersFree) {
  EXPECT_EQ(BLACHK(box_x, box_y, 4, 1), 0);
  EXPECT_EQ(graph().blanking.areaCount, 1);
  // The test answers free even over a stored area.
  EXPECT_EQ(BLACHK(box_x, box_y, 4, 0), 1);
  EXPECT_EQ(graph().blanking.areaCount, 1);
  // Adding answers 0 even when the list is full.
  std::vector<float> x(998, 0.5F);
  std::vector<float> y(998, 0.5F);
  EXPECT_EQ(BLACHK(x, y, 998, -1), 0);
  EXPECT_EQ(graph().blanking.areaCount, 1);
}

}  // namespace
}  // namespace kestra::blanking_test
