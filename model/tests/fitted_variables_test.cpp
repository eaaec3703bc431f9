// Fitted-distribution variables made and changed from the dialog's texts:
// the parameter-text reading, the fit settings stored, the data sorted and
// rewritten per kind, the definition given back in dialog form, and every
// refusal leaving the model as it was; a variable made through the model store
// holds the parameters of the fitting library called directly on the same
// data (a Normal moment fit: the sample's mean and standard deviation; a
// Weibull maximum-likelihood fit: SciPy's, data/fitted_variable_references.inc
// written by tools/gen_fitted_variable_references.py).
#include "model/variables/fitted_variables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "distributions/fitting/distribution_fit.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/tests/model_invariants.hpp"
#include "model/variables/fitted_observations.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

// Variables fitted to data are created and changed with the texts a user would type, then compared
// by parameters, stored fields and error messages. A Fit value holds one complete set of
// arguments; its run() sends them to the creating or the changing call and keeps the parameters
// and error code that come back. stored() then reads the arrays the model keeps, which are sorted
// and rewritten according to the kind of data. The last test calls the fitting library directly on
// the same data and expects equal results.
constexpr double U = kUndefinedValue;

#include "model/tests/data/fitted_variable_references.inc"

// Pads each parameter text with blanks to 25 characters, the width in which texts are handed back.
std::vector<std::string> texts(std::vector<std::string> t) {
  for (auto& s : t) s.resize(25, ' ');
  return t;
}

// The defaults describe an unweighted Normal fit to observations, so a test sets only what
// differs. The members are also outputs: after run() they hold what the call wrote into them.
struct Fit {
  std::string name = "F";
  std::string dist = "Normal";
  std::string inseq = "Mean-StD";
  std::vector<std::string> partxt;
  std::string kind = "Observation";
  std::string wtxt = "Unweighted";
  std::vector<double> frac, cum, weight;
  std::vector<double> parval;
  // A value that stands for no result, so a call that fails to set the code cannot pass for a
  // success.
  int ierr = -99;
  int run(bool create = true) {
    const int npar = static_cast<int>(partxt.size());
    parval.assign(partxt.size(), 0.0);
    // The number of observations is taken from cum and not from frac, because for a moment fit
    // frac carries seven statistics after the observations. A test must therefore size cum to the
    // data even where its values play no part.
    int nobs = static_cast<int>(cum.size());
    if (create) {
      PICRFT(name, "fitted", dist, 1, inseq, npar, partxt, kind, nobs, frac, cum, wtxt, weight, parval, ierr);
    } else {
      PICHFT(name, "fitted", dist, 1, inseq, npar, partxt, kind, nobs, frac, cum, wtxt, weight, parval, ierr);
    }
    return ierr;
  }
};

// Reads an array field of the variable with this name; the variable must exist.
std::vector<double> stored(std::string_view field, std::string_view name) {
  ModelField f{field};
  int ierr = 0;
  return pdGetDblArray(f, PDFIRE("VARIABLE", name, ierr));
}

class FittedVariablesTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  // Four values out of order, so that sorting shows. The entries of 9 in cum have no meaning for
  // observations and must be replaced by 1, and the weights must be ignored unless wtxt asks for
  // them.
  Fit observations() {
    Fit f;
    f.partxt = texts({"fit 2.5 l0 u10", "FIT"});
    f.frac = {4, 2, 3, 1};
    f.cum = {9, 9, 9, 9};
    f.weight = {1, 2, 3, 4};
    return f;
  }
  void expectNoVariable(std::string_view name) {
    int ierr = 0;
    EXPECT_EQ(PDFIRE("VARIABLE", name, ierr), -1);
  }
};

TEST_F(FittedVariablesTest, ParameterTextsGiveStartValuesAndBounds) {
  Fit f = observations();
  ASSERT_EQ(f.run(), 0) << messages();
  // Maximum likelihood of 1, 2, 3, 4: mean 2.5, sd sqrt(1.25).
  EXPECT_NEAR(f.parval[0], 2.5, 1e-14);
  EXPECT_NEAR(f.parval[1], std::sqrt(1.25), 1e-14);
  // The code for the kind of data comes first (3 for unweighted observations), then the number of
  // free parameters, then start value, lower and upper bound for each. "fit 2.5 l0 u10" gives 2.5,
  // 0, 10; the bare FIT gives three undefined values.
  EXPECT_EQ(stored("VARIABLE.OPT", "F"), (std::vector<double>{3, 2, 2.5, 0, 10, U, U, U}));
  EXPECT_EQ(stored("VARIABLE.FRAC", "F"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(stored("VARIABLE.CUMPRB", "F"), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(stored("VARIABLE.WEIGHT", "F"), (std::vector<double>{1, 1, 1, 1}));
  // The texts come back blank after a successful call, so a Fit that is run again needs new ones.
  for (const auto& t : f.partxt) EXPECT_EQ(t, std::string(25, ' '));
  EXPECT_TRUE(modeltest::checkModel().empty());
}

// Cumulative data keep their probabilities and, if weighted, their weights, in the order of the
// sorted values. For weighted observations and results the weights are stored in CUMPRB as counts
// and WEIGHT becomes 1. A Result is stored that way, with code 4, even when called Unweighted.
TEST_F(FittedVariablesTest, KindsRewriteProbabilitiesAndWeights) {
  struct Case {
    const char* kind;
    const char* wtxt;
    double code;
    std::vector<double> cum, weight;  // stored, after sorting by value
  };
  // Values 4, 2, 3, 1 with probabilities .9 .4 .6 .1 and weights 1 2 3 4.
  const Case cases[] = {
      {"Cumulative", "Unweighted", 1, {.1, .4, .6, .9}, {1, 1, 1, 1}},
      {"Cumulative", "Weighted", 2, {.1, .4, .6, .9}, {4, 2, 3, 1}},
      {"Observation", "Weighted", 4, {4, 2, 3, 1}, {1, 1, 1, 1}},
      {"Result", "Unweighted", 4, {4, 2, 3, 1}, {1, 1, 1, 1}},
  };
  int n = 0;
  for (const auto& c : cases) {
    Fit f = observations();
    f.name = "K" + std::to_string(++n);
    f.partxt = texts({"FIT", "FIT"});
    f.kind = c.kind;
    f.wtxt = c.wtxt;
    f.cum = {.9, .4, .6, .1};
    ASSERT_EQ(f.run(), 0) << c.kind << messages();
    EXPECT_EQ(stored("VARIABLE.FRAC", f.name), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(stored("VARIABLE.CUMPRB", f.name), c.cum) << c.kind << c.wtxt;
    EXPECT_EQ(stored("VARIABLE.WEIGHT", f.name), c.weight) << c.kind << c.wtxt;
    EXPECT_EQ(stored("VARIABLE.OPT", f.name)[0], c.code);
  }
  // Weighted observations 1, 2, 3, 4 counted 4, 3, 2, 1 times: mean 2.
  Fit w = observations();
  w.name = "W";
  w.wtxt = "Weighted";
  w.weight = {1, 3, 2, 4};
  ASSERT_EQ(w.run(), 0);
  // (1 * 4 + 2 * 3 + 3 * 2 + 4 * 1) / 10 = 2.
  EXPECT_NEAR(w.parval[0], 2.0, 1e-14);
}

TEST_F(FittedVariablesTest, DefinitionComesBackInDialogForm) {
  Fit f;
  f.partxt = texts({"FIT 3", "7"});
  f.kind = "Cumulative";
  f.frac = {3.0, 10.0};
  f.cum = {0.5, 0.8413447460685429};  // z = 0 and 1: mean 3 for sd 7 lies on the data's line
  f.weight = {2, 2};
  ASSERT_EQ(f.run(), 0) << messages();
  EXPECT_NEAR(f.parval[0], 3.0, 1e-9);
  EXPECT_EQ(f.parval[1], 7.0);
  // Only the mean is free, so there is one group of three after the count: start value 3 and no
  // bounds. The fixed 7 is not listed here.
  EXPECT_EQ(stored("VARIABLE.OPT", "F"), (std::vector<double>{1, 1, 3, U, U}));

  std::string desc, ref, inseq, kind, wtxt;
  int dim = 0, npar = 0, nobs = 0, ierr = -99;
  // Filled with x so that characters the call leaves behind would show up in the comparison of the
  // texts below.
  std::vector<std::string> partxt(2, std::string(25, 'x'));
  std::vector<double> frac(9), cum(2), weight(2);
  PIGEFT("F", desc, ref, dim, inseq, npar, partxt, kind, nobs, frac, cum, wtxt, weight, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(npar, 2);
  EXPECT_EQ(partxt[0], texts({"FIT3.0"})[0]);  // the number in the shell's written form
  EXPECT_EQ(partxt[1], texts({"7.0"})[0]);
  EXPECT_EQ(kind, "Cumulative");
  EXPECT_EQ(wtxt, "Unweighted");
  EXPECT_EQ(nobs, 2);
  EXPECT_EQ(cum, (std::vector<double>{0.5, 0.8413447460685429}));
  // The weights handed in were 2, but an unweighted fit stores and returns 1.
  EXPECT_EQ(weight, (std::vector<double>{1, 1}));
  EXPECT_EQ(dim, 1);
  EXPECT_EQ(std::string(trimBlanks(ref)), "Normal");

  PIGEFT("Nobody", desc, ref, dim, inseq, npar, partxt, kind, nobs, frac, cum, wtxt, weight, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("does not exist."), std::string::npos);
  std::vector<double> small(1);
  PIGEFT("F", desc, ref, dim, inseq, npar, partxt, kind, nobs, small, cum, wtxt, weight, ierr);
  EXPECT_EQ(ierr, 1);  // no room for the data: refused, nothing written past the end
}

TEST_F(FittedVariablesTest, MomentFitTakesTheStatisticsAndGivesThemBack) {
  Fit f;
  f.partxt = texts({"FIT", "fit"});
  f.kind = "Observation-MomentFit";
  // Four observations, then mean, standard deviation, skewness, kurtosis, median, minimum and
  // maximum, in the order PIOBST returns them. The 1.5 is not the deviation of 1, 2, 3, 4, which
  // is about 1.118, so finding 1.5 in the result shows that the fit uses the statistics handed in.
  f.frac = {1, 2, 3, 4, 2.5, 1.5, 0.0, 1.6, 2.5, 1.0, 4.0};
  f.cum = {1, 1, 1, 1};
  f.weight = {1, 1, 1, 1};
  ASSERT_EQ(f.run(), 0) << messages();
  EXPECT_EQ(f.parval, (std::vector<double>{2.5, 1.5}));
  // Code 5, two free parameters, six undefined places for their start values and bounds, then the
  // seven statistics.
  EXPECT_EQ(stored("VARIABLE.OPT", "F"),
            (std::vector<double>{5, 2, U, U, U, U, U, U, 2.5, 1.5, 0.0, 1.6, 2.5, 1.0, 4.0}));
  std::string desc, ref, inseq, kind, wtxt;
  int dim = 0, npar = 0, nobs = 0, ierr = -99;
  std::vector<std::string> partxt(2);
  // Room for the four observations and the seven statistics, since both come back in one array.
  std::vector<double> frac(11), cum(4), weight(4);
  PIGEFT("F", desc, ref, dim, inseq, npar, partxt, kind, nobs, frac, cum, wtxt, weight, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(kind, "Observation-MomentFit");
  EXPECT_EQ(frac, f.frac);
  EXPECT_EQ(partxt[0], texts({"FIT"})[0]);
}

// Each case must fail with its own message and create no variable, which also leaves the name F
// free for the next case.
TEST_F(FittedVariablesTest, RefusedTextsAndKindsCreateNothing) {
  struct Case {
    const char* message;
    std::vector<std::string> partxt;
    std::string kind;
    std::string dist = "Normal";
    std::string inseq = "Mean-StD";
  };
  const Case cases[] = {
      {"is empty", {"FIT", ""}, "Observation"},
      {"cannot be interpreted", {"fit 2.5 lx", "FIT"}, "Observation"},
      {"cannot be interpreted", {"FIT", "seven"}, "Observation"},
      {"Unknown kind of data for fitting:", {"FIT", "FIT"}, "Histogram"},
      {"Illegal distribution name:", {"FIT", "FIT"}, "Observation", "Nonesuch"},
      {"Moment fit requires fixed bounds",
       {"FIT", "FIT", "FIT"},
       "Observation-MomentFit",
       "Gamma",
       "Mean-StD-Low"},
      {"Moment fit requires free (FIT) for", {"FIT", "2"}, "Observation-MomentFit"},
      {"Moment fit does not take initial", {"FIT 2", "FIT"}, "Result-MomentFit"},
      {"lies outside its given bounds", {"FIT l3", "FIT"}, "Observation"},
      // A fixed lower bound above every observation: no Gamma has a likelihood.
      {"Cannot fit since a fractile: 1.0 is less or equal lower bound: 5.0",
       {"FIT", "FIT", "5"},
       "Observation",
       "Gamma",
       "Mean-StD-Low"},
  };
  for (const auto& c : cases) {
    Fit f = observations();
    f.partxt = texts(c.partxt);
    f.kind = c.kind;
    f.dist = c.dist;
    f.inseq = c.inseq;
    // The moment-fit cases need seven statistics behind the four observations. The other kinds use
    // only the first four entries.
    f.frac.resize(11, 1.0);
    // Without this, a message left by an earlier case could satisfy the search below.
    ASSERT_NO_FATAL_FAILURE(clearMessages());
    EXPECT_EQ(f.run(), 1) << c.message;
    EXPECT_NE(messages().find(c.message), std::string::npos) << c.message << "\n" << messages();
    expectNoVariable("F");
  }
}

// A change replaces both the settings and the data, from four observations to three. A refused
// change must leave the previous fit complete, so the new fit has to succeed before anything is
// stored.
TEST_F(FittedVariablesTest, ChangeRefitsAndAFailedChangeKeepsTheVariable) {
  Fit f = observations();
  ASSERT_EQ(f.run(), 0);
  Fit g = observations();
  g.partxt = texts({"FIT", "3"});
  g.frac = {10, 12, 11};
  g.cum = {1, 1, 1};
  g.weight = {1, 1, 1};
  ASSERT_EQ(g.run(false), 0) << messages();
  // The mean of 10, 11 and 12. The standard deviation is the fixed 3 and takes no part in the fit.
  EXPECT_NEAR(g.parval[0], 11.0, 1e-14);
  EXPECT_EQ(stored("VARIABLE.OPT", "F"), (std::vector<double>{3, 1, U, U, U}));
  EXPECT_EQ(stored("VARIABLE.FRAC", "F"), (std::vector<double>{10, 11, 12}));

  Fit bad = g;
  // g's own texts came back blank from its run, so the copy needs new ones. The upper bound 5 lies
  // below all the data, which start at 10.
  bad.partxt = texts({"FIT u5", "3"});
  EXPECT_EQ(bad.run(false), 1);
  EXPECT_EQ(stored("VARIABLE.OPT", "F"), (std::vector<double>{3, 1, U, U, U}));
  EXPECT_EQ(stored("VARIABLE.FRAC", "F"), (std::vector<double>{10, 11, 12}));
  EXPECT_TRUE(modeltest::checkModel().empty());
}

TEST_F(FittedVariablesTest, AFittedVariableHoldsTheLibrarysFit) {
  // Normal by moments: the statistics the model store computes, and the
  // sample's mean and standard deviation (by the weights, over their sum).
  const std::vector<double> x = {1.5, 2.0, 2.5, 4.0, 7.0}, w = {2, 1, 3, 1, 1};
  // The weights add up to 8 and the weighted values to 23.5, so the mean is 2.9375. The spread is
  // divided by the sum of the weights, not by one less, to match what PIOBST computes.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) s0 += w[i], s1 += w[i] * x[i];
  const double mean = s1 / s0;
  for (std::size_t i = 0; i < x.size(); ++i) s2 += w[i] * (x[i] - mean) * (x[i] - mean);
  const double sd = std::sqrt(s2 / s0);
  std::vector<double> st(7);
  int ierr = 0;
  PIOBST(5, x, w, st[0], st[1], st[2], st[3], st[4], st[5], st[6], ierr);
  ASSERT_EQ(ierr, 0);
  Fit m;
  m.name = "M";
  m.partxt = texts({"FIT", "FIT"});
  m.kind = "Observation-MomentFit";
  m.wtxt = "Weighted";
  m.frac = x;
  // The statistics must follow the observations directly: with five observations they take places
  // 6 to 12 of frac.
  m.frac.insert(m.frac.end(), st.begin(), st.end());
  m.cum.assign(5, 1.0);
  m.weight = w;
  ASSERT_EQ(m.run(), 0) << messages();
  EXPECT_NEAR(m.parval[0], mean, 1e-13);
  EXPECT_NEAR(m.parval[1], sd, 1e-13);

  // Weibull by maximum likelihood with the lower bound fixed at 0, the data
  // unsorted and counted by their weights.
  Fit f;
  f.name = "W";
  f.dist = "Weibull";
  f.inseq = "Alp-Beta-Low";
  // The plain 0 fixes the third parameter, the lower bound, so two are left to be fitted.
  f.partxt = texts({"FIT", "FIT", "0"});
  f.wtxt = "Weighted";
  f.frac = kWeibullValues;
  f.cum.assign(f.frac.size(), 1.0);
  f.weight = kWeibullCounts;
  ASSERT_EQ(f.run(), 0) << messages();
  // The tolerance is relative to the reference value, because the maximum is found by iteration
  // and not in closed form.
  EXPECT_NEAR(f.parval[0], kWeibullAlpha, 1e-7 * kWeibullAlpha);
  EXPECT_NEAR(f.parval[1], kWeibullBeta, 1e-7 * kWeibullBeta);
  EXPECT_EQ(f.parval[2], 0.0);
  EXPECT_EQ(stored("VARIABLE.OPT", "W"), (std::vector<double>{4, 2, U, U, U, U, U, U}));

  // The library called directly on the same data as the model store hands
  // them (ascending, counts as weights, the fitted ones starting from 1).
  std::vector<std::size_t> order(kWeibullValues.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The stable sort keeps equal values in their input order, as the sorting of the observations in
  // the model does. Values and counts then reach the library in the same sequence, which the exact
  // comparison at the end depends on.
  std::stable_sort(order.begin(), order.end(),
                   [](std::size_t a, std::size_t b) { return kWeibullValues[a] < kWeibullValues[b]; });
  std::vector<double> sx, sw;
  for (const std::size_t i : order) {
    sx.push_back(kWeibullValues[i]);
    sw.push_back(kWeibullCounts[i]);
  }
  std::vector<double> a = {1.0, 1.0, 0.0}, bound(3, 1.0), ones(sx.size(), 1.0);
  int istat = -9;
  // The mask 0, 0, 1 holds the third parameter at its 0.0 and frees the other two, which start
  // from 1. The counts go in ahead of the ones, the layout in which the model keeps weighted
  // observations.
  DISFTD(DISDST.Weibull, DISSEQ.AlpBetaLow, 2, sx, sw, ones, static_cast<int>(sx.size()),
         std::vector<int>{1, 2, 3}, 2, std::vector<int>{0, 0, 1}, 3, a, bound, bound, istat);
  ASSERT_EQ(istat, 0);
  // Compared without a tolerance: with the same data, order and start values, both ways must give
  // identical numbers.
  EXPECT_EQ(f.parval, a);
}

}  // namespace
}  // namespace kestra
