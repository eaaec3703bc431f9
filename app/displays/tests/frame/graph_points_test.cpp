// The graph point store: bounded rooms, the legend's width and the plot
// texts' two fields.
#include "app/displays/frame/graph_points.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace kestra {
namespace {

// Fills a point store until it refuses, then reads back what it kept. The points and the plot
// texts each have a fixed room and a running count, and the add calls answer false once that room
// is used up. Clearing sets the count back, so the same store takes points again. The legend and
// the texts are held at fixed widths, padded with blanks.
TEST(GraphPointStoreTest, PointsStopAtTheRoom) {
  GraphPointStore store;
  for (int i = 0; i < GraphPointStore::kRoom; ++i)
    ASSERT_TRUE(store.addPoint(static_cast<float>(i), 2.0F * i));
  EXPECT_FALSE(store.addPoint(1.0F, 1.0F));
  EXPECT_EQ(store.count, 499);
  // Points are held from 0, so the last one lies at 498 with y = 2 * 498 = 996. The refused (1, 1)
  // must not have replaced it.
  EXPECT_EQ(store.x[498], 498.0F);
  EXPECT_EQ(store.y[498], 996.0F);
  store.clearPoints();
  EXPECT_EQ(store.count, 0);
  EXPECT_TRUE(store.addPoint(5.0F, 6.0F));
}

TEST(GraphPointStoreTest, LegendIsCutOrFilledToSixtyCharacters) {
  GraphPointStore store;
  store.setLegend("X1");
  EXPECT_EQ(store.legend, "X1" + std::string(58, ' '));
  store.setLegend(std::string(70, 'a'));
  EXPECT_EQ(store.legend, std::string(60, 'a'));
}

TEST(GraphPointStoreTest, PlotTextsHoldLabelAndNumberInTheirColumns) {
  struct Case {
    const char* label;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"Mean", 1.5, "Mean         1.5          "},
      {"A much longer label", -2.0, "A much longer-2.0         "},
      // Six significant digits, as the reports print them.
      {"Skewness", -0.0043342065702, "Skewness     -4.33421E-03 "},
      {"Large", 123456789012345.0, "Large        1.23457E+14  "},
      {"Mean", 10.534412093, "Mean         10.5344      "},
      // A three-digit exponent keeps its letter.
      {"Huge", 1.0e300, "Huge         1.0E+300     "},
      {"Tiny", -2.718281828e-300, "Tiny         -2.71828E-300"},
      {"Tinier", -2.718281828e-300 / 3.0, "Tinier       -9.06094E-301"},
  };
  GraphPointStore store;
  for (const Case& c : cases) ASSERT_TRUE(store.addText(c.label, c.value));
  const int n = static_cast<int>(std::size(cases));
  ASSERT_EQ(store.textCount, n);
  for (int i = 0; i < n; ++i) {
    // Label and number take 13 columns each: "A much longer label" is cut after "longer", and
    // "-2.71828E-300" just fills its field.
    EXPECT_EQ(store.texts[i].size(), 26u);
    EXPECT_EQ(store.texts[i], cases[i].text);
  }
  // Starts at n because the cases above already hold the first places.
  for (int i = n; i < GraphPointStore::kTextRoom; ++i) ASSERT_TRUE(store.addText("x", i));
  EXPECT_FALSE(store.addText("one too many", 0.0));
  store.clear();
  EXPECT_EQ(store.textCount, 0);
  EXPECT_EQ(store.legend, std::string(60, ' '));
}

}  // namespace
}  // namespace kestra
