// The 3-D view of the surface library: the 3-D plot transformation, eye
// vector and fit scale against NumPy (make_surface_references.py), the view
// modes of VUANG and VUAND with their warnings, the axis scale's range check,
// M3TRN composing the transformation, and a singular view ending the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "graphics/geometry/transformations.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

struct ViewReference {
  const char* name;
  bool angles;
  float a1, a2, f;
  std::array<float, 3> scale;
  std::array<bool, 3> given;
  std::array<float, 3> lower, upper, pageLower, pageUpper;
  int mode;
  std::array<double, 16> view, plot;
  std::array<double, 4> eye;
  double fit;
};

const ViewReference kViewReferences[] = {
#include "graphs/tests/surface/data/surface_view_references.inc"
};

using SurfaceViewTest = GraphTest;

TEST_F(SurfaceViewTest, PlotTransformationEyeAndFitAgainstNumPy) {
  openPicture();
  for (const ViewReference& c : kViewReferences) {
    GRIPRST();
    for (int k = 0; k < 3; ++k) {
      DEFPAG(c.pageLower[k], c.pageUpper[k], k + 1);
      DEFAX(c.lower[k], c.upper[k], 1.0F, k + 1);
    }
    if (c.angles) VUAND(c.a1, c.a2, c.f);
    for (int k = 0; k < 3; ++k) {
      if (c.given[k]) VUSCA(c.scale[k], k + 1);
    }
    // Through the entry: the surface library set up, the view computed.
    IDEN();
    M3TRN();
    const SURSTATE& s = surState();
    EXPECT_EQ(s.view.mode, c.mode) << c.name;
    EXPECT_TRUE(s.view.valid) << c.name;
    EXPECT_EQ(s.view.parallel, c.mode != 3) << c.name;
    EXPECT_NEAR(s.transform.fitScale, c.fit, 2e-6 * c.fit) << c.name;
    for (int k = 0; k < 16; ++k) {
      EXPECT_NEAR(s.transform.plot[k], c.plot[k], 2e-6) << c.name << " element " << k;
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.transform.eye[k], c.eye[k], 2e-6) << c.name << " eye " << k;
    // The same numbers from the computation on plain data, V included.
    SurfaceViewInput in;
    in.mode = c.mode == 2 ? 0 : c.mode;
    in.vector = c.mode == 2 ? std::array<float, 3>{} : s.view.vector;
    in.scale = c.scale;
    in.scaleGiven = c.given;
    in.axisLower = c.lower;
    in.axisUpper = c.upper;
    in.pageLower = c.pageLower;
    in.pageUpper = c.pageUpper;
    const SurfaceViewOutput out = surfaceViewCompute(in);
    for (int k = 0; k < 16; ++k) {
      EXPECT_NEAR(out.view[k], c.view[k], 2e-6 * std::max(1.0, std::fabs(c.view[k]))) << c.name << " V " << k;
    }
  }
}

TEST_F(SurfaceViewTest, ViewModesOfTheAngleEntries) {
  openPicture();
  struct Case {
    bool degrees;
    float f;
    int mode;
    bool warned;
  };
  const Case cases[] = {
      {true, 0.02F, 3, false},  {true, 0.0F, 4, false},  {true, -1.0F, 4, true},
      {false, 0.02F, 3, false}, {false, 0.0F, 4, false}, {false, -1.0F, 3, true},
  };
  for (const Case& c : cases) {
    GRIPRST();
    const std::size_t before = outputLines().size();
    if (c.degrees) {
      VUAND(50.0F, 40.0F, c.f);
    } else {
      VUANG(0.87266463F, 0.6981317F, c.f);
    }
    const SURSTATE& s = surState();
    EXPECT_EQ(s.view.mode, c.mode) << c.degrees << " " << c.f;
    EXPECT_FALSE(s.view.valid);
    const std::vector<std::string> lines = outputLines();
    EXPECT_EQ(lines.size() > before, c.warned) << c.degrees << " " << c.f;
    if (c.warned) {
      std::string block;
      for (std::size_t k = before; k < lines.size(); ++k) block += lines[k] + "\n";
      EXPECT_TRUE(
          std::regex_search(block, std::regex(errorBlockPattern(11, 2, c.degrees ? 724 : 723, 3, -1))))
          << block;
    }
    // The view vector in the package's axes (y up): azimuth from -y toward
    // +x, elevation above the floor, length the eye's distance.
    const float d = c.f > 0.0F ? c.f : 0.001F;
    const float a1 = 50.0F * 0.017453292F;
    const float a2 = 40.0F * 0.017453292F;
    EXPECT_NEAR(s.view.vector[0], std::sin(a1) * std::cos(a2) / d, 1e-4F / d);
    EXPECT_NEAR(s.view.vector[1], std::sin(a2) / d, 1e-4F / d);
    EXPECT_NEAR(s.view.vector[2], std::cos(a1) * std::cos(a2) / d, 1e-4F / d);
  }
}

TEST_F(SurfaceViewTest, NegativeDistanceOfVuangPutsTheEyeThousandUnitsAway) {
  openPicture();
  DEFAX(0, 10, 1, 1);
  DEFAX(0, 4, 1, 2);
  DEFAX(-1, 1, 1, 3);
  VUANG(0.3F, 0.5F, -2.0F);
  M3VIEW();
  const std::array<float, 4> e = surState().transform.eye;
  ASSERT_GT(e[0], 0.0F);
  const double dx = e[1] / e[0] - 5.0;
  const double dy = e[2] / e[0] - 2.0;
  const double dz = e[3] / e[0] - 0.0;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1000.0, 0.5);
  EXPECT_FALSE(surState().view.parallel);
}

TEST_F(SurfaceViewTest, DefaultViewLooksAlongOneMinusOneOne) {
  openPicture();
  DEFAX(0, 1, 1, 1);
  DEFAX(0, 1, 1, 2);
  DEFAX(0, 1, 1, 3);
  M3TRN();
  const SURSTATE& s = surState();
  EXPECT_EQ(s.view.mode, 2);
  EXPECT_TRUE(s.view.parallel);
  EXPECT_NEAR(s.transform.eye[0], 0.0F, 1e-6F);
  const float n = 1.0F / std::sqrt(3.0F);
  EXPECT_NEAR(s.transform.eye[1], n, 1e-5F);
  EXPECT_NEAR(s.transform.eye[2], -n, 1e-5F);
  EXPECT_NEAR(s.transform.eye[3], n, 1e-5F);
}

TEST_F(SurfaceViewTest, M3trnComposesThePlotTransformation) {
  openPicture();
  DEFAX(0, 2, 1, 1);
  DEFAX(0, 3, 1, 2);
  DEFAX(0, 1, 1, 3);
  VUAND(30.0F, 20.0F, 0.1F);
  IDEN();
  M3TRN();
  EXPECT_TRUE(surState().view.valid);
  GripMatrix composed{};
  SAVTRN(composed);
  const GripMatrix plot = surState().transform.plot;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(composed[k], plot[k]) << k;

  // The second entry, after a translation: the plot transformation acts
  // first (modification mode 0).
  IDEN();
  XLAT3(1.0F, 2.0F, 3.0F);
  M3TRN2(99);
  float x = 0;
  float y = 0;
  float z = 0;
  USRWIN(1.0F, 1.5F, 0.5F, x, y, z);
  std::array<float, 4> p{1.0F, 1.5F, 0.5F, 1.0F};
  std::array<float, 4> q{};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) q[i] += plot[i + 4 * k] * p[k];
  }
  EXPECT_NEAR(x, q[0] / q[3] + 1.0F, 1e-5F);
  EXPECT_NEAR(y, q[1] / q[3] + 2.0F, 1e-5F);
  EXPECT_NEAR(z, q[2] / q[3] + 3.0F, 1e-5F);
  EXPECT_EQ(graph().frame.depth, 0);
}

TEST_F(SurfaceViewTest, AxisScaleOutsideOneToThreeEndsTheRun) {
  for (int axis : {0, 4}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          VUSCA(2.0F, axis);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 725, 2, axis));
  }
}

TEST_F(SurfaceViewTest, SingularViewEndsTheRun) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DEFAX(0, 1, 1, 1);
        DEFAX(0, 1, 1, 2);
        DEFAX(0, 1, 1, 3);
        VUSCA(0.0F, 2);
        M3VIEW();
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +75\n \\* SEVERITY +4\n(.|\n)*VALUE +0\n");
}

}  // namespace
}  // namespace kestra::graphtest
