// Hue/lightness/saturation to red/green/blue against Python's colorsys over
// the hue circle, grey and the extremes; the pen values of the basic colours.
#include "graphics/fill/colour_conversion.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/tests/fill/fill_reference_cases.hpp"
#include "testsupport/files.hpp"

namespace kestra::filltest {
namespace {

TEST(ColourConversion, HlsAsColorsys) {
  const std::vector<HlsReference> rows = readHlsReferences(testsupport::dataFile("hls_references.txt"));
  ASSERT_GE(rows.size(), 800u);
  for (const HlsReference& r : rows) {
    float a = r.h, b = r.l, c = r.s;
    HLSRGB(a, b, c);
    EXPECT_NEAR(a, r.r, 2e-6) << r.h << " " << r.l << " " << r.s;
    EXPECT_NEAR(b, r.g, 2e-6) << r.h << " " << r.l << " " << r.s;
    EXPECT_NEAR(c, r.b, 2e-6) << r.h << " " << r.l << " " << r.s;
  }
}

TEST(ColourConversion, PrimariesAndGrey) {
  struct Row {
    float h, l, s, r, g, b;
  };
  const std::vector<Row> rows{{0, 0.5f, 1, 1, 0, 0},           {120, 0.5f, 1, 0, 1, 0},
                              {240, 0.5f, 1, 0, 0, 1},         {360, 0.5f, 1, 1, 0, 0},
                              {77, 0.3f, 0, 0.3f, 0.3f, 0.3f}, {200, 0.0f, 1, 0, 0, 0},
                              {200, 1.0f, 1, 1, 1, 1}};
  for (const Row& row : rows) {
    float a = row.h, b = row.l, c = row.s;
    HLSRGB(a, b, c);
    EXPECT_FLOAT_EQ(a, row.r) << row.h;
    EXPECT_FLOAT_EQ(b, row.g) << row.h;
    EXPECT_FLOAT_EQ(c, row.b) << row.h;
  }
}

TEST(ColourConversion, HueWrapsOnceEitherWay) {
  EXPECT_FLOAT_EQ(HLSVAL(0.0f, 1.0f, 390.0f), 0.5f);
  EXPECT_FLOAT_EQ(HLSVAL(0.0f, 1.0f, -330.0f), 0.5f);
  EXPECT_FLOAT_EQ(HLSVAL(0.0f, 1.0f, 210.0f), 0.5f);
  EXPECT_FLOAT_EQ(HLSVAL(0.2f, 0.8f, 100.0f), 0.8f);
  EXPECT_FLOAT_EQ(HLSVAL(0.2f, 0.8f, 300.0f), 0.2f);
}

TEST(ColourConversion, PenValuesOfTheQuantisedColours) {
  struct Row {
    int r, g, b, pen;
  };
  const std::vector<Row> rows{{0, 0, 0, 100},     {127, 63, 127, 100}, {255, 255, 255, 0}, {128, 192, 128, 0},
                              {255, 0, 255, 10},  {0, 0, 255, 20},     {0, 255, 0, 30},    {255, 255, 0, 40},
                              {200, 100, 30, 50}, {255, 127, 0, 50},   {255, 0, 0, 60},    {255, 51, 0, 60},
                              {0, 255, 255, 70},  {0, 127, 0, 0},      {0, 127, 255, 0},   {128, 64, 128, 0}};
  for (const Row& row : rows) {
    int pen = -1;
    PENVAL(row.r, row.g, row.b, pen);
    EXPECT_EQ(pen, row.pen) << row.r << " " << row.g << " " << row.b;
  }
}

}  // namespace
}  // namespace kestra::filltest
