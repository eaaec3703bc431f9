// The distribution page through the create and change callbacks: one
// variable of every registered distribution in each of its input sequences,
// the page's updates and fills, changes, and refused input that leaves the
// model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/tests/dialog_fixture.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra::vardlgtest {
namespace {

struct SequenceCase {
  const char* distribution;
  const char* sequence;
  std::vector<double> values;
  int dimension;
};

// Parameter values inside each sequence's bounds (most from the moment
// round-trip references of the distribution library); the multinormal in
// dimension 2: correlation, standard deviations, means / covariances, means.
const std::vector<SequenceCase> kSequences = {
    {"Beta", "Mean-StD-Lim", {3.0, 0.5, 2.0, 6.0}, 1},
    {"Beta", "Mean-Cov-Lim", {3.0, 0.2, 2.0, 6.0}, 1},
    {"Beta", "R-T-Lim", {2.0, 5.0, 1.0, 4.0}, 1},
    {"Beta", "R-S-Lim", {1.5, 2.5, 0.0, 2.0}, 1},
    {"Beta", "Low-MostL-Up", {0.0, 1.0, 4.0}, 1},
    {"Binomial", "N-Probab", {20.0, 0.3}, 1},
    {"Burr", "M-C-K-Low", {3.0, 2.0, 4.0, 1.0}, 1},
    {"Chi-square", "Mean-Low", {5.0, 1.0}, 1},
    {"Chi-square", "DoF-Low", {3.0, -1.0}, 1},
    {"Exponential", "Mean-Low", {3.0, 1.0}, 1},
    {"Exponential", "Rate-Low", {0.5, 2.0}, 1},
    {"Gamma", "Mean-StD-Low", {5.0, 2.0, 1.0}, 1},
    {"Gamma", "Mean-CoV-Low", {5.0, 0.4, 1.0}, 1},
    {"Gamma", "K-Lambda-Low", {3.0, 2.0, 1.0}, 1},
    {"Gen-Gamma", "Al-B-C-Low", {2.0, 1.5, 3.0, 1.0}, 1},
    {"Gumbel", "Mean-StD", {10.0, 3.0}, 1},
    {"Gumbel", "Mean-CoV", {10.0, 0.3}, 1},
    {"Gumbel", "Alpha-B", {0.5, -1.0}, 1},
    {"Hermit-trans", "Moments", {1.0, 2.0, 0.2, 3.2}, 1},
    {"Hermit-trans", "Central-Mom", {1.0, 4.0, 8.0, 48.0}, 1},
    {"Hermit-secon", "Moments", {1.0, 2.0, 0.2, 3.2}, 1},
    {"Hermit-secon", "Central-Mom", {1.0, 4.0, 8.0, 48.0}, 1},
    {"Inv-Gauss", "Mean-StD-Low", {5.0, 2.0, 1.0}, 1},
    {"Inv-Gauss", "Mean-CoV-Low", {5.0, 0.4, 1.0}, 1},
    {"Inv-Gauss", "Ksi-Lamb-Low", {2.0, 3.0, 1.0}, 1},
    {"Lognormal", "Mean-StD-Low", {5.0, 2.0, 1.0}, 1},
    {"Lognormal", "Mean-CoV-Low", {5.0, 0.4, 1.0}, 1},
    {"Lognormal", "Sigma-Mu-Low", {0.5, 1.0, 2.0}, 1},
    {"Long-Higgins", "NCycle-Delta", {5.0, 2.0}, 1},
    {"Maxwell", "Mean-Low", {3.0, 1.0}, 1},
    {"Maxwell", "Theta-Low", {2.0, 1.0}, 1},
    {"Multi-Normal", "Cor-StD-Mean", {0.3, 1.0, 2.0, 10.0, 20.0}, 2},
    {"Multi-Normal", "Covar-Mean", {4.0, 1.0, 9.0, 10.0, 20.0}, 2},
    {"Normal", "Mean-StD", {2.0, 3.0}, 1},
    {"Normal", "Mean-CoV", {-2.0, 0.5}, 1},
    {"Onesi-Normal", "Mean-Low", {3.0, 1.0}, 1},
    {"Onesi-Normal", "Sigma-Low", {2.0, 1.0}, 1},
    {"Oval", "Mean-Scale", {1.0, 2.0}, 1},
    {"Gen-Pareto", "Sig-KsiP-Low", {1.0, 0.2, 0.0}, 1},
    {"POD-Distrib", "Med-Beta-Low", {2.0, 4.0, 1.0}, 1},
    {"Poisson", "Mean", {7.0}, 1},
    {"Rayleigh", "Mean-Low", {3.0, 1.0}, 1},
    {"Rayleigh", "Theta-Low", {2.0, 1.0}, 1},
    {"Student-t", "DoF-Mean", {5.0, 2.0}, 1},
    {"Triangle", "Low-MostL-Up", {0.0, 1.0, 4.0}, 1},
    {"Triangle", "Low-Mean-Upp", {0.0, 1.0, 2.5}, 1},
    {"Trunc-Normal", "Mu-Sigma-Lim", {1.0, 2.0, -1.0, 4.0}, 1},
    {"Trunc-Normal", "Mu-CoV-Lim", {-2.0, 0.5, -5.0, 0.0}, 1},
    {"Uniform", "Limits", {1.0, 4.0}, 1},
    {"Uniform", "Mean-Low", {3.0, 1.0}, 1},
    {"Uniform", "Mean-StD", {2.0, 1.0}, 1},
    {"Uniform", "Mean-CoV", {-2.0, 0.5}, 1},
    {"Weibull", "Mean-StD-Low", {5.0, 2.0, 1.0}, 1},
    {"Weibull", "Mean-CoV-Low", {4.0, 0.3, -1.0}, 1},
    {"Weibull", "Delt-Bet-Low", {0.25, 2.0, 1.0}, 1},
    {"Weibull", "Alp-Beta-Low", {2.0, 1.5, 0.0}, 1},
};

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::vector<std::string> numbers(const std::vector<double>& values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(number(v));
  return out;
}

class DistributionPageTest : public VariableDialogTest {
 protected:
  // The create dialog's distribution page as the user leaves it.
  void distribution(std::string_view name, std::string_view dist, std::string_view inseq,
                    const std::vector<std::string>& values, int dimension = 0) {
    head(name, "Distribution");
    put("Dist", dist);
    put("Inseq", inseq);
    putTexts("ParVal", values);
    if (dimension > 0) {
      valid("Dimen", -1);
      putInt("Dimen", dimension);
    } else {
      valid("Dimen", 0);
    }
  }
  // The stored numbers of a variable's parameters.
  static std::vector<double> stored(std::string_view name) {
    const int x = pdFindVariable(name);
    std::vector<double> values(1000, 0.0);
    int n = static_cast<int>(values.size()), ierr = 0;
    PDGEVL(x, n, values, ierr);
    EXPECT_EQ(ierr, 0) << name;
    values.resize(static_cast<std::size_t>(std::max(n, 0)));
    return values;
  }
  static std::string storedDistribution(std::string_view name, int& dim, std::string& inseq) {
    std::string ref(12, ' ');
    int number = 0, ierr = 0;
    PIGEDV(name, ref, dim, number, ierr);
    EXPECT_EQ(ierr, 0);
    std::string seq(12, ' ');
    DISNAM(number, seq, ierr);
    inseq = pdTrimmed(seq);
    return pdTrimmed(ref);
  }
};

TEST_F(DistributionPageTest, EveryDistributionInEachInputSequence) {
  // The table covers the registry: every sequence of every distribution but
  // the spline, whose items go to the spline accept.
  std::vector<std::string> dists(200);
  int ndist = 0, overflow = 0;
  DISLST(-2, 12, dists, ndist, overflow);
  std::size_t registered = 0;
  for (int i = 0; i < ndist; ++i) {
    int d = 0, status = 0;
    DISNUM("DISTRB", dists[i], d, status);
    std::vector<std::string> seqs(50);
    int nseq = 0;
    DISLST(d, 12, seqs, nseq, overflow);
    for (int j = 0; j < nseq; ++j) {
      if (pdTrimmed(dists[i]) == "Spline-1Dim") continue;
      ++registered;
      bool found = false;
      for (const SequenceCase& c : kSequences) {
        found = found || (c.distribution == pdTrimmed(dists[i]) && c.sequence == pdTrimmed(seqs[j]));
      }
      EXPECT_TRUE(found) << pdTrimmed(dists[i]) << " " << pdTrimmed(seqs[j]);
    }
  }
  EXPECT_EQ(registered, kSequences.size());

  int k = 0;
  for (const SequenceCase& c : kSequences) {
    const std::string name = "V" + std::to_string(++k);
    SCOPED_TRACE(std::string(c.distribution) + " " + c.sequence);
    distribution(name, c.distribution, c.sequence, numbers(c.values), c.dimension > 1 ? c.dimension : 0);
    clearMessages();
    ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0) << messages();
    EXPECT_NE(words().find("Created variable " + name + " as " + c.distribution + "( " + c.sequence + ": "),
              std::string::npos)
        << words();
    int dim = 0;
    std::string inseq;
    EXPECT_EQ(storedDistribution(name, dim, inseq), c.distribution);
    EXPECT_EQ(inseq, c.sequence);
    EXPECT_EQ(dim, c.dimension);
    EXPECT_EQ(stored(name), c.values);

    // The change dialog shows it, and an accept of what it shows, the
    // description changed, keeps the definition.
    XSCBUF();
    put("Name", name);
    put("FDist", "Normal");
    ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
    EXPECT_EQ(text("Dist"), c.distribution);
    EXPECT_EQ(text("Inseq"), c.sequence);
    EXPECT_EQ(texts("ParVal").size(), c.values.size());
    put("Descr", "Changed");
    clearMessages();
    ASSERT_EQ(change("Cha+Var+Dis+Acc"), 0) << messages();
    EXPECT_NE(words().find("Changed variable " + name + " to " + c.distribution), std::string::npos)
        << words();
    EXPECT_EQ(stored(name), c.values);
    EXPECT_EQ(storedDistribution(name, dim, inseq), c.distribution);
    EXPECT_EQ(pdTrimmed(pdGetText(g_varDesc, pdFindVariable(name), 80)), "Changed");
  }
}

TEST_F(DistributionPageTest, ConfirmationAndReferencesToOtherVariables) {
  distribution("X", "Normal", "Mean-StD", {"10", "2"});
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0);
  EXPECT_NE(words().find("Created variable X as Normal( Mean-StD: 10, 2 )"), std::string::npos) << words();
  // A parameter given by another variable's name: the parameter is random.
  distribution("Y", "Lognormal", "Mean-StD-Low", {"x", "1.5", "0"});
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0) << messages();
  const int y = pdFindVariable("Y");
  const std::vector<int> values = pdGetIntArray(g_varVal, y);
  ASSERT_EQ(values.size(), 3u);
  int record = -1, coord = 0;
  double dbl = 0.0;
  PDRDVL(values[0], record, coord, dbl);
  EXPECT_EQ(record, pdFindVariable("X"));
}

TEST_F(DistributionPageTest, UpdatesOfTheCreatePage) {
  head("X", "Distribution");
  put("Dist", "Multi-Normal");
  ASSERT_EQ(create("Cre+Var+Dis+Nam+Upd"), 0);
  int status = 0;
  EXPECT_EQ(validation("Dimen"), -1);
  EXPECT_EQ(integer("Dimen", status), 4);
  EXPECT_EQ(text("Inseq"), "Cor-StD-Mean");
  // A dimension the user gave is kept.
  putInt("Dimen", 3);
  ASSERT_EQ(create("Cre+Var+Dis+Nam+Upd"), 0);
  EXPECT_EQ(integer("Dimen", status), 3);
  put("Dist", "Normal");
  put("FDist", "Normal");
  ASSERT_EQ(create("Cre+Var+Upd"), 0) << messages();
  EXPECT_EQ(validation("Dimen"), 0);
  EXPECT_EQ(text("Inseq"), "Mean-StD");
  // An update from the input-sequence list keeps the user's choice.
  put("Inseq", "Mean-CoV");
  ASSERT_EQ(create("Cre+Var+Dis+Inp+Upd"), 0);
  EXPECT_EQ(text("Inseq"), "Mean-CoV");
}

TEST_F(DistributionPageTest, ParameterNamesOfAVariableLengthSequence) {
  head("X", "Distribution");
  put("Inseq", "Covar-Mean");
  putInt("Dimen", 3);
  ASSERT_EQ(create("Cre+Var+Dis+Par+Fil"), 0);
  const std::vector<std::string> names = texts("ParVal");
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "Covar-1-1");
  EXPECT_EQ(names.back(), "Mean-3");
  putInt("Dimen", 2);
  ASSERT_EQ(change("Cha+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal").size(), 5u);
  put("Inseq", "Mean-StD");
  ASSERT_EQ(create("Cre+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal"), (std::vector<std::string>{"Mean", "Stand-Dev"}));
  put("Inseq", "No-Such");
  EXPECT_EQ(create("Cre+Var+Dis+Par+Fil"), 1);
  // The input-sequence list comes from the list service.
  put("Dist", "Gamma");
  ASSERT_EQ(create("Cre+Var+Dis+Inp+Fil"), 0);
  ASSERT_EQ(change("Cha+Var+Dis+Inp+Fil"), 0);
  EXPECT_EQ(fills, (std::vector<std::string>{"INPUT-SEQ|Gamma|Inseq", "INPUT-SEQ|Gamma|Inseq"}));
  // The change dialog opened on a variable of another type has no
  // distribution: nothing to list, and no failure that would end the command.
  XSCBUF();
  fills.clear();
  EXPECT_EQ(change("Cha+Var+Dis+Inp+Fil"), 0);
  put("Dist", " ");
  EXPECT_EQ(change("Cha+Var+Dis+Inp+Fil"), 0);
  EXPECT_TRUE(fills.empty());
}

// An update asks for its page's states unless they already are so: the
// states current before the callback and the requests made in it so far
// decide, each time afresh.
TEST_F(DistributionPageTest, UpdateAsksForItsStatesUnlessTheyAreSo) {
  using Texts = std::vector<std::string>;
  const auto update = [&](std::string_view dist, const Texts& current, const Texts& pending) {
    head("X", "Distribution");
    put("Dist", dist);
    putTexts("CurAppState", current);
    if (!pending.empty()) putTexts("ClrAppState", pending);
    ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  };
  update("Normal", {}, {});
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisIns"});
  EXPECT_EQ(texts("ClrAppState"), Texts{"CreVarDisSpl"});
  update("Normal", {"Other", "CreVarDisIns"}, {});
  EXPECT_TRUE(texts("SetAppState").empty());
  EXPECT_TRUE(texts("ClrAppState").empty());
  update("Normal", {"CreVarDisIns", "CreVarDisSpl"}, {});
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisIns"});
  EXPECT_EQ(texts("ClrAppState"), Texts{"CreVarDisSpl"});
  // A clearing asked earlier in the callback is overruled.
  update("Normal", {"CreVarDisIns"}, {"CreVarDisIns"});
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisIns"});
  EXPECT_EQ(texts("ClrAppState"), Texts{"CreVarDisSpl"});
  update("Spline-1Dim", {"CreVarDisIns"}, {});
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisSpl"});
  EXPECT_EQ(texts("ClrAppState"), Texts{"CreVarDisIns"});
  // States count in any case, without trailing blanks, in their first 80
  // characters; a single state may be held as a text.
  update("Normal", {"crevardisINS   "}, {});
  EXPECT_TRUE(texts("SetAppState").empty());
  update("Normal", {"CreVarDisIns", "CreVarDisSpl" + std::string(68, ' ') + "tail"}, {});
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisIns"});
  update("Normal", {"CreVarDisIns" + std::string(68, ' ') + "tail"}, {});
  EXPECT_TRUE(texts("SetAppState").empty());
  head("X", "Distribution");
  put("Dist", "Normal");
  put("CurAppState", "CreVarDisIns");
  ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  EXPECT_TRUE(texts("SetAppState").empty());
  put("CurAppState", "CreVarDisSpl");
  ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  EXPECT_EQ(texts("SetAppState"), Texts{"CreVarDisIns"});
}

// The pages keep what the distribution registry answered: a registry
// rebuilt with other entries under the same names must be read afresh.
TEST_F(DistributionPageTest, PagesFollowAChangedRegistry) {
  head("X", "Distribution");
  put("Dist", "Normal");
  ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  EXPECT_EQ(text("Inseq"), "Mean-StD");
  ASSERT_EQ(create("Cre+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal"), (std::vector<std::string>{"Mean", "Stand-Dev"}));
  putInt("Dimen", 2);
  put("Inseq", "Covar-Mean");
  ASSERT_EQ(create("Cre+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal").size(), 5u);

  // "Normal" now has the one sequence "Mu-Only", "Mean-StD" one parameter,
  // and "Covar-Mean" is gone.
  DisRegistryReset();
  int mu = 0, muOnly = 0, meanStd = 0, normal = 0, status = 0;
  DISIPM(mu, "Mu", "", 0, 0.0, 0, 0.0, 0, status);
  ASSERT_EQ(status, 0);
  DISIIS(muOnly, "Mu-Only", "", 1, std::vector<int>{mu}, status);
  ASSERT_EQ(status, 0);
  DISIIS(meanStd, "Mean-StD", "", 1, std::vector<int>{mu}, status);
  ASSERT_EQ(status, 0);
  DISIDS(normal, "Normal", "", 1, 1, std::vector<int>{muOnly}, muOnly, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  EXPECT_EQ(text("Inseq"), "Mu-Only");
  put("Inseq", "Mean-StD");
  ASSERT_EQ(create("Cre+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal"), (std::vector<std::string>{"Mu"}));
  put("Inseq", "Covar-Mean");
  EXPECT_EQ(create("Cre+Var+Dis+Par+Fil"), 1);
  put("Dist", "Gamma");
  EXPECT_EQ(create("Cre+Var+Dis+Upd"), 1);
  EXPECT_NE(messages().find("Illegal distribution name:"), std::string::npos) << messages();

  DisRegistryReset();
  DISINI(status);
  ASSERT_EQ(status, 0);
}

// A distribution found a moment ago is not answered again once the registry
// has changed: without any entries its name is refused.
TEST_F(DistributionPageTest, DistributionJustFoundFollowsAChangedRegistry) {
  head("X", "Distribution");
  put("Dist", "Gamma");
  ASSERT_EQ(create("Cre+Var+Dis+Upd"), 0) << messages();
  DisRegistryReset();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Dis+Upd"), 1);
  EXPECT_NE(messages().find("Illegal distribution name:"), std::string::npos) << messages();
  int status = 0;
  DISINI(status);
  ASSERT_EQ(status, 0);
}

// F6: a multinormal of dimension 40 by covariances has 40 + 820 = 860
// values, more than the dialogs' customary 820; every array follows the
// count, so that all are stored and all are shown again.
TEST_F(DistributionPageTest, LargeMultinormalIsStoredAndShownWhole) {
  const int n = 40;
  std::vector<double> values;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) values.push_back(i == j ? 4.0 : 0.0);
  }
  for (int i = 1; i <= n; ++i) values.push_back(i);
  ASSERT_EQ(values.size(), 860u);
  distribution("BIG", "Multi-Normal", "Covar-Mean", numbers(values), n);
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0) << messages();
  EXPECT_EQ(stored("BIG"), values);

  XSCBUF();
  put("Name", "BIG");
  put("FDist", "Normal");  // the fitted page's default
  ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  const std::vector<std::string> shown = texts("ParVal");
  ASSERT_EQ(shown.size(), values.size());
  for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(std::stod(shown[k]), values[k]) << k;
  int status = 0;
  EXPECT_EQ(integer("Dimen", status), n);
  put("Inseq", "Covar-Mean");
  putInt("Dimen", n);
  ASSERT_EQ(change("Cha+Var+Dis+Par+Fil"), 0);
  EXPECT_EQ(texts("ParVal").size(), 860u);
}

TEST_F(DistributionPageTest, ChangeDialogShowsTheVariableAndChangesIt) {
  distribution("X", "Normal", "Mean-StD", {"10", "2"});
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0);
  XSCBUF();
  put("Name", "x");
  ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Distribution");
  EXPECT_EQ(text("Dist"), "Normal");
  EXPECT_EQ(text("Inseq"), "Mean-StD");
  EXPECT_EQ(texts("ParVal"), (std::vector<std::string>{"10.0", "2.0"}));
  EXPECT_EQ(validation("Dimen"), 0);

  // Another distribution: its first sequence and no values; the variable's
  // own again: its sequence and values.
  put("Dist", "Gumbel");
  ASSERT_EQ(change("Cha+Var+Dis+Nam+Upd"), 0);
  EXPECT_EQ(text("Inseq"), "Mean-StD");
  EXPECT_TRUE(undefined("ParVal"));
  put("Dist", "Normal");
  ASSERT_EQ(change("Cha+Var+Dis+Nam+Upd"), 0);
  EXPECT_EQ(texts("ParVal"), (std::vector<std::string>{"10.0", "2.0"}));

  put("Type", "Distribution");
  put("Dist", "Lognormal");
  put("Inseq", "Mean-StD-Low");
  putTexts("ParVal", {"5", "2", "1"});
  valid("Dimen", 0);
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Dis+Acc"), 0) << messages();
  EXPECT_NE(words().find("Changed variable x to Lognormal( Mean-StD-Low: 5, 2, 1 )"), std::string::npos)
      << words();
  EXPECT_EQ(stored("X"), (std::vector<double>{5.0, 2.0, 1.0}));

  // An accept on the fixed page turns it into a constant.
  put("Type", "Fixed");
  putDbl("Value", 3.5);
  ASSERT_EQ(change("Cha+Var+Fix+Acc"), 0) << messages();
  EXPECT_EQ(pdTrimmed(pdGetText(g_varType, pdFindVariable("X"), 12)), "CONSTANT");
  EXPECT_EQ(stored("X"), (std::vector<double>{3.5}));
  EXPECT_NE(words().find("Changed variable x to fixed with value 3.5"), std::string::npos);
}

TEST_F(DistributionPageTest, SplineItemsGoToTheSplineAccept) {
  head("S", "Distribution");
  put("Dist", "Spline-1Dim");
  ASSERT_EQ(create("Cre+Var+Dis+Nam+Upd"), 0);
  EXPECT_EQ(validation("Dimen"), 0);
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0);
  splineStatus = 1;
  EXPECT_EQ(create("Cre+Var+Dis+Acc"), 1);
  EXPECT_EQ(splineAccepts, (std::vector<std::string>{"Cre+Var+Dis+Acc", "Cre+Var+Dis+Acc"}));
}

TEST_F(DistributionPageTest, ChangeDialogShowsASplineVariable) {
  const std::vector<std::string> names = {"", ""};
  const std::vector<int> coords = {-1, -1};
  const std::vector<double> bounds = {0.0, 10.0};
  const std::vector<double> frac = {2.0, 5.0, 8.0}, prob = {0.1, 0.5, 0.9}, weight = {1.0, 2.0, 1.0};
  int ierr = 0;
  PICRSV("SP", " ", names, coords, bounds, frac, prob, weight, 3, 0, 2, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  XSCBUF();
  put("Name", "SP");
  put("FDist", "Normal");
  ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Distribution");
  EXPECT_EQ(text("Dist"), "Spline-1Dim");
  EXPECT_EQ(std::stod(text("Lower")), 0.0);
  EXPECT_EQ(std::stod(text("Upper")), 10.0);
  std::vector<double> shown(10, 0.0);
  int fetched = 0, status = 0;
  XSGDVC("FracW", shown, fetched, status);
  shown.resize(static_cast<std::size_t>(fetched));
  EXPECT_EQ(shown, frac);
  shown.assign(10, 0.0);
  XSGDVC("ProbU", shown, fetched, status);
  shown.resize(static_cast<std::size_t>(fetched));
  EXPECT_EQ(shown, prob);
  shown.assign(10, 0.0);
  XSGDVC("Weight", shown, fetched, status);
  shown.resize(static_cast<std::size_t>(fetched));
  EXPECT_EQ(shown, weight);
  EXPECT_EQ(text("WSpec"), "Weighted");
  EXPECT_EQ(text("Accur"), "High");
  EXPECT_EQ(text("Shape"), "Free");
  EXPECT_EQ(text("DensTail"), "Equal");
  // Another variable shown as a spline starts from the defaults.
  modeltest::makeNormal("N", 0.0, 1.0);
  XSCBUF();
  put("Name", "N");
  put("FDist", "Normal");
  ASSERT_EQ(change("Cha+Var+Upd"), 0);
  put("Type", "Distribution");
  put("Dist", "Spline-1Dim");
  ASSERT_EQ(change("Cha+Var+Dis+Nam+Upd"), 0) << messages();
  EXPECT_TRUE(undefined("FracU"));
  EXPECT_TRUE(undefined("Lower"));
  EXPECT_EQ(text("WSpec"), "Unweighted");
  EXPECT_EQ(text("Accur"), "Medium");
  EXPECT_EQ(text("Shape"), "Unimodal");
  EXPECT_EQ(text("DensTail"), "Vanish");
}

// A value typed into the Value list of the Distribution page ("ParVal") or
// of the Function page ("ArgVal") is refused where it is typed exactly when
// the accept's reader would refuse it, with the accept's own words; the other
// lists (a fitted variable's values take the word FIT) are left to their
// accepts.
TEST_F(DistributionPageTest, ATypedValueIsRefusedExactlyWhenTheAcceptWouldRefuseIt) {
  modeltest::makeNormal("X1", 10.0, 2.0);
  struct Case {
    const char* ident;
    const char* text;
    const char* refusal;  // "" when taken
  };
  const std::vector<Case> cases = {
      {"ParVal", "2.5", ""},
      {"ParVal", "-1.5E3", ""},
      {"ParVal", "X1", ""},  // an existing variable
      {"ParVal", "X9", "X9 is not a valid parameter value"},
      {"ParVal", "abc", "abc is not a valid parameter value"},
      {"ParVal", "1.5q", "1.5q is not a valid parameter value"},
      {"ArgVal", "X1", ""},
      {"ArgVal", "abc", "abc is not a valid argument value"},
      {"FParVal", "FIT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ident) + " " + c.text);
    const std::optional<std::string> refusal = vardlg::valueEntryRefusal(c.ident, c.text);
    EXPECT_EQ(refusal.value_or(""), c.refusal);
    if (std::string(c.ident) == "FParVal") continue;
    vardlg::ValueTriples triples;
    clearMessages();
    const std::vector<std::string> texts = {c.text};
    EXPECT_EQ(vardlg::readValueTexts(texts, "is refused", triples), !refusal.has_value());
  }
}

// Refused input: a message, status 1 and the model as it was.
TEST_F(DistributionPageTest, RefusedInputLeavesTheModelUnchanged) {
  modeltest::makeNormal("X1", 10.0, 2.0);
  struct Case {
    const char* what;
    const char* dist;
    const char* inseq;
    std::vector<std::string> values;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown distribution", "Nomral", "Mean-StD", {"1", "2"}, "Illegal distribution name: Nomral"},
      {"unknown input sequence", "Normal", "Mean-Sdt", {"1", "2"}, "Cannot create variable"},
      {"unknown variable", "Normal", "Mean-StD", {"X9", "2"}, "X9 is not a valid parameter value"},
      {"standard deviation below 0", "Normal", "Mean-StD", {"1", "-2"}, "Cannot create variable"},
      {"too few values", "Normal", "Mean-StD", {"1"}, "Cannot create variable"},
      {"probability above 1", "Binomial", "N-Probab", {"20", "1.5"}, "Cannot create variable"},
      {"name exists", "Normal", "Mean-StD", {"1", "2"}, "Cannot create variable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    distribution(std::string(c.what) == "name exists" ? "X1" : "NEW", c.dist, c.inseq, c.values);
    const std::string before = model();
    ASSERT_NE(before.find("'X1"), std::string::npos);
    clearMessages();
    EXPECT_EQ(create("Cre+Var+Dis+Acc"), 1);
    EXPECT_NE(words().find(c.message), std::string::npos) << words();
    EXPECT_EQ(model(), before);
  }
  // Every bad text is named, the first as an error and the rest after it.
  distribution("NEW", "Normal", "Mean-StD", {"abc", "x1-7"});
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Dis+Acc"), 1);
  EXPECT_NE(words().find("abc is not a valid parameter value"), std::string::npos) << words();
  EXPECT_NE(words().find("x1-7 is not a valid parameter value"), std::string::npos) << words();
  // No values at all.
  head("NEW", "Distribution");
  put("Dist", "Normal");
  put("Inseq", "Mean-StD");
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Dis+Acc"), 1);
  EXPECT_NE(words().find("All parameters must be specified"), std::string::npos);
  EXPECT_EQ(pdFindVariable("NEW"), -1);
  // A change whose dimension is missing.
  distribution("MN", "Multi-Normal", "Covar-Mean", {"4", "1", "9", "10", "20"}, 2);
  ASSERT_EQ(create("Cre+Var+Dis+Acc"), 0);
  XSCBUF();
  put("Name", "MN");
  put("Type", "Distribution");
  put("Descr", " ");
  put("Dist", "Multi-Normal");
  put("Inseq", "Covar-Mean");
  putTexts("ParVal", {"4", "1", "9", "10", "20"});
  valid("Dimen", -1);
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(change("Cha+Var+Dis+Acc"), 1);
  EXPECT_NE(words().find("Please specify a dimension for the Multi-Normal distribution."), std::string::npos)
      << words();
  EXPECT_EQ(model(), before);
}

}  // namespace
}  // namespace kestra::vardlgtest
