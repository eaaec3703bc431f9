// Tests of the vector kernels: strided walks against the reference BLAS (whose
// negative-increment rule is the one the kernels follow), special factors and
// the worked cases against closed forms.
#include "numerics/linear_algebra/vector_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

extern "C" {
// These are Fortran symbols, hence the trailing underscore and every argument passed by address.
// The increments and counts are declared as int, so the linked BLAS must use integers of that
// width.
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
void daxpy_(const int* n, const double* a, const double* x, const int* incx, double* y, const int* incy);
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
double dasum_(const int* n, const double* x, const int* incx);
double dnrm2_(const int* n, const double* x, const int* incx);
// The result counts from 1 along the walk, not from 0, and is 0 for a count below 1. SVIMAXA is
// compared with it directly, so it must number the same way.
int idamax_(const int* n, const double* x, const int* incx);
void dscal_(const int* n, const double* a, double* x, const int* incx);
}

namespace kestra {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kVectorNaN = std::numeric_limits<double>::quiet_NaN();

// The same size and seed give the same values within one build, so a failing case can be repeated.
std::vector<double> randomVector(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-10.0, 10.0);
  std::vector<double> v(size);
  for (double& x : v) x = dist(gen);
  return v;
}

struct StrideCase {
  int n;
  int incx;
  int incy;
};

// Counts and increments of both signs, zero increments for the "any" kernels.
const StrideCase kStrides[] = {{0, 1, 1},  {1, 1, 1},   {7, 1, 1}, {13, 1, 1}, {5, 2, 3},   {5, -1, 1},
                               {5, 1, -2}, {6, -2, -3}, {4, 0, 1}, {4, 3, -1}, {9, -1, -1}, {-3, 1, 1}};

// Smallest array length that holds n elements spaced |inc| apart: n = 5 with inc = -2 needs 1 +
// 4·2 = 9, and a zero increment needs 1. An empty count still gets one element, so data() points
// at real storage when it is handed to the BLAS.
std::size_t extent(int n, int inc) {
  return n <= 0 ? 1 : static_cast<std::size_t>(1 + (n - 1) * std::abs(inc));
}

TEST(VectorOps, AnyIncrementKernelsAgreeWithReferenceBlas) {
  unsigned seed = 1;
  for (const StrideCase& c : kStrides) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " incx=" << c.incx << " incy=" << c.incy);
    // The seed advances for each vector, so x and y0 hold different values and a mix-up of the two
    // operands would show.
    const std::vector<double> x = randomVector(extent(c.n, c.incx), seed++);
    const std::vector<double> y0 = randomVector(extent(c.n, c.incy), seed++);

    // Both results start from y0 and are compared over their whole length, so a write into the
    // gaps between strided elements fails as well as a wrong element.
    std::vector<double> y = y0, yRef = y0;
    SVCOPYD(c.n, x, c.incx, y, c.incy);
    dcopy_(&c.n, x.data(), &c.incx, yRef.data(), &c.incy);
    EXPECT_EQ(y, yRef) << "copy";

    // The factors 1 and -1 stand beside a general one. The comparison allows 4 units in the last
    // place, because a library may fuse the multiplication and addition and round once instead of
    // twice.
    for (double a : {2.5, 1.0, -1.0}) {
      y = y0;
      yRef = y0;
      SVADDSCD(c.n, a, x, c.incx, y, c.incy);
      daxpy_(&c.n, &a, x.data(), &c.incx, yRef.data(), &c.incy);
      for (std::size_t i = 0; i < y.size(); ++i) EXPECT_DOUBLE_EQ(y[i], yRef[i]) << "axpy a=" << a;
    }

    // The two sums may be accumulated in different orders, so they need not match bit for bit.
    // Each product is at most 100 in magnitude, which makes an absolute tolerance workable.
    EXPECT_NEAR(SVDOTD(c.n, x, c.incx, y0, c.incy), ddot_(&c.n, x.data(), &c.incx, y0.data(), &c.incy),
                1e-12);

    if (c.incx != 0 && c.incy != 0) {  // a zero increment would swap one element repeatedly
      std::vector<double> sx = x, sy = y0, rx = x, ry = y0;
      SVSWAPD(c.n, sx, c.incx, sy, c.incy);
      dswap_(&c.n, rx.data(), &c.incx, ry.data(), &c.incy);
      EXPECT_EQ(sx, rx);
      EXPECT_EQ(sy, ry);
    }
  }
}

TEST(VectorOps, PositiveIncrementKernelsAgreeWithReferenceBlas) {
  unsigned seed = 100;
  for (const StrideCase& c : kStrides) {
    // Cases with zero or negative INCX are left out here. Those with counts 0 and -3 stay in, as
    // their increment is 1, so the results for an empty vector are compared too.
    if (c.incx < 1) continue;
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " incx=" << c.incx);
    std::vector<double> x = randomVector(extent(c.n, c.incx), seed++);
    EXPECT_NEAR(SVASUMD(c.n, x, c.incx), dasum_(&c.n, x.data(), &c.incx), 1e-12);
    EXPECT_NEAR(SVNORM2D(c.n, x, c.incx), dnrm2_(&c.n, x.data(), &c.incx), 1e-13);
    EXPECT_EQ(SVIMAXA(c.n, x, c.incx), idamax_(&c.n, x.data(), &c.incx));
    std::vector<double> xs = x, xr = x;
    const double a = -0.75;
    SVSCALD(c.n, a, xs, c.incx);
    dscal_(&c.n, &a, xr.data(), &c.incx);
    // Exact equality is possible because each element gets a single rounded multiplication. The
    // elements between the strides must match too.
    EXPECT_EQ(xs, xr);
  }
}

TEST(VectorOps, WorkedStridedCases) {
  // Copy with INCX = -1 reverses; with INCX = 0 broadcasts X(1).
  const std::vector<double> x = {1.0, 2.0, 3.0};
  std::vector<double> y(3, 0.0);
  // A negative increment starts the walk at the far end: the first element read is 1 + (1 -
  // 3)·(-1) = 3, then 2, then 1.
  SVCOPYD(3, x, -1, y, 1);
  EXPECT_EQ(y, (std::vector<double>{3.0, 2.0, 1.0}));
  SVCOPYD(3, x, 0, y, 1);
  EXPECT_EQ(y, (std::vector<double>{1.0, 1.0, 1.0}));

  // Swap with INCX = 2, INCY = -1: X(1), X(3), X(5) with Y(3), Y(2), Y(1).
  std::vector<double> sx = {1, 2, 3, 4, 5};
  std::vector<double> sy = {10, 20, 30};
  SVSWAPD(3, sx, 2, sy, -1);
  EXPECT_EQ(sx, (std::vector<double>{30, 2, 20, 4, 10}));
  EXPECT_EQ(sy, (std::vector<double>{5, 3, 1}));
  SVSWAPD(0, sx, 2, sy, -1);
  EXPECT_EQ(sy, (std::vector<double>{5, 3, 1}));

  // Negative increments in both vectors pair the same elements.
  const std::vector<double> a = {1, 2, 3, 4};
  const std::vector<double> b = {5, 6, 7, 8};
  // 1·5 + 2·6 + 3·7 + 4·8 = 70. Small integers have exact products and sums, so these checks need
  // no tolerance.
  EXPECT_EQ(SVDOTD(4, a, -1, b, -1), 70.0);
  EXPECT_EQ(SVDOTD(4, a, 1, b, 1), 70.0);
  EXPECT_EQ(SVDOTD(4, a, -1, b, 1), 60.0);  // 4·5 + 3·6 + 2·7 + 1·8
  EXPECT_EQ(SVDOTD(0, a, 1, b, 1), 0.0);
}

TEST(VectorOps, CopyToLowerPositionsWithinOneArrayShifts) {
  std::vector<double> v = {1, 2, 3, 4, 5, 6};
  std::span<double> all(v);
  // Source and target overlap, so the order of the walk matters. Going upwards, 3 and 4 are read
  // before 5 and 6 overwrite their places. Going downwards, 6 would land on the 4 before it was
  // read, giving 5, 6, 5, 6 in front.
  SVCOPYD(4, all.subspan(2), 1, all, 1);
  EXPECT_EQ(v, (std::vector<double>{3, 4, 5, 6, 5, 6}));
}

TEST(VectorOps, ScaleSpecialFactors) {
  std::vector<double> v = {kInf, kVectorNaN, -2.0, 3.0};
  // A plain multiplication would leave NaN in the first two elements, since 0 times infinity and 0
  // times NaN are both NaN. The zeros must be stored outright.
  SVSCALD(4, 0.0, v, 1);
  for (double x : v) EXPECT_EQ(x, 0.0);

  v = {kVectorNaN, 2.0};
  SVSCALD(2, 1.0, v, 1);
  EXPECT_TRUE(std::isnan(v[0]));
  EXPECT_EQ(v[1], 2.0);

  v = {0.0, 2.0, -3.0};
  SVSCALD(3, -1.0, v, 1);
  EXPECT_FALSE(std::signbit(v[0]));  // 0 - 0 is +0, not the -0 of a multiplication
  EXPECT_EQ(v[1], -2.0);
  EXPECT_EQ(v[2], 3.0);

  v = {1.0, 9.0, 2.0};
  SVSCALD(2, 3.0, v, 2);
  EXPECT_EQ(v, (std::vector<double>{3.0, 9.0, 6.0}));
  SVSCALD(2, 3.0, v, 0);  // not a positive increment: nothing happens
  EXPECT_EQ(v, (std::vector<double>{3.0, 9.0, 6.0}));
}

TEST(VectorOps, AddMultipleSpecialFactors) {
  const std::vector<double> x = {kVectorNaN, 1.0};
  std::vector<double> y = {5.0, 6.0};
  // With a factor of 0 the NaN in x must not reach y, which 0·NaN + 5 would let happen.
  SVADDSCD(2, 0.0, x, 1, y, 1);
  EXPECT_EQ(y, (std::vector<double>{5.0, 6.0}));
  SVADDSCD(-1, 2.0, x, 1, y, 1);
  EXPECT_EQ(y, (std::vector<double>{5.0, 6.0}));
  const std::vector<double> x2 = {1.0, 2.0};
  SVADDSCD(2, -1.0, x2, 1, y, 1);
  EXPECT_EQ(y, (std::vector<double>{4.0, 4.0}));
}

TEST(VectorOps, EuclideanNormWorkedValues) {
  // The squares of 1e200 overflow and those of 1e-200 underflow to zero, so a plain root of the
  // sum of squares would give infinity or 0. The tolerances follow the size of each result: 1e185
  // against 1.4e200 is a relative error of about 7e-16.
  const struct {
    std::vector<double> x;
    double expected;
    double tolerance;
  } table[] = {
      {{0, 0, 3, 4}, 5.0, 1e-15},
      {{1.0e200, 1.0e200}, 1.4142135623730951e200, 1e185},
      {{1.0e-200, 1.0e-200}, 1.4142135623730951e-200, 1e-215},
      {{0, 0}, 0.0, 0.0},
      {{-2.0}, 2.0, 0.0},
  };
  for (const auto& row : table) {
    const double got = SVNORM2D(static_cast<int>(row.x.size()), row.x, 1);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, row.expected, row.tolerance);
  }
  const std::vector<double> some = {3.0};
  EXPECT_EQ(SVNORM2D(0, some, 1), 0.0);
}

TEST(VectorOps, IndexOfLargestMagnitude) {
  const std::vector<double> x = {1, -3, 3, 2};
  EXPECT_EQ(SVIMAXA(4, x, 1), 2);   // the first of equal magnitudes
  // The walk sees 1 and 3, and the answer 2 is the position in the walk, not the array index 3.
  EXPECT_EQ(SVIMAXA(2, x, 2), 2);   // elements 1 and 3 of the array
  EXPECT_EQ(SVIMAXA(1, x, -7), 1);  // the increment is not read
  EXPECT_EQ(SVIMAXA(0, x, 1), 0);
}

TEST(VectorOps, SumOfMagnitudes) {
  const std::vector<double> x = {1, -2, 3, -4};
  EXPECT_EQ(SVASUMD(4, x, 1), 10.0);
  // A step of 3 picks elements 1 and 4: |1| + |-4| = 5.
  EXPECT_EQ(SVASUMD(2, x, 3), 5.0);
  EXPECT_EQ(SVASUMD(0, x, 1), 0.0);
}

TEST(VectorOps, WordsAreCopiedUnchanged) {
  // A signalling NaN pattern and an integer survive the copy bit for bit.
  const std::uint32_t pattern = 0x7fa00001U;
  float signalling = 0.0F;
  // The pattern has all exponent bits set and the quiet bit 0x00400000 clear. An operation that
  // quietens the NaN would turn it into 0x7fe00001, so the check is made on the bits; a NaN also
  // never compares equal to itself as a float.
  std::memcpy(&signalling, &pattern, sizeof pattern);
  const std::vector<float> xf = {signalling, 1.5F};
  std::vector<float> yf(2, 0.0F);
  SVCOPYR(2, xf, 1, yf, 1);
  std::uint32_t got = 0;
  std::memcpy(&got, &yf[0], sizeof got);
  EXPECT_EQ(got, pattern);
  EXPECT_EQ(yf[1], 1.5F);

  const std::vector<int> xi = {7, -8, 9};
  std::vector<int> yi(3, 0);
  SVCOPYR(3, xi, -1, yi, 1);
  EXPECT_EQ(yi, (std::vector<int>{9, -8, 7}));
  SVZEROR(2, yi);
  EXPECT_EQ(yi, (std::vector<int>{0, 0, 7}));
  NPFILL(3, 4, yi);
  EXPECT_EQ(yi, (std::vector<int>{4, 4, 4}));
  NPFILL(0, 5, yi);
  EXPECT_EQ(yi, (std::vector<int>{4, 4, 4}));

  std::vector<float> f(3, 2.0F);
  SVZEROR(3, f);
  EXPECT_EQ(f, (std::vector<float>{0.0F, 0.0F, 0.0F}));
  NPFILL(2, -1.25F, f);
  EXPECT_EQ(f, (std::vector<float>{-1.25F, -1.25F, 0.0F}));

  std::vector<double> d = {kVectorNaN, 1.0, 2.0};
  SVZEROD(2, d);
  EXPECT_EQ(d, (std::vector<double>{0.0, 0.0, 2.0}));
}

TEST(VectorOps, SmallestAndLargestElement) {
  const std::vector<float> x = {2.0F, 5.0F, -1.0F, 7.0F, 0.5F};
  EXPECT_EQ(NPVMAX(5, x, 1), 7.0F);
  EXPECT_EQ(NPVMIN(5, x, 1), -1.0F);
  EXPECT_EQ(NPVMAX(3, x, 2), 2.0F);  // 2, -1, 0.5
  EXPECT_EQ(NPVMIN(3, x, 2), -1.0F);
  EXPECT_EQ(NPVMAX(5, x, 0), 2.0F);  // X(1) even though later ones are larger
  EXPECT_EQ(NPVMIN(5, x, -1), 2.0F);
  // An empty count gives 0, not X(1), which is 2 here.
  EXPECT_EQ(NPVMAX(0, x, 1), 0.0F);
  EXPECT_EQ(NPVMIN(-2, x, 1), 0.0F);
}

TEST(VectorOpsDeathTest, ShortSpanStopsWithNonZeroCode) {
  std::vector<double> x(4, 1.0);
  std::vector<double> y(4, 0.0);
  // Each call walks past a span of 4: here x needs 1 + 2·2 = 5 elements, the next call needs 5 in
  // both vectors, and the last needs 1 + 1·4 = 5 in x, as a negative step reaches just as far. The
  // stop happens in a child process, so the test itself goes on.
  EXPECT_EXIT(SVCOPYD(3, x, 2, y, 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(SVADDSCD(5, 2.0, x, 1, y, 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(SVDOTD(2, x, -4, y, 1), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
