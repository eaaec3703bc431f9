// The transformation, window and viewport entries: composition orders,
// sequences against NumPy, the stack, the conversions, and their errors.
#include "graphics/geometry/matrix4.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <random>

namespace kestra::geometry_transformations_test {
namespace {

using griptest::GripTest;
using griptest::reportsToStandardError;

struct CompositionOp {
  char kind;  // M mode, X translation, R rotation, S scaling
  int integer;
  float a, b, c;
};

struct CompositionReference {
  int count;
  std::array<CompositionOp, 6> ops;
  std::array<std::array<float, 3>, 3> points;
  std::array<std::array<double, 3>, 3> mapped;
};

const CompositionReference kCompositionReferences[] = {
#include "graphics/tests/geometry/data/composition_references.inc"
};

void apply(const CompositionOp& op) {
  switch (op.kind) {
    case 'M':
      MODTRN(op.integer);
      break;
    case 'X':
      XLAT3(op.a, op.b, op.c);
      break;
    case 'R':
      ROTAD(op.a, op.integer);
      break;
    default:
      SCAL(op.a, op.integer);
      break;
  }
}

std::array<float, 3> toWindow(float x, float y, float z) {
  std::array<float, 3> w{};
  USRWIN(x, y, z, w[0], w[1], w[2]);
  return w;
}

using GripTransformations = GripTest;

TEST_F(GripTransformations, ModeDecidesWhichTransformationActsFirst) {
  // Mode 0: the rotation acts first, then the translation; mode 1 the reverse.
  struct Case {
    int mode;
    std::array<float, 3> expected;
  };
  for (const Case c : {Case{0, {1.0F, 1.0F, 0.0F}}, Case{1, {0.0F, 2.0F, 0.0F}}}) {
    IDEN();
    MODTRN(c.mode);
    XLAT3(1.0F, 0.0F, 0.0F);
    ROTAD(90.0F, 3);
    const std::array<float, 3> w = toWindow(1.0F, 0.0F, 0.0F);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], c.expected[k], 1e-6F) << "mode " << c.mode;
  }
}

TEST_F(GripTransformations, TranslationIsStoredInColumnFour) {
  // The graph library reads and writes these 16 words directly.
  XLAT3(1.0F, 2.0F, 3.0F);
  GripMatrix m{};
  SAVTRN(m);
  EXPECT_EQ(m[12], 1.0F);
  EXPECT_EQ(m[13], 2.0F);
  EXPECT_EQ(m[14], 3.0F);
  EXPECT_EQ(m[3], 0.0F);
  const std::array<float, 3> w = toWindow(0.5F, 0.5F, 0.5F);
  EXPECT_FLOAT_EQ(w[0], 1.5F);
  EXPECT_FLOAT_EQ(w[1], 2.5F);
  EXPECT_FLOAT_EQ(w[2], 3.5F);
  // TRAN takes the same layout back.
  IDEN();
  TRAN(m);
  EXPECT_FLOAT_EQ(toWindow(0.0F, 0.0F, 0.0F)[1], 2.0F);
}

TEST_F(GripTransformations, CombiningAfterIdenTakesTheNewMatrixAlone) {
  for (int mode : {0, 1}) {
    MODTRN(mode);
    XLAT3(5.0F, 5.0F, 5.0F);
    IDEN();
    EXPECT_FALSE(state().transform.nonIdentity);
    SCAL(2.0F, 0);
    const std::array<float, 3> w = toWindow(1.0F, 2.0F, 3.0F);
    EXPECT_FLOAT_EQ(w[0], 2.0F);
    EXPECT_FLOAT_EQ(w[1], 4.0F);
    EXPECT_FLOAT_EQ(w[2], 6.0F);
  }
}

TEST_F(GripTransformations, TranWithTheIdentityStillMultipliesPoints) {
  TRAN(GRIP_IDENTITY);
  EXPECT_TRUE(state().transform.nonIdentity);
  // COMP now combines with the identity instead of replacing it: the same
  // result by either road.
  GripMatrix t{};
  gripTranslationMatrix(0.0F, 1.0F, 0.0F, t);
  COMP(t);
  EXPECT_FLOAT_EQ(toWindow(0.0F, 0.0F, 0.0F)[1], 1.0F);
}

TEST_F(GripTransformations, SequencesAgreeWithNumpy) {
  for (const CompositionReference& ref : kCompositionReferences) {
    GRIPRST();
    for (int k = 0; k < ref.count; ++k) apply(ref.ops[static_cast<std::size_t>(k)]);
    for (std::size_t p = 0; p < 3; ++p) {
      const std::array<float, 3>& u = ref.points[p];
      const std::array<float, 3> w = toWindow(u[0], u[1], u[2]);
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(w[k], ref.mapped[p][k], 2e-5 * std::max(1.0, std::fabs(ref.mapped[p][k])));
      }
      // And back through the inverse.
      std::array<float, 3> back{};
      WINUSR(1, w[0], w[1], w[2], back[0], back[1], back[2]);
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(back[k], u[k], 5e-5);
    }
  }
}

TEST_F(GripTransformations, PerspectiveFromTheUnitEye) {
  PERS(0.0F, 0.0F, 1.0F);
  std::array<float, 4> p{0.0F, 0.0F, 0.5F, 1.0F};
  VECMAT(p, state().transform.current, p);
  EXPECT_FLOAT_EQ(p[3], 0.5F);
  EXPECT_FLOAT_EQ(toWindow(1.0F, 0.0F, 0.5F)[0], 2.0F);
}

TEST_F(GripTransformations, StackKeepsTenLevelsAndRestoresTheMode) {
  for (int level = 1; level <= 10; ++level) {
    XLAT3(1.0F, 0.0F, 0.0F);
    MODTRN(level % 2);
    BGNTRN();
    EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 0);
  }
  BGNTRN();
  EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 16);
  EXPECT_EQ(state().errorWord(GRIP_ERR_SEVERITY), 2);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VALUE), 10);
  EXPECT_EQ(state().transform.stackDepth, 10);
  // Levels come back newest first, each with the mode in force when it was
  // pushed, whatever MODTRN said in between.
  for (int level = 10; level >= 1; --level) {
    MODTRN(1 - level % 2);
    XLAT3(100.0F, 0.0F, 0.0F);
    ENDTRN();
    EXPECT_EQ(state().transform.modificationMode, level % 2) << "level " << level;
    EXPECT_FLOAT_EQ(toWindow(0.0F, 0.0F, 0.0F)[0], static_cast<float>(level)) << "level " << level;
  }
  ENDTRN();
  EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 16);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VALUE), 0);
  EXPECT_FLOAT_EQ(toWindow(0.0F, 0.0F, 0.0F)[0], 1.0F);
}

TEST_F(GripTransformations, WinusrBeforeAnyInversionUsesTheIdentity) {
  // Without an inversion yet, flag 0 converts by the identity, not by a
  // matrix of zeros (which would answer 0/0).
  XLAT3(3.0F, 0.0F, 0.0F);
  float xu = 0.0F;
  float yu = 0.0F;
  float zu = 0.0F;
  WINUSR(0, 4.0F, 5.0F, 6.0F, xu, yu, zu);
  EXPECT_EQ(xu, 4.0F);
  EXPECT_EQ(yu, 5.0F);
  EXPECT_EQ(zu, 6.0F);
  // Flag 1 inverts; flag 0 then reuses that inverse after the matrix changed.
  WINUSR(1, 4.0F, 5.0F, 6.0F, xu, yu, zu);
  EXPECT_FLOAT_EQ(xu, 1.0F);
  XLAT3(10.0F, 0.0F, 0.0F);
  WINUSR(0, 4.0F, 5.0F, 6.0F, xu, yu, zu);
  EXPECT_FLOAT_EQ(xu, 1.0F);
  // The inversion's own copy of the matrix is not counted as a call.
  const int calls = state().errorWord(GRIP_ERR_CALL);
  WINUSR(1, 4.0F, 5.0F, 6.0F, xu, yu, zu);
  EXPECT_EQ(state().errorWord(GRIP_ERR_CALL), calls + 1);
  EXPECT_EQ(state().errorWord(GRIP_ERR_ROUTINE), 249);
  EXPECT_FLOAT_EQ(xu, -9.0F);
}

TEST_F(GripTransformations, FatalArgumentsAndSingularMatrices) {
  struct Case {
    void (*call)();
    const char* pattern;
  };
  const Case cases[] = {
      {[] { ROTAD(30.0F, 4); },
       "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +33\n \\* ARGUMENT NO. +2\n \\* VALUE +4\n"},
      {[] { SCAL(2.0F, -1); },
       "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +30\n \\* ARGUMENT NO. +2\n \\* VALUE +-1\n"},
      {[] { MODTRN(2); }, "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +23\n \\* ARGUMENT NO. +1\n \\* VALUE +2\n"},
      {[] { AXON(0.0F, 0.0F, 0.0F); }, "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +38\n(.|\n)*VALUE +0\n"},
      {[] {
         float x = 0.0F;
         WINUSR(2, 0.0F, 0.0F, 0.0F, x, x, x);
       },
       "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +249\n \\* ARGUMENT NO. +1\n \\* VALUE +2\n"},
      {[] {
         SCAL(0.0F, 1);
         float x = 0.0F;
         WINUSR(1, 0.0F, 0.0F, 0.0F, x, x, x);
       },
       "GRIP ERROR +50\n \\* SEVERITY +3\n(.|\n)*ROUTINE NO. +249\n(.|\n)*VALUE +-1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          c.call();
        },
        ::testing::ExitedWithCode(1), c.pattern);
  }
}

TEST_F(GripTransformations, PerspectiveEyeMustBeLongerThanTheWindowTolerance) {
  // The tolerance follows the window: 1e-6 of its x width.
  const std::array<float, 4> wide{0.0F, 1.0e6F, 0.0F, 1.0F};
  WINDW(wide);
  EXPECT_FLOAT_EQ(state().window.tolerance, 1.0F);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PERS(0.5F, 0.0F, 0.5F);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n(.|\n)*ROUTINE NO. +37\n");
  PERS(0.0F, 0.0F, 2.0F);
  EXPECT_TRUE(state().transform.nonIdentity);
}

using GripWindows = GripTest;

TEST_F(GripWindows, NarrowWindowStopsAtThePairInError) {
  const std::array<float, 4> bad{2.0F, 2.0F, -1.0F, 1.0F};
  WINDW(bad);
  EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 15);
  EXPECT_EQ(state().errorWord(GRIP_ERR_SEVERITY), 2);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VALUE), 1);
  EXPECT_EQ(state().window.lower[1], 0.0F);
  EXPECT_EQ(state().window.upper[1], 1.0F);
  EXPECT_EQ(state().text.height, 0.025F);

  const std::array<float, 6> badDepth{-2.0F, 2.0F, 0.0F, 4.0F, 1.0F, 0.5F};
  WINDW3(badDepth);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VALUE), 5);
  EXPECT_EQ(state().window.dimension, 3);
  EXPECT_EQ(state().window.width[0], 4.0F);
  EXPECT_EQ(state().window.centre[0], 0.0F);
  EXPECT_EQ(state().window.upper[1], 4.0F);
  EXPECT_EQ(state().window.lower[2], 0.0F);
  EXPECT_EQ(state().window.upper[2], 1.0F);
  EXPECT_EQ(state().text.height, 0.025F);  // the character size waits for a whole window
}

TEST_F(GripWindows, WindowSetsTheCharacterSizeUntilCsizesHas) {
  const std::array<float, 4> w{0.0F, 200.0F, -10.0F, 30.0F};
  WINDW(w);
  EXPECT_FLOAT_EQ(state().text.width, 2.5F);
  EXPECT_FLOAT_EQ(state().text.height, 1.0F);
  EXPECT_FLOAT_EQ(state().window.centre[1], 10.0F);
  EXPECT_FLOAT_EQ(state().window.tolerance, 2.0e-4F);
  state().text.sizeSet = true;
  const std::array<float, 4> other{0.0F, 1.0F, 0.0F, 1.0F};
  WINDW(other);
  EXPECT_FLOAT_EQ(state().text.width, 2.5F);
}

TEST_F(GripWindows, ConversionsFollowTheClosedFormsAndInvertEachOther) {
  const std::array<float, 6> w{-10.0F, 30.0F, 0.0F, 5.0F, 1.0F, 3.0F};
  const std::array<float, 4> v{0.1F, 0.5F, 0.2F, 0.9F};
  WINDW3(w);
  VPORT(v);
  float xw = 0.0F;
  float yw = 0.0F;
  float zw = 0.0F;
  // The viewport's left edge shows the window's left edge, its centre the
  // window's centre; z keeps the viewport's default (width 1, centre 0.5).
  NDCWIN(0.1F, 0.55F, 0.25F, xw, yw, zw);
  EXPECT_FLOAT_EQ(xw, -10.0F);
  EXPECT_FLOAT_EQ(yw, 2.5F);
  EXPECT_FLOAT_EQ(zw, 1.5F);
  std::mt19937 random(18107);
  std::uniform_real_distribution<float> any(-50.0F, 50.0F);
  for (int i = 0; i < 50; ++i) {
    const std::array<float, 3> p{any(random), any(random), any(random)};
    float xn = 0.0F;
    float yn = 0.0F;
    float zn = 0.0F;
    WINNDC(p[0], p[1], p[2], xn, yn, zn);
    NDCWIN(xn, yn, zn, xw, yw, zw);
    EXPECT_NEAR(xw, p[0], 2e-5F * 50.0F);
    EXPECT_NEAR(yw, p[1], 2e-5F * 50.0F);
    EXPECT_NEAR(zw, p[2], 2e-5F * 50.0F);
  }
}

TEST_F(GripWindows, ViewportPairTooNarrowKeepsTheDimension) {
  const std::array<float, 4> bad{0.0F, 1.0F, 0.5F, 0.4F};
  VPORT(bad);
  EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 15);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VALUE), 3);
  EXPECT_EQ(state().viewport.dimension, 0);
  EXPECT_EQ(state().viewport.width[0], 1.0F);
  // Limits outside [0, 1] are taken as they are.
  const std::array<float, 4> wide{-1.0F, 2.0F, 0.0F, 1.0F};
  VPORT(wide);
  EXPECT_EQ(state().viewport.dimension, 2);
  EXPECT_EQ(state().viewport.width[0], 3.0F);
}

TEST_F(GripWindows, WindowInAPictureGoesToTheDevice) {
  NITDEV(griptest::kScreenCode);
  BGNPIC(1);
  driver().calls.clear();
  const std::array<float, 4> w{0.0F, 4.0F, -1.0F, 1.0F};
  WINDW(w);
  const auto items = driver().of(GRIP_OUTPUT);
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].itemType(), GRIP_ITEM_ATTRIBUTES);
  EXPECT_EQ(items[0].itemClass(), 11);
  ASSERT_EQ(items[0].item.size(), 7U);
  const std::array<float, 6> expected{4.0F, 2.0F, 2.0F, 0.0F, 1.0F, 0.5F};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(std::bit_cast<float>(items[0].item[k + 1]), expected[k]);
  // The viewport needs the picture ended first.
  VPORT(std::array<float, 4>{0.0F, 0.5F, 0.0F, 0.5F});
  EXPECT_EQ(state().errorWord(GRIP_ERR_NUMBER), 7);
  EXPECT_EQ(state().picture.pictureNumber, 0);
  EXPECT_EQ(state().viewport.width[0], 0.5F);
}

}  // namespace
}  // namespace kestra::geometry_transformations_test
