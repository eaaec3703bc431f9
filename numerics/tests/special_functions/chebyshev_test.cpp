// Tests of the Chebyshev series evaluation and term counts, and of the
// coefficient tables themselves: every series must reproduce the function it
// stands for (mpmath values at 50 digits).
#include "numerics/special_functions/chebyshev.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <span>
#include <string>

#include "numerics/machine_constants.hpp"
#include "numerics/special_functions/chebyshev_series.hpp"
#include "numerics/tests/special_functions/special_values_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::SpecialFunctionTest;

// A table paired with the number of leading terms that must survive truncation. The span only
// views the coefficients, so the table has to outlive it.
struct Series {
  std::span<const double> table;
  int kept;  // terms the library keeps at its accuracy (independently computed)
};

// Built on the first call and shared afterwards. The keys must match the series names in the
// mpmath fixture, because a lookup through at() throws on an unknown one. Each entry is also
// walked by the term-count test, so a new table needs its kept count here.
const std::map<std::string, Series>& seriesByName() {
  static const std::map<std::string, Series> m = {
      {"GAMCS", {chebyshev::GAMCS, 23}},   {"ALGMCS", {chebyshev::ALGMCS, 6}},
      {"ALNRCS", {chebyshev::ALNRCS, 23}}, {"ERFCS", {chebyshev::ERFCS, 12}},
      {"ERC2CS", {chebyshev::ERC2CS, 24}}, {"ERFCCS", {chebyshev::ERFCCS, 25}},
      {"PSICS", {chebyshev::PSICS, 23}},   {"APSICS", {chebyshev::APSICS, 6}},
      {"COTCS", {chebyshev::COTCS, 8}},
  };
  return m;
}

// sum' c_k T_k(x) with T_k(x) = cos(k acos x), or cosh(k acosh x) beyond 1.
double directSum(double x, std::span<const double> c, int n) {
  // The prime on the sum means that c_0 counts half. Long double keeps the reference's own
  // rounding small where that type is wider than double. The table must not be empty, since c[0]
  // is read unchecked.
  long double s = 0.5L * c[0];
  for (int k = 1; k < n; ++k) {
    // acosh is real only from 1 upwards, so callers may pass 1.05 or 1.2 but not -1.2.
    const long double tk = std::fabs(x) <= 1.0 ? std::cos(k * std::acos(static_cast<long double>(x)))
                                               : std::cosh(k * std::acosh(static_cast<long double>(x)));
    s += c[static_cast<std::size_t>(k)] * tk;
  }
  return static_cast<double>(s);
}

class ChebyshevTest : public SpecialFunctionTest {};

TEST_F(ChebyshevTest, TablesHaveThePublishedLengthsAndFirstCoefficients) {
  struct Case {
    std::span<const double> table;
    std::size_t count;
    double first;
  };
  const Case cases[] = {
      {chebyshev::GAMCS, 42, 0.85711955909893306E-02},   {chebyshev::ALGMCS, 15, 0.16663894804518634},
      {chebyshev::ALNRCS, 43, 1.0378693562743770},       {chebyshev::ERFCS, 21, -0.49046121234691806E-01},
      {chebyshev::ERC2CS, 49, -0.69601346602309502E-01}, {chebyshev::ERFCCS, 59, 0.71517931020292483E-01},
      {chebyshev::PSICS, 42, -0.38057080835217923E-01},  {chebyshev::APSICS, 16, -0.83271079106929076E-03},
      {chebyshev::COTCS, 15, 0.24025916098295630},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table.size(), c.count);
    // Exact equality works because equal decimal values round to the same double. Later
    // coefficients are covered by the comparison with the mpmath sums.
    EXPECT_EQ(c.table[0], c.first);
  }
}

TEST_F(ChebyshevTest, InitdsKeepsTheTermsThatReachTheAccuracy) {
  for (const auto& [name, s] : seriesByName()) {
    const int n = static_cast<int>(s.table.size());
    // The Stirling correction asks for D1(3) itself, every other series for a tenth.
    const float accuracy = name == "ALGMCS" ? static_cast<float>(SVMACHD(3)) : seriesAccuracy();
    EXPECT_EQ(INITDS(s.table, n, accuracy), s.kept) << name;
    // Repeating the call shows that the first one left nothing behind that changes the count.
    EXPECT_EQ(INITDS(s.table, n, accuracy), s.kept) << name << " (second call)";
    int status = -1;
    // INITDS takes its threshold as a float and SVINITST as a double, yet both must arrive at the
    // same count.
    const double daccuracy = name == "ALGMCS" ? SVMACHD(3) : SVMACHD(3) / 10.0;
    EXPECT_EQ(SVINITST(s.table, n, daccuracy, status), s.kept) << name;
    EXPECT_EQ(status, 0);
  }
}

TEST_F(ChebyshevTest, SeriesReproduceTheirFunctions) {
  for (const auto& ref : mpmath_fixture::kSeries) {
    const Series& s = seriesByName().at(ref.series);
    // The bound is absolute for sums up to 1 and relative above: a sum of 2.5 allows 1e-15, a sum
    // of 0.01 still allows 4e-16.
    const double tol = 4e-16 * std::max(1.0, std::fabs(ref.sum));
    EXPECT_NEAR(DCSEVL(ref.t, s.table, s.kept), ref.sum, tol) << ref.series << " at " << ref.t;
    int status = -1;
    EXPECT_NEAR(SVCSEVST(ref.t, s.table, s.kept, status), ref.sum, tol) << ref.series;
    EXPECT_EQ(status, 0);
    // Every published term: no worse.
    const int all = static_cast<int>(s.table.size());
    // Passing with both the kept count and the full table bounds what the dropped tail can
    // contribute: the two results differ by at most twice the tolerance.
    EXPECT_NEAR(DCSEVL(ref.t, s.table, all), ref.sum, tol) << ref.series << " all terms";
  }
  EXPECT_TRUE(written().empty());
}

TEST_F(ChebyshevTest, OneTermIsHalfTheFirstCoefficient) {
  // With a single term x has no influence, and halving a double is exact here, so no tolerance is
  // needed.
  EXPECT_EQ(DCSEVL(0.3, chebyshev::COTCS, 1), 0.5 * chebyshev::COTCS[0]);
  EXPECT_EQ(DCSEVL(-1.0, chebyshev::GAMCS, 1), 0.5 * chebyshev::GAMCS[0]);
}

TEST_F(ChebyshevTest, ClenshawAgreesWithTheDirectSum) {
  for (double x : {-1.0, -0.37, 0.0, 0.5, 1.0, 1.05}) {
    // 21 is the whole ERFCS table. The point 1.05 takes the cosh branch of directSum, the others
    // the cosine branch.
    EXPECT_NEAR(DCSEVL(x, chebyshev::ERFCS, 21), directSum(x, chebyshev::ERFCS, 21), 1e-16) << x;
  }
  EXPECT_TRUE(written().empty());  // 1.05 is within the tolerated range
}

TEST_F(ChebyshevTest, CountBeyondTheTableCountsMissingTermsAsZero) {
  // Zero terms above the 15 real ones leave the backward recurrence at zero until the first stored
  // coefficient, so the results agree bit for bit.
  EXPECT_EQ(DCSEVL(0.4, chebyshev::COTCS, 40), DCSEVL(0.4, chebyshev::COTCS, 15));
  EXPECT_EQ(INITDS(chebyshev::COTCS, 40, seriesAccuracy()), 8);
}

TEST_F(ChebyshevTest, ArgumentOutsideTheRangeIsRecoverable) {
  // Recovery must be on before the call; then error 1 is only recorded and the extrapolated sum is
  // still returned.
  recoveryOn();
  const double v = DCSEVL(1.2, chebyshev::ERFCS, 21);
  EXPECT_EQ(pendingError(), 1);
  // Outside [-1, 1] the polynomials grow fast: T_20(1.2) is about 1.3e5. The bound is therefore
  // ten times wider than in the comparison inside the range.
  EXPECT_NEAR(v, directSum(1.2, chebyshev::ERFCS, 21), 1e-15);
  EXPECT_TRUE(written().empty());
}

TEST_F(ChebyshevTest, ArgumentOutsideTheRangeStopsWithoutRecovery) {
  // The same error 1 that recovery would leave pending ends the run here, on either side of the
  // interval.
  EXPECT_STOPS_WITH(DCSEVL(1.2, chebyshev::ERFCS, 21), 1, "DCSEVL  X OUTSIDE (-1,+1)");
  EXPECT_STOPS_WITH(DCSEVL(-1.2, chebyshev::ERFCS, 21), 1, "DCSEVL  X OUTSIDE (-1,+1)");
}

TEST_F(ChebyshevTest, BadTermCountsStopEvenWithRecovery) {
  recoveryOn();
  EXPECT_STOPS_WITH(DCSEVL(0.0, chebyshev::ERFCS, 0), 2, "DCSEVL  NUMBER OF TERMS LE 0");
  // The limit of 1000 applies to the count asked for, whatever the table's length; 1001 is the
  // first value refused.
  EXPECT_STOPS_WITH(DCSEVL(0.0, chebyshev::ERFCS, 1001), 3, "DCSEVL  NUMBER OF TERMS GT 1000");
  EXPECT_STOPS_WITH(INITDS(chebyshev::ERFCS, 0, 1e-8f), 2, "INITDS  NUMBER OF COEFFICIENTS LT 1");
}

TEST_F(ChebyshevTest, InitdsStopsWhenEvenTheLastTermExceedsTheAccuracy) {
  // 1e-33 is still a normal float, so the threshold does not vanish in the conversion.
  EXPECT_STOPS_WITH(INITDS(chebyshev::ERFCS, 21, 1e-33f), 1, "INITDS  ETA MAY BE TOO SMALL");
}

TEST_F(ChebyshevTest, StatusVersionsReportInsteadOfStopping) {
  // A refused call returns 0, which could also be a genuine sum, so callers must test the status.
  // Either bad count gives 1 and an argument out of range gives 2, unlike the error numbers of
  // DCSEVL.
  int status = -1;
  EXPECT_EQ(SVCSEVST(0.0, chebyshev::ERFCS, 0, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SVCSEVST(0.0, chebyshev::ERFCS, 1001, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SVCSEVST(1.2, chebyshev::ERFCS, 21, status), 0.0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(SVCSEVST(-1.2, chebyshev::ERFCS, 21, status), 0.0);
  EXPECT_EQ(status, 2);

  // The codes are swapped against INITDS: here 1 is a bad count and 2 an accuracy out of reach,
  // where INITDS stops with 2 and 1.
  EXPECT_EQ(SVINITST(chebyshev::ERFCS, 0, 1e-17, status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SVINITST(chebyshev::ERFCS, 21, 1e-33, status), 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

}  // namespace
}  // namespace kestra
