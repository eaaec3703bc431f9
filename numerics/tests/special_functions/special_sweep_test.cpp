// A sweep of every special function over its whole domain: a few hundred
// arguments per function, drawn log-uniformly from a fixed seed and split into
// regions (special_sweep_fixture.py), against mpmath. With recovery on, no
// call may stop the program, and every result must meet the relative error
// bound of its function and region, or else carry a flag: a pending error for
// the SETERR family, a status other than 0 for the status family, the value 1
// for the logarithmic incomplete beta ratio.
//
// Errors are relative; for the logarithmic functions they are absolute below
// magnitude 1 (|error|/max(1, |value|)). A reference beyond the double range is
// met by the infinity of the same sign; one below it (written 0) by a value of
// at most 1e-300 in magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include "numerics/special_functions/digamma.hpp"
#include "numerics/special_functions/error_functions.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/special_functions/incomplete_gamma.hpp"
#include "numerics/special_functions/status_functions.hpp"
#include "numerics/tests/special_functions/special_regions_mpmath.inc"
#include "numerics/tests/special_functions/special_sweep_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using mpmath_sweep::SweepPoint;
using testing_support::SpecialFunctionTest;

class SpecialSweepTest : public SpecialFunctionTest {};

enum class Scale { relative, logarithmic };

double sweepError(double value, double ref, Scale scale) {
  if (std::isnan(value)) return INFINITY;
  if (std::isinf(ref)) return std::isinf(value) && (value > 0.0) == (ref > 0.0) ? 0.0 : INFINITY;
  if (ref == 0.0) return std::fabs(value) <= 1e-300 ? 0.0 : INFINITY;
  if (scale == Scale::logarithmic) return std::fabs(value - ref) / std::max(1.0, std::fabs(ref));
  return std::fabs((value - ref) / ref);
}

// One evaluation: the value, and the status the function answered (0 for the
// SETERR family, whose flag is the pending error).
using Evaluate = std::function<double(const SweepPoint&, int& status)>;

// Checks every point of a function. bounds[r] is the bound of region r; refs,
// when given, replace the points' own references.
void sweep(const char* name, std::span<const SweepPoint> points, std::span<const char* const> regions,
           std::span<const double> bounds, const Evaluate& evaluate, Scale scale,
           std::span<const double> refs = {}) {
  ASSERT_EQ(regions.size(), bounds.size()) << name;
  SVERRSAV(2, 1, true);  // recovery on
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SweepPoint& p = points[i];
    SVERRSAV(1, 0, true);
    int status = 0;
    const double value = evaluate(p, status);
    const bool flagged = status != 0 || SVERRSAV(1, 0, false) != 0;
    if (flagged) continue;
    const double ref = refs.empty() ? p.ref : refs[i];
    const double error = sweepError(value, ref, scale);
    const auto region = static_cast<std::size_t>(p.region);
    EXPECT_LE(error, bounds[region]) << name << " in \"" << regions[region] << "\" at (" << p.a << ", " << p.b
                                     << ", " << p.c << "): " << value << ", mpmath " << ref;
  }
  SVERRSAV(1, 0, true);
}

TEST_F(SpecialSweepTest, Gamma) {
  const double bounds[] = {1e-15, 1e-15};
  sweep(
      "DGAMMA", mpmath_sweep::kDGAMMA, mpmath_sweep::kDGAMMARegions, bounds,
      [](const SweepPoint& p, int&) { return DGAMMA(p.a); }, Scale::relative);
  sweep(
      "SVGAMMST", mpmath_sweep::kDGAMMA, mpmath_sweep::kDGAMMARegions, bounds,
      [](const SweepPoint& p, int& s) { return SVGAMMST(p.a, s); }, Scale::relative);
}

TEST_F(SpecialSweepTest, LogGamma) {
  const double bounds[] = {1e-15, 1e-15};
  sweep(
      "DLNGAM", mpmath_sweep::kDLNGAM, mpmath_sweep::kDLNGAMRegions, bounds,
      [](const SweepPoint& p, int&) { return DLNGAM(p.a); }, Scale::logarithmic);
  sweep(
      "SVLGAMST", mpmath_sweep::kDLNGAM, mpmath_sweep::kDLNGAMRegions, bounds,
      [](const SweepPoint& p, int& s) { return SVLGAMST(p.a, s); }, Scale::logarithmic);
}

TEST_F(SpecialSweepTest, ReciprocalGamma) {
  const double bounds[] = {1e-15, 1e-15, 1e-13};
  sweep(
      "SVGAMREC", mpmath_sweep::kSVGAMREC, mpmath_sweep::kSVGAMRECRegions, bounds,
      [](const SweepPoint& p, int&) { return SVGAMREC(p.a); }, Scale::relative);
}

TEST_F(SpecialSweepTest, Beta) {
  const double bounds[] = {5e-13, 1e-15};
  sweep(
      "DBETA", mpmath_sweep::kDBETA, mpmath_sweep::kDBETARegions, bounds,
      [](const SweepPoint& p, int&) { return DBETA(p.a, p.b); }, Scale::relative);
  const double logBounds[] = {2e-15, 1e-15};
  sweep(
      "DLBETA", mpmath_sweep::kDLBETA, mpmath_sweep::kDLBETARegions, logBounds,
      [](const SweepPoint& p, int&) { return DLBETA(p.a, p.b); }, Scale::logarithmic);
}

TEST_F(SpecialSweepTest, LogOnePlusXAndExpMinusOneOverX) {
  const double bounds[] = {1e-15, 1e-15, 1e-15};
  sweep(
      "DLNREL", mpmath_sweep::kDLNREL, mpmath_sweep::kDLNRELRegions, bounds,
      [](const SweepPoint& p, int&) { return DLNREL(p.a); }, Scale::relative);
  const double expBounds[] = {1e-15, 1e-15};
  sweep(
      "SVEXPM1X", mpmath_sweep::kSVEXPM1X, mpmath_sweep::kSVEXPM1XRegions, expBounds,
      [](const SweepPoint& p, int&) { return SVEXPM1X(p.a); }, Scale::relative);
}

TEST_F(SpecialSweepTest, ErrorFunctions) {
  const double erfcBounds[] = {1e-15, 2e-13};
  sweep(
      "DERFC", mpmath_sweep::kDERFC, mpmath_sweep::kDERFCRegions, erfcBounds,
      [](const SweepPoint& p, int&) { return DERFC(p.a); }, Scale::relative);
  sweep(
      "SVERFCST", mpmath_sweep::kDERFC, mpmath_sweep::kDERFCRegions, erfcBounds,
      [](const SweepPoint& p, int& s) { return SVERFCST(p.a, s); }, Scale::relative);
  const double erfBounds[] = {1e-15, 1e-15};
  sweep(
      "SVERFD", mpmath_sweep::kSVERFD, mpmath_sweep::kSVERFDRegions, erfBounds,
      [](const SweepPoint& p, int&) { return SVERFD(p.a); }, Scale::relative);
  sweep(
      "SVERFST", mpmath_sweep::kSVERFD, mpmath_sweep::kSVERFDRegions, erfBounds,
      [](const SweepPoint& p, int& s) { return SVERFST(p.a, s); }, Scale::relative);
}

TEST_F(SpecialSweepTest, Digamma) {
  const double bounds[] = {1e-15, 1e-15};
  sweep(
      "DPSI", mpmath_sweep::kDPSI, mpmath_sweep::kDPSIRegions, bounds,
      [](const SweepPoint& p, int&) { return DPSI(p.a); }, Scale::relative);
  sweep(
      "SVPSIST", mpmath_sweep::kDPSI, mpmath_sweep::kDPSIRegions, bounds,
      [](const SweepPoint& p, int& s) { return SVPSIST(p.a, s); }, Scale::relative);
}

TEST_F(SpecialSweepTest, IncompleteGamma) {
  const double lowerBounds[] = {1e-12, 1e-12, 1e-12};
  sweep(
      "DGAMI", mpmath_sweep::kDGAMI, mpmath_sweep::kDGAMIRegions, lowerBounds,
      [](const SweepPoint& p, int&) { return DGAMI(p.a, p.b); }, Scale::relative);
  const double upperBounds[] = {5e-13, 5e-13, 1e-13, 1e-12};
  sweep(
      "DGAMIC", mpmath_sweep::kDGAMIC, mpmath_sweep::kDGAMICRegions, upperBounds,
      [](const SweepPoint& p, int&) { return DGAMIC(p.a, p.b); }, Scale::relative);
  const double tricomiBounds[] = {5e-13, 1e-13, 1e-12};
  sweep(
      "DGAMIT", mpmath_sweep::kDGAMIT, mpmath_sweep::kDGAMITRegions, tricomiBounds,
      [](const SweepPoint& p, int&) { return DGAMIT(p.a, p.b); }, Scale::relative);
}

TEST_F(SpecialSweepTest, IncompleteBeta) {
  const double bounds[] = {5e-13, 5e-13, 5e-13};
  sweep(
      "DBETAI", mpmath_sweep::kDBETAI, mpmath_sweep::kDBETAIRegions, bounds,
      [](const SweepPoint& p, int&) { return DBETAI(p.a, p.b, p.c); }, Scale::relative);
  sweep(
      "SVIBETAQ", mpmath_sweep::kDBETAI, mpmath_sweep::kDBETAIRegions, bounds,
      [](const SweepPoint& p, int& s) {
        const double v = SVIBETAQ(p.a, p.b, p.c);
        if (v == 1.0) s = 1;  // the flag value
        return v;
      },
      Scale::logarithmic, mpmath_sweep::kLogIbetaRef);
}

// ---------------------------------------------------------------------------
// The regions where the functions are hardest (special_regions_fixture.py),
// with the arguments once reported as stops, lost digits or NaN. The bounds
// are relative throughout: next to a zero the value keeps its relative
// accuracy.

namespace regions = mpmath_regions;

TEST_F(SpecialSweepTest, GammaUpToItsTrueOverflowBound) {
  const double bounds[] = {1e-15, 1e-15, 1e-15};
  sweep(
      "DGAMMA", regions::kDGAMMA, regions::kDGAMMARegions, bounds,
      [](const SweepPoint& p, int&) { return DGAMMA(p.a); }, Scale::relative);
  sweep(
      "SVGAMMST", regions::kDGAMMA, regions::kDGAMMARegions, bounds,
      [](const SweepPoint& p, int& s) { return SVGAMMST(p.a, s); }, Scale::relative);
  // The largest double with a finite gamma function is not flagged; the next
  // one overflows, with its report or status.
  const double top = 171.6243769563027;
  recoveryOn();
  EXPECT_TRUE(std::isfinite(DGAMMA(top)));
  EXPECT_EQ(pendingError(), 0);
  EXPECT_STOPS_WITH(DGAMMA(std::nextafter(top, INFINITY)), 3, "DGAMMA  X SO BIG GAMMA OVERFLOWS");
  int status = 0;
  SVGAMMST(std::nextafter(top, INFINITY), status);
  EXPECT_EQ(status, 1);
}

TEST_F(SpecialSweepTest, CotangentNextToItsZerosAndAtAnySize) {
  const double bounds[] = {1e-15, 1e-15, 1e-15, 1e-15};
  sweep(
      "DCOT", regions::kDCOT, regions::kDCOTRegions, bounds,
      [](const SweepPoint& p, int&) { return DCOT(p.a); }, Scale::relative);
  // Large arguments carry the warning that the last bit of x moves the value
  // (error 1), never a stop, and the value is the exact one at the double x.
  recoveryOn();
  for (const SweepPoint& p : regions::kDCOT) {
    SVERRSAV(1, 0, true);
    const double value = DCOT(p.a);
    EXPECT_LE(pendingError(), 1) << "x = " << p.a;
    EXPECT_LE(sweepError(value, p.ref, Scale::relative), 1e-15) << "x = " << p.a << ": " << value;
  }
}

TEST_F(SpecialSweepTest, DigammaNextToItsZero) {
  const double bounds[] = {1e-15, 1e-15, 1e-15};
  sweep(
      "DPSI", regions::kDPSI, regions::kDPSIRegions, bounds,
      [](const SweepPoint& p, int&) { return DPSI(p.a); }, Scale::relative);
  sweep(
      "SVPSIST", regions::kDPSI, regions::kDPSIRegions, bounds,
      [](const SweepPoint& p, int& s) { return SVPSIST(p.a, s); }, Scale::relative);
}

TEST_F(SpecialSweepTest, LogGammaNextToItsZeros) {
  const double bounds[] = {1e-15, 1e-15, 1e-15, 1e-15};
  sweep(
      "DLNGAM", regions::kDLNGAM, regions::kDLNGAMRegions, bounds,
      [](const SweepPoint& p, int&) { return DLNGAM(p.a); }, Scale::relative);
  sweep(
      "SVLGAMST", regions::kDLNGAM, regions::kDLNGAMRegions, bounds,
      [](const SweepPoint& p, int& s) { return SVLGAMST(p.a, s); }, Scale::relative);
}

TEST_F(SpecialSweepTest, UpperIncompleteGammaNextToNegativeIntegersOverflowsToInfinity) {
  const double bounds[] = {1e-13, 1e-13};
  sweep(
      "DGAMIC", regions::kDGAMIC, regions::kDGAMICRegions, bounds,
      [](const SweepPoint& p, int&) { return DGAMIC(p.a, p.b); }, Scale::relative);
  // Where the value is beyond the double range it is +infinity with the
  // floating-point overflow raised, flagged or not, and never NaN.
  recoveryOn();
  int overflows = 0;
  for (const SweepPoint& p : regions::kDGAMIC) {
    if (!std::isinf(p.ref)) continue;
    ++overflows;
    std::feclearexcept(FE_ALL_EXCEPT);
    const double value = DGAMIC(p.a, p.b);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW)) << "a = " << p.a << ", x = " << p.b;
    EXPECT_EQ(value, INFINITY) << "a = " << p.a << ", x = " << p.b;
  }
  EXPECT_GT(overflows, 50);
}

TEST_F(SpecialSweepTest, LowerTricomiLogarithmBeyondItsContinuedFraction) {
  const double bounds[] = {1e-15, 1e-15};
  sweep(
      "D9LGIT", regions::kD9LGIT, regions::kD9LGITRegions, bounds,
      [](const SweepPoint& p, int&) { return D9LGIT(p.a, p.b, p.c); }, Scale::relative);
}

TEST_F(SpecialSweepTest, IncompleteBetaAtTheLargestParametersWithRecoveryOff) {
  // Recovery stays off (the test's start state): a report of any kind would
  // stop the test program.
  const std::span<const SweepPoint> points = regions::kDBETAI;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SweepPoint& p = points[i];
    const double value = DBETAI(p.a, p.b, p.c);
    EXPECT_LE(sweepError(value, p.ref, Scale::relative), 1e-13)
        << "DBETAI(" << p.a << ", " << p.b << ", " << p.c << ") = " << value << ", mpmath " << p.ref;
    const double logValue = SVIBETAQ(p.a, p.b, p.c);
    // The flag value 1 only where ln I itself is below the double range.
    if (logValue == 1.0 && std::isinf(regions::kLogIbetaRef[i])) continue;
    EXPECT_LE(sweepError(logValue, regions::kLogIbetaRef[i], Scale::logarithmic), 1e-13)
        << "SVIBETAQ(" << p.a << ", " << p.b << ", " << p.c << ") = " << logValue << ", mpmath "
        << regions::kLogIbetaRef[i];
  }
  EXPECT_EQ(pendingError(), 0);
}

}  // namespace
}  // namespace kestra
