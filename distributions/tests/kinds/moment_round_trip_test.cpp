// Round trip over the whole registry: for one input set of every input
// sequence of every distribution, the computation parameters (DISPAR), then
// the mean and standard deviation from them (DISMOM), against the closed forms
// of round_trip_fixture.py (a sequence of moments must give its moments back);
// and the computation parameters given again as the computation sequence are
// kept unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "testsupport/distributions/registry_test_support.hpp"
#include "round_trip_cases.inc"

namespace kestra {
namespace {

using testing_support::registryName;
using testing_support::registryNumber;

using testing_support::Attributes;
using testing_support::RegistryTest;

// DISPAR for n = 1 (or the dimension given); empty when it refuses.
std::vector<double> computationParameters(int idist, int inseq, const std::vector<double>& input, int n = 1) {
  Attributes a;
  std::vector<double> cpar(64, std::nan(""));
  int ncpar = 0, ierr = -9;
  DISPAR(idist, n, inseq, input, ncpar, cpar, a.i, a.r, ierr);
  if (ierr != 0) return {};
  cpar.resize(static_cast<std::size_t>(ncpar));
  return cpar;
}

double moment(const char* name, int idist, const std::vector<double>& cpar, int& ierr) {
  Attributes a;
  double value = std::nan("");
  DISMOM(name, idist, cpar, a.i, a.r, value, ierr);
  return value;
}

class MomentRoundTripTest : public RegistryTest {};

TEST_F(MomentRoundTripTest, MomentsOfEveryInputSequenceMatchTheClosedForms) {
  for (const RoundTripCase& c : kRoundTripCases) {
    SCOPED_TRACE(std::string(c.distribution) + " " + c.sequence);
    const int idist = registryNumber("DISTRB", c.distribution);
    const int inseq = registryNumber("INPSEQ", c.sequence);
    ASSERT_NE(idist, 0) << c.distribution;
    ASSERT_NE(inseq, 0) << c.sequence;
    const std::vector<double> cpar = computationParameters(idist, inseq, c.input);
    ASSERT_FALSE(cpar.empty());
    int e1 = -9, e2 = -9;
    const double mean = moment("MEAN", idist, cpar, e1);
    const double sd = moment("STDV", idist, cpar, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    // Relative to the spread: a mean near zero is as exact as its distribution allows.
    EXPECT_LE(std::fabs(mean - c.mean), 1e-13 * (std::fabs(c.mean) + c.standardDeviation));
    EXPECT_LE(std::fabs(sd - c.standardDeviation), 1e-12 * c.standardDeviation);

    // The computation parameters, given as the computation sequence, stay as they are.
    int compSeq = 0, st = 0;
    DISIQC(idist, compSeq, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(computationParameters(idist, compSeq, cpar), cpar);
  }
}

// Every sequence that every one-dimensional distribution accepts has its case
// above (the spline is fitted to fractiles, not converted from moments).
TEST_F(MomentRoundTripTest, EveryAcceptedSequenceHasItsCase) {
  const int spline = registryNumber("DISTRB", "Spline-1Dim");
  const int multi = registryNumber("DISTRB", "Multi-Normal");
  int distributions = 0;
  for (int idist = DIS_FIRST_DIST; idist <= DIS_LAST_DIST; ++idist) {
    int count = 0, st = 0;
    std::array<int, MDISIQ> seqs{};
    DISIQ(idist, count, seqs, st);
    if (st != 0) continue;
    ++distributions;
    if (idist == spline || idist == multi) continue;
    for (int k = 0; k < count; ++k) {
      const std::string d = registryName(idist), s = registryName(seqs[static_cast<std::size_t>(k)]);
      const bool covered =
          std::any_of(std::begin(kRoundTripCases), std::end(kRoundTripCases),
                      [&](const RoundTripCase& c) { return d == c.distribution && s == c.sequence; });
      EXPECT_TRUE(covered) << d << " " << s;
    }
  }
  EXPECT_EQ(distributions, 28);
}

// The multidimensional normal: each of its three sequences describes the same
// means and covariance matrix [[4, 3], [3, 9]] (correlation 1/2, standard
// deviations 2 and 3); the computation parameters are its Cholesky factor and
// the means, which the moments give back.
TEST_F(MomentRoundTripTest, MultinormalSequencesDescribeTheSameCovariance) {
  const int idist = registryNumber("DISTRB", "Multi-Normal");
  const std::vector<std::pair<const char*, std::vector<double>>> inputs = {
      {"Cor-StD-Mean", {0.5, 2.0, 3.0, -1.0, 5.0}},
      {"Covar-Mean", {4.0, 3.0, 9.0, -1.0, 5.0}},
      {"Chol-Mean", {2.0, 1.5, std::sqrt(6.75), -1.0, 5.0}},
  };
  for (const auto& [seqName, input] : inputs) {
    SCOPED_TRACE(seqName);
    const int inseq = registryNumber("INPSEQ", seqName);
    ASSERT_NE(inseq, 0) << seqName;
    const std::vector<double> cpar = computationParameters(idist, inseq, input, 2);
    ASSERT_EQ(cpar.size(), 5u);
    EXPECT_NEAR(cpar[0] * cpar[0], 4.0, 1e-14);
    EXPECT_NEAR(cpar[0] * cpar[1], 3.0, 1e-14);
    EXPECT_NEAR(cpar[1] * cpar[1] + cpar[2] * cpar[2], 9.0, 1e-14);
    Attributes a;
    std::array<double, 2> means{};
    int ierr = -9;
    DISMOM("MEAN", idist, 2, cpar, a.i, a.r, means, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(means, (std::array<double, 2>{-1.0, 5.0}));
  }
}

}  // namespace
}  // namespace kestra
