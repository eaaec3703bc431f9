// Random dialog input (fixed seed) through the create and change accepts:
// every call ends with status 0 or 1, and a refused one leaves the model as
// it was.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/commands/variables/tests/dialog_fixture.hpp"

namespace kestra::vardlgtest {
namespace {

// Each round fills the buffer for one of five pages, dumps the model, runs that page's accept and
// compares the dump again if the accept was refused. The model is not reset between rounds, so
// accepted variables pile up and later rounds run against what earlier ones left. Values come from
// randomText and randomTexts, which draw from the same generator as the page choice; adding or
// removing a draw therefore shifts all the input that follows.
class DialogInputFuzzTest : public VariableDialogTest {};

std::string randomText(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"X1",
                                                  "x1",
                                                  "X1-1",
                                                  "Y",
                                                  "1",
                                                  "-2.5",
                                                  "1e308",
                                                  "1e-320",
                                                  "nan",
                                                  "inf",
                                                  "+",
                                                  "-",
                                                  ".",
                                                  "E",
                                                  " ",
                                                  "",
                                                  "(",
                                                  "Mean",
                                                  "FIT",
                                                  "LIST",
                                                  "\t",
                                                  "\x01",
                                                  "9999999999999999999999",
                                                  "0x10",
                                                  "ÿ"};
  // Both bounds are inclusive, hence the size less 1.
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 3);
  // Half of the texts are plain values, so that accepts succeed as well.
  static const std::vector<std::string> plain = {"1", "2.5", "0.3", "10", "X1"};
  std::uniform_int_distribution<std::size_t> pickPlain(0, plain.size() - 1);
  if (rng() % 2 == 0) return plain[pickPlain(rng)];
  std::string out;
  // Joins one to four pieces, since k runs down to 0: a count of 2 draws three, and "X1", "-" and
  // "1" give "X1-1".
  for (int k = count(rng); k >= 0; --k) out += pieces[pick(rng)];
  return out.substr(0, 25);
}

std::vector<std::string> randomTexts(std::mt19937& rng) {
  std::uniform_int_distribution<int> n(0, 4);
  std::vector<std::string> out;
  for (int k = n(rng); k > 0; --k) out.push_back(randomText(rng));
  // The list never is empty: a draw of 0 ends as one blank text.
  if (out.empty()) out.push_back(" ");
  return out;
}

TEST_F(DialogInputFuzzTest, RandomValuesNeverCorruptTheModel) {
  // X1 is among the random texts, so some values name an existing variable; F is what the change
  // page works on.
  modeltest::makeNormal("X1", 1.0, 1.0);
  makeFunctionVariable();
  // The seed fixes the generator's numbers, but the standard leaves the distributions' algorithms
  // open, so another library may produce other texts.
  std::mt19937 rng(20261214);
  const std::vector<std::string> dists = {"Normal", "Gamma", "Multi-Normal", "Nosuch", "Uniform", "Poisson"};
  const std::vector<std::string> seqs = {"Mean-StD", "Mean-StD-Low", "Covar-Mean", "Limits", "Mean", "Bad"};
  // Also picks from seqs, which works because both lists have six entries; they have to stay
  // equally long.
  std::uniform_int_distribution<std::size_t> pickDist(0, dists.size() - 1);
  std::uniform_int_distribution<int> page(0, 4);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    // Only R0 to R6 are used, round 7 returning to R0, so creations also meet names that already
    // exist.
    const std::string name = "R" + std::to_string(round % 7);
    head(name, "Distribution");
    int status = -7;
    const int which = page(rng);
    switch (which) {
      case 0:
        put("Dist", dists[pickDist(rng)]);
        put("Inseq", seqs[pickDist(rng)]);
        putTexts("ParVal", randomTexts(rng));
        valid("Dimen", round % 2 == 0 ? -1 : 0);
        // Runs from -1 to 3: round 0 gives -1, round 1 gives 0 and round 4 gives 3. Together with
        // the alternating validation the pattern repeats every ten rounds.
        putInt("Dimen", round % 5 - 1);
        break;
      case 1:
        put("Func", round % 3 == 0 ? "LIMIT" : randomText(rng));
        valid("ArgVal", -1);
        putTexts("ArgVal", randomTexts(rng));
        break;
      case 2:
        if (round % 2 == 0) {
          put("Value", randomText(rng));
        } else {
          // Puts a number instead of a text, from 0 up to 999 / 7, about 142.7.
          putDbl("Value", static_cast<double>(rng() % 1000) / 7.0);
        }
        break;
      case 3:
        // Replaces the name and type that head put, as this page changes the existing F instead of
        // creating a variable.
        put("Name", "F");
        put("Type", "Function");
        put("Func", "LIMIT");
        valid("ArgVal", -1);
        putTexts("ArgVal", randomTexts(rng));
        break;
      default:
        put("FDist", dists[pickDist(rng)]);
        put("FInseq", seqs[pickDist(rng)]);
        putTexts("FParVal", randomTexts(rng));
        put("FType", "Observation-MomentFit");
        put("FOMCrWSpec", "Unweighted");
        break;
    }
    // Taken anew each round and right before the accept, because accepted rounds change the model.
    const std::string before = model();
    // One of these has to match: a page number without an accept would leave status at -7 and fail
    // the check below.
    if (which == 0) status = create("Cre+Var+Dis+Acc");
    if (which == 1) status = create("Cre+Var+Fun+Acc");
    if (which == 2) status = create("Cre+Var+Fix+Acc");
    if (which == 3) status = change("Cha+Var+Fun+Acc");
    if (which == 4) status = create("Cre+Var+Fit+Acc");
    ASSERT_TRUE(status == 0 || status == 1) << round;
    if (status == 1) {
      ASSERT_EQ(model(), before) << round;
      ++refused;
    } else {
      ++accepted;
    }
  }
  // Both outcomes occur, so neither branch is checked in vain.
  EXPECT_GT(accepted, 10);
  EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace kestra::vardlgtest
