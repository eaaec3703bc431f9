// Tests of the spline fit of fractiles: knot placement, B-spline evaluation
// against closed forms, fits that must reproduce distribution functions lying
// in the spline space exactly, a fit to normal fractiles against Boost.Math,
// the unimodal fit's shape, and the error codes.
#include "distributions/splines/spline_fit.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <vector>

namespace kestra {
namespace {

// Exercises the fit through one path: a test fills an Options, fit hands it to SPFIT1 and returns
// the outputs as a Fit, and value evaluates the resulting distribution or density spline at a
// point. The basis and knot tests bypass that path and call SPBASV or SPKNT5 directly. The error
// code has to be checked before a spline handle is dereferenced, because a rejected fit leaves
// both handles empty. Expected values come from closed forms, from a truncated normal, or from
// knots worked out by hand.
struct Fit {
  SplineHandle f, dens;
  double rss = -1.0, top = 0.0, shape = 0.0;
  int ierr = 99;
};

// The defaults describe a plain cubic fit, so a test sets just the fields it is about. Five
// coefficients are also the most that three fractiles allow with iend 0, as ErrorCodes shows.
struct Options {
  int m = 5, iend = 0, iuni = 0, itop = 1;
  double top = 0.0, shape = 0.0;
  int ileft = 3, iright = 3, iinfl = 0;
};

Fit fit(const std::vector<double>& x, const std::vector<double>& p, const std::vector<double>& w, double lo,
        double hi, const Options& o) {
  Fit r;
  // SPFIT1 both reads and overwrites top and shape, so they are copied into the result first and
  // the caller's options stay unchanged.
  r.top = o.top;
  r.shape = o.shape;
  SPFIT1(x, p, w, lo, hi, 1.0, o.m, o.iend, o.iuni, o.itop, r.top, r.shape, o.ileft, o.iright, o.iinfl, r.rss,
         r.f, r.dens, r.ierr);
  return r;
}

double value(const SPLOBJ& s, double x) {
  // The interval hint starts afresh on every call, so the result does not depend on earlier
  // evaluations.
  int ipos = 0, ierr = 0;
  double v = -1.0;
  SPVAL(x, ipos, v, s, ierr);
  EXPECT_EQ(ierr, 0);
  return v;
}

std::vector<double> ones(std::size_t n) { return std::vector<double>(n, 1.0); }

TEST(SplineFitTest, SpecimenFit) {
  // Fractiles 1, 2, 3 at 0.2, 0.5, 0.8 on [0, 4], five coefficients.
  const Fit r = fit({1, 2, 3}, {0.2, 0.5, 0.8}, ones(3), 0.0, 4.0, Options{});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.f->order, 4);
  EXPECT_EQ(r.f->ncoef, 5);
  // Order 4 plus 5 coefficients gives 9 knots. Four sit at each bound, which leaves one inner knot
  // at 2, the mean of the three fractiles.
  EXPECT_EQ(r.f->knots, (std::vector<double>{0, 0, 0, 0, 2, 4, 4, 4, 4}));
  EXPECT_NEAR(r.f->coefs[0], 0.0, 1e-15);
  EXPECT_NEAR(r.f->coefs[4], 1.0, 1e-15);
  // Strictly increasing coefficients are sufficient for the spline itself to increase.
  for (int i = 1; i < 5; ++i) EXPECT_GT(r.f->coefs[i], r.f->coefs[i - 1]);
  // Differentiation lowers the order and the number of coefficients by one and drops one knot at
  // each end, so 3 + 4 = 7 knots remain.
  EXPECT_EQ(r.dens->order, 3);
  EXPECT_EQ(r.dens->ncoef, 4);
  EXPECT_EQ(r.dens->knots, (std::vector<double>{0, 0, 0, 2, 4, 4, 4}));
  // With fourfold end knots a single basis function is nonzero at each bound, so the value there
  // is the end coefficient itself and can be compared exactly.
  EXPECT_EQ(value(*r.f, 4.0), r.f->coefs[4]);
  EXPECT_EQ(value(*r.f, 0.0), r.f->coefs[0]);
  EXPECT_EQ(value(*r.f, -0.5), 0.0);
  // RSS as defined, from the returned spline.
  double rss = 0.0;
  const double xs[] = {1, 2, 3}, ps[] = {0.2, 0.5, 0.8};
  for (int j = 0; j < 3; ++j) rss += std::pow(value(*r.f, xs[j]) - ps[j], 2);
  EXPECT_NEAR(r.rss, rss, 1e-15);
}

TEST(SplineFitTest, BasisMatchesBernsteinOnOnePiece) {
  // With four coefficients the cubic B-splines on [a, b] are the Bernstein
  // polynomials.
  const std::vector<double> t{1, 1, 1, 1, 3, 3, 3, 3};
  SplineHandle s = SPNEW(4, 4, t, {}, 0);
  ASSERT_TRUE(s);
  for (double x : {1.0, 1.3, 2.0, 2.9, 3.0}) {
    std::vector<double> vals(4, -1.0);
    int ipos = 0;
    SPBASV(x, ipos, vals, *s);
    const double u = (x - 1.0) / 2.0;
    // The position is the zero-based index of the knot that starts the interval: knots[3] = 1 and
    // knots[4] = 3. At x = 3 it must stay 3, so the last interval is closed on the right.
    EXPECT_EQ(ipos, 3);
    EXPECT_NEAR(vals[0], std::pow(1 - u, 3), 1e-15);
    EXPECT_NEAR(vals[1], 3 * u * std::pow(1 - u, 2), 1e-15);
    EXPECT_NEAR(vals[2], 3 * u * u * (1 - u), 1e-15);
    EXPECT_NEAR(vals[3], u * u * u, 1e-15);
  }
  std::vector<double> vals(4, -1.0);
  // Outside the knots the basis values are set to zero but the position is left alone; starting
  // from 2 makes a change visible.
  int ipos = 2;
  SPBASV(3.5, ipos, vals, *s);
  EXPECT_EQ(vals, std::vector<double>(4, 0.0));
  EXPECT_EQ(ipos, 2);
}

TEST(SplineFitTest, BasisIsPartitionOfUnityWithHint) {
  // The double knot at 1.5 creates an empty interval that the search has to step over. Twelve
  // knots less order 4 give the 8 coefficients.
  const std::vector<double> t{0, 0, 0, 0, 0.5, 1.5, 1.5, 2.5, 4, 4, 4, 4};
  SplineHandle s = SPNEW(8, 4, t, {}, 0);
  // Declared outside the loop so that each call receives the interval found by the previous one.
  // The step 0.125 is exact in binary, so x lands on the knots themselves, including the right
  // bound.
  int ipos = 0;
  for (double x = 0.0; x <= 4.0; x += 0.125) {
    std::vector<double> vals(4, 0.0);
    SPBASV(x, ipos, vals, *s);
    double sum = 0.0;
    for (double v : vals) {
      EXPECT_GE(v, 0.0);
      sum += v;
    }
    EXPECT_NEAR(sum, 1.0, 1e-14) << x;
    EXPECT_LE(s->knots[ipos], x);
  }
}

TEST(SplineFitTest, LinearDistributionReproducedExactly) {
  // Uniform on [0, 4]: F(x) = x/4 lies in the spline space (free ends and
  // matched ends), its B-spline coefficients are the knot averages / 4.
  std::vector<double> x, p;
  for (int j = 1; j <= 9; ++j) {
    x.push_back(0.4 * j);
    p.push_back(0.1 * j);
  }
  for (int iend : {0, 2}) {
    Options o;
    o.m = 8;
    o.iend = iend;
    const Fit r = fit(x, p, ones(x.size()), 0.0, 4.0, o);
    ASSERT_EQ(r.ierr, 0) << iend;
    EXPECT_LT(r.rss, 1e-24);
    for (int i = 0; i < r.f->ncoef; ++i) {
      // The three knots strictly inside the index range of basis function i are averaged. The
      // first average is 0 and the last (4 + 4 + 4) / 3 = 4, giving coefficients 0 and 1, the
      // values of F at the bounds.
      const double greville = (r.f->knots[i + 1] + r.f->knots[i + 2] + r.f->knots[i + 3]) / 3.0;
      EXPECT_NEAR(r.f->coefs[i], greville / 4.0, 1e-12) << i;
    }
    for (double z = 0.0; z <= 4.0; z += 0.25) {
      EXPECT_NEAR(value(*r.dens, z), 0.25, 1e-11);
    }
  }
}

TEST(SplineFitTest, CubicDistributionWithZeroEndDensity) {
  // Beta(2, 2): F = 3x² - 2x³ on [0, 1], density 6x(1 - x), zero at both
  // ends: end condition 1 reproduces it.
  std::vector<double> x, p;
  for (int j = 1; j <= 11; ++j) {
    // Dividing by 12 keeps the eleven fractiles strictly between 0 and 1; a fractile on a bound is
    // rejected.
    const double u = j / 12.0;
    x.push_back(u);
    p.push_back(3 * u * u - 2 * u * u * u);
  }
  // With m = 4 nothing is left to fit: the end values and zero end densities force the
  // coefficients 0, 0, 1, 1, which is 3u²(1 - u) + u³ = 3u² - 2u³.
  for (int m : {4, 7, 15}) {
    Options o;
    o.m = m;
    o.iend = 1;
    const Fit r = fit(x, p, ones(x.size()), 0.0, 1.0, o);
    ASSERT_EQ(r.ierr, 0) << m;
    for (double u = 0.0; u <= 1.0; u += 1.0 / 64) {
      EXPECT_NEAR(value(*r.f, u), 3 * u * u - 2 * u * u * u, 1e-10) << m << " " << u;
      EXPECT_NEAR(value(*r.dens, u), 6 * u * (1 - u), 1e-8) << m << " " << u;
    }
  }
}

// The normal distribution N(10, 2) truncated to [3, 17], through Boost.Math.
double truncatedNormalCdf(double z, double mean, double sd, double lo, double hi) {
  const boost::math::normal_distribution<double> nd(mean, sd);
  const double a = boost::math::cdf(nd, lo), b = boost::math::cdf(nd, hi);
  // Rescaling makes the function exactly 0 at lo and 1 at hi, the end values that the fitted
  // spline takes.
  return (boost::math::cdf(nd, z) - a) / (b - a);
}

TEST(SplineFitTest, NormalFractilesFitWithinTolerance) {
  std::vector<double> x, p;
  for (int j = 0; j < 19; ++j) {
    x.push_back(3.5 + 13.0 * j / 18.0);
    p.push_back(truncatedNormalCdf(x.back(), 10.0, 2.0, 3.0, 17.0));
  }
  for (int iend : {0, 1, 2}) {
    for (int m : {8, 12, 16}) {
      Options o;
      o.m = m;
      o.iend = iend;
      const Fit r = fit(x, p, ones(x.size()), 3.0, 17.0, o);
      ASSERT_EQ(r.ierr, 0) << iend << " " << m;
      EXPECT_LT(r.rss, 1e-5);
      double last = -1.0;
      for (double z = 3.0; z <= 17.0; z += 0.02) {
        const double fz = value(*r.f, z);
        EXPECT_GE(fz, last - 1e-15) << z;
        EXPECT_GE(value(*r.dens, z), -1e-12) << z;
        EXPECT_NEAR(fz, truncatedNormalCdf(z, 10.0, 2.0, 3.0, 17.0), 1.5e-3) << iend << " " << m << " " << z;
        last = fz;
      }
    }
  }
}

std::vector<double> standardNormalFractiles() {
  std::vector<double> x;
  // The step is 0.5, so x[7] = -3.5 + 3.5 is exactly 0 and the set is symmetric about it.
  for (int j = 0; j < 15; ++j) x.push_back(-3.5 + 7.0 * j / 14.0);
  return x;
}

TEST(SplineFitTest, UnimodalFitAroundGivenTop) {
  const std::vector<double> x = standardNormalFractiles();
  std::vector<double> p;
  for (double z : x) p.push_back(truncatedNormalCdf(z, 0.0, 1.0, -4.0, 4.0));
  Options o;
  o.m = 10;
  o.iend = 1;
  o.iuni = 1;
  o.itop = 4;
  o.top = x[7];  // a fractile (the median, 0)
  const Fit r = fit(x, p, ones(x.size()), -4.0, 4.0, o);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.top, x[7]);
  // The unimodal fit uses order 5, one more than the plain fit, so its density is a piecewise
  // cubic.
  EXPECT_EQ(r.f->order, 5);
  bool knot = false;
  // Exact comparison is intended: the given top must enter the knots unrounded.
  for (double t : r.f->knots) knot = knot || t == x[7];
  EXPECT_TRUE(knot);
  EXPECT_NEAR(value(*r.dens, -4.0), 0.0, 1e-14);
  EXPECT_NEAR(value(*r.dens, 4.0), 0.0, 1e-14);
  // Starting from 0 also requires the density to be nonnegative, up to the slack, on the rising
  // side.
  double last = 0.0;
  for (double z = -4.0; z <= x[7]; z += 0.05) {
    const double d = value(*r.dens, z);
    EXPECT_GE(d, last - 1e-13) << z;
    last = d;
  }
  last = value(*r.dens, x[7]);
  for (double z = x[7]; z <= 4.0; z += 0.05) {
    const double d = value(*r.dens, z);
    EXPECT_LE(d, last + 1e-13) << z;
    last = d;
  }
  for (double z = -4.0; z <= 4.0; z += 0.05) {
    EXPECT_NEAR(value(*r.f, z), truncatedNormalCdf(z, 0.0, 1.0, -4.0, 4.0), 1.5e-3) << z;
  }
}

TEST(SplineFitTest, UnimodalTopPointMethods) {
  // Symmetric normal fractiles: every method finds the top near 0.
  const std::vector<double> x = standardNormalFractiles();
  std::vector<double> p;
  for (double z : x) p.push_back(truncatedNormalCdf(z, 0.0, 1.0, -4.0, 4.0));
  for (int itop : {1, 2, 3}) {
    Options o;
    o.m = 10;
    o.iend = 1;
    o.iuni = 1;
    o.itop = itop;
    o.shape = 0.01;
    o.iinfl = 1;
    const Fit r = fit(x, p, ones(x.size()), -4.0, 4.0, o);
    ASSERT_EQ(r.ierr, 0) << itop;
    EXPECT_NEAR(r.top, 0.0, 1e-12) << itop;
    EXPECT_GE(r.shape, 0.0);
    EXPECT_LE(r.shape, 0.01);
  }
}

TEST(SplineFitTest, ErrorCodes) {
  const std::vector<double> x{1, 2, 3}, p{0.2, 0.5, 0.8};
  struct Row {
    std::vector<double> x, w;
    double lo, hi;
    Options o;
    int ierr;
  };
  // F(lo) = 0 and F(hi) = 1 fix two coefficients, and iend = 1 fixes two more. Three fractiles can
  // determine three others, so m may reach 5 with iend 0 and 7 with iend 1; one more gives -4.
  Options m6;
  m6.m = 6;
  Options m7e1;
  m7e1.m = 7;
  m7e1.iend = 1;
  Options m8e1 = m7e1;
  m8e1.m = 8;
  Options m4;
  m4.m = 4;
  Options badEnd;
  badEnd.iend = 3;
  Options uni;
  uni.iuni = 1;
  uni.iend = 1;
  uni.m = 6;
  uni.itop = 4;
  uni.top = 2.0;
  // Each variant from here on changes one field of uni, which ties the expected code to that
  // field.
  Options uniEnd0 = uni;
  uniEnd0.iend = 0;
  Options uniM5 = uni;
  uniM5.m = 5;
  Options uniTop5 = uni;
  uniTop5.itop = 5;
  Options uniTopAtBound = uni;
  uniTopAtBound.top = 4.0;
  Options uniLeft = uni;
  uniLeft.ileft = 0;
  Options uniRight = uni;
  uniRight.iright = 4;
  Options uniShape = uni;
  uniShape.shape = -1.0;
  // Columns are fractiles, weights, lower and upper bound, options and expected code. Fractiles
  // must increase strictly and weights must be positive. A bound equal to the nearest fractile is
  // an error too: -71 for the lower, -72 for the upper, -70 for both.
  const std::vector<Row> rows = {
      {x, ones(3), 0, 4, m6, -4},
      {x, ones(3), 0, 4, m7e1, 0},
      {x, ones(3), 0, 4, m8e1, -4},
      {x, ones(3), 0, 4, m4, 0},
      {x, ones(3), 0, 4, badEnd, -4},
      {{1, 2, 2}, ones(3), 0, 4, Options{}, -6},
      {x, {1, -1, 1}, 0, 4, Options{}, -8},
      {x, {1, 0, 1}, 0, 4, Options{}, -8},
      {x, ones(3), 1, 4, Options{}, -71},
      {x, ones(3), 0, 3, Options{}, -72},
      {x, ones(3), 1, 3, Options{}, -70},
      {x, ones(3), 0, 4, uniEnd0, -13},
      {x, ones(3), 0, 4, uniM5, -4},
      {x, ones(3), 0, 4, uniTop5, -1},
      {x, ones(3), 0, 4, uniTopAtBound, -9},
      {x, ones(3), 0, 4, uniLeft, -2},
      {x, ones(3), 0, 4, uniRight, -3},
      {x, ones(3), 0, 4, uniShape, -5},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Fit r = fit(row.x, p, row.w, row.lo, row.hi, row.o);
    EXPECT_EQ(r.ierr, row.ierr) << "row " << i;
    if (row.ierr != 0) {
      EXPECT_FALSE(r.f) << "row " << i;
      EXPECT_FALSE(r.dens) << "row " << i;
    } else {
      EXPECT_TRUE(r.f) << "row " << i;
    }
  }
}

TEST(SplineFitTest, KnotsWithTopPoint) {
  // Eight fractiles, M = 7: two block-mean knots; a top point near neither
  // is inserted among the M - 6 = 1 knot of the smaller set.
  const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
  SplineHandle s;
  int ierr = 0;
  SPKNT5(x, 0.0, 10.0, 6.0, s, 7, ierr);
  ASSERT_EQ(ierr, 0);
  // Block means with r = 2: (1,1,2,2,3,3,4,4) and (5,5,6,6,7,7,8,8).
  EXPECT_EQ(s->ncoef, 7);
  // The block means are 20/8 = 2.5 and 52/8 = 6.5. The top 6 is 0.5 from the nearer one, beyond
  // the limit of 0.01, so the single mean of all eight, 4.5, is used and 6 is added beside it.
  EXPECT_EQ(s->knots, (std::vector<double>{0, 0, 0, 0, 0, 4.5, 6, 10, 10, 10, 10, 10}));
  // A top point within 0.001·10 of a block mean replaces it.
  SPKNT5(x, 0.0, 10.0, 6.505, s, 7, ierr);
  EXPECT_EQ(s->ncoef, 7);
  // 6.505 is 0.005 from 6.5, so it takes that place and 2.5 survives. Indices 0 to 4 hold the
  // fivefold lower bound, so the inner knots are 5 and 6.
  EXPECT_EQ(s->knots[6], 6.505);
  EXPECT_EQ(s->knots[5], 2.5);
}

}  // namespace
}  // namespace kestra
