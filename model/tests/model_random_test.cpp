// Randomized operations on a model: thousands of creations, changes,
// renamings and deletions of variables, events, correlations and starting
// points, with the database closed and reopened along the way; the model's
// invariants hold after every operation and the kept lists equal rebuilt ones.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "model/variables/correlations.hpp"
#include "model/deletion.hpp"
#include "model/events.hpp"
#include "model/variables/fitted_variables.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/starting_points.hpp"
#include "model/tests/model_invariants.hpp"
#include "testsupport/model/model_support.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {

using modeltest::checkLists;
using modeltest::checkModel;
using modeltest::joined;

constexpr int kOperations = 10000;
// The whole model is checked after every operation; a build with the address
// sanitizer (no optimisation, every access checked) checks after every fifth,
// so that its run also takes seconds, not minutes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCheckEvery = 5;
#else
constexpr int kCheckEvery = 1;
#endif
constexpr int kReopenEvery = 1000;
constexpr int kListCheckEvery = 250;

class ModelRandomTest : public modeltest::ModelTest {
 protected:
  std::mt19937 rng{20261213};
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  double number() { return std::uniform_real_distribution<double>(0.5, 5.0)(rng); }
  std::string variable() { return "V" + std::to_string(pick(12)); }
  std::string event() { return "E" + std::to_string(pick(8)); }
  // A parameter: a number, or now and then another variable.
  std::string reference() { return pick(4) == 0 ? variable() : std::string(); }
  int find(std::string_view type, const std::string& name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }

  int succeeded = 0;

  // Creates or changes NAME as a normal fitted to a few random observations,
  // now and then with the standard deviation fixed.
  void fitted(bool create, const std::string& name, int& ierr) {
    std::vector<std::string> partxt = {"FIT", pick(2) == 0 ? "FIT" : "2"};
    std::vector<double> frac(3 + static_cast<std::size_t>(pick(4)));
    for (double& x : frac) x = number();
    std::vector<double> cum(frac.size(), 1.0), weight(frac.size(), 1.0), parval(2);
    const int nobs = static_cast<int>(frac.size());
    if (create) {
      PICRFT(name, "fitted", "Normal", 1, "Mean-StD", 2, partxt, "Observation", nobs, frac, cum, "Unweighted",
             weight, parval, ierr);
    } else {
      PICHFT(name, "refitted", "Normal", 1, "Mean-StD", 2, partxt, "Observation", nobs, frac, cum,
             "Unweighted", weight, parval, ierr);
    }
    if (ierr == 0) ++fittedMade;
  }
  int fittedMade = 0;

  void operation(int op) {
    int ierr = -99;
    struct Count {
      int& ierr;
      int& succeeded;
      ~Count() {
        if (ierr == 0) ++succeeded;
      }
    } count{ierr, succeeded};
    switch (op) {
      case 1:  // now and then a normal fitted to random observations
        if (pick(3) == 0) {
          fitted(true, variable(), ierr);
          break;
        }
        [[fallthrough]];
      case 0: {  // a normal variable, numbers or references
        const std::vector<std::string> parnam = {reference(), reference()};
        PICRDV(variable(), "normal", "Normal", 1, "Mean-StD", parnam, std::vector<int>{-1, -1},
               std::vector<double>{number(), number()}, ierr);
        break;
      }
      case 2: {  // a function variable of one to three coordinates
        const std::vector<std::string> parnam = {reference(), reference()};
        const int dim = 1 + pick(3);
        PICRFV(variable(), "function", dim == 1 ? "Single" : "Triple", dim, parnam, std::vector<int>{-1, -1},
               std::vector<double>{number(), number()}, ierr);
        break;
      }
      case 3: {  // a change of dimension, type or parameters
        const std::string name = variable();
        switch (pick(5)) {
          case 3:
            fitted(false, name, ierr);
            break;
          case 0:
            PICHFV(name, "to function", "Triple", 1 + pick(3),
                   std::vector<std::string>{reference(), reference()}, std::vector<int>{-1, -1},
                   std::vector<double>{1.0, 2.0}, ierr);
            break;
          case 1:
            PICHDV(name, "to normal", "Normal", 1, "Mean-StD", std::vector<std::string>{reference(), ""},
                   std::vector<int>{-1, -1}, std::vector<double>{number(), number()}, ierr);
            break;
          case 2:
            PICHTV(name, "to time", ierr);
            break;
          default:
            PICHCV(name, "to constant", number(), ierr);
            break;
        }
        break;
      }
      case 4: {  // a reference to one coordinate of a multi-coordinate variable
        const std::vector<std::string> parnam = {variable(), ""};
        PICRDV(variable(), "coordinate", "Normal", 1, "Mean-StD", parnam, std::vector<int>{1 + pick(3), -1},
               std::vector<double>{0.0, 1.0}, ierr);
        break;
      }
      case 5:
        PIRENA("VARIABLE", variable(), variable(), ierr);
        break;
      case 6: {
        ModelField t{"VARIABLE"};
        PDDERE(t.tab(), find("VARIABLE", variable()));
        break;
      }
      case 7: {  // a single event on a variable's coordinate
        std::vector<std::string> none;
        PDCREV("SINGLE", event(), "single", variable(), pick(3) - 1, 0.0, "<", " ", -1, number(), none, ierr);
        break;
      }
      case 8: {  // compound events, changed now and then
        static const char* kTypes[] = {"UNION", "INTERSECTION", "CONDITIONED", "VECTOR"};
        const char* type = kTypes[pick(4)];
        std::vector<std::string> subs = {event(), event()};
        if (pick(2) == 0)
          PDCREV(type, event(), "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
        else
          PDCHEV(type, event(), "changed", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
        break;
      }
      case 9: {
        ModelField t{"EVENT"};
        if (pick(2) == 0)
          PDDERE(t.tab(), find("EVENT", event()));
        else
          PIRENA("EVENT", event(), event(), ierr);
        break;
      }
      case 10: {  // correlations: one record per pair
        ModelField correl{"CORREL"};
        const int a = find("VARIABLE", variable());
        const int b = find("VARIABLE", variable());
        if (a == -1 || b == -1 || a == b) break;
        std::vector<int> list(1);
        int n = 0;
        int status = 0;
        PDFICO("ALL", a, b, n, list, status);
        const bool byVariable = pick(3) == 0;
        const std::string valueVariable = byVariable ? variable() : std::string(" ");
        if (n == 0)
          PDCRCO(a, b, pick(2) == 0 ? "BASIC" : "NORMALIZED", !byVariable, valueVariable, 1, 0.3, ierr);
        else if (pick(2) == 0)
          PDCHCO(list[0], "NORMALIZED", !byVariable, valueVariable, 1, 0.2);
        else
          PDDERE(correl.tab(), list[0]);
        break;
      }
      default: {  // starting points
        int& status = ierr;
        if (pick(2) == 0) {
          PIASVS(variable(), std::vector<int>{1, 0, 1}, std::vector<double>{1.0, 2.0, 3.0}, status);
        } else {
          std::vector<std::string> names = {variable(), variable()};
          PIASES(event(), names, std::vector<int>{-1, 1}, std::vector<int>{1, 1},
                 std::vector<double>{0.1, 0.2}, status);
        }
        break;
      }
    }
  }
};

TEST_F(ModelRandomTest, InvariantsHoldThroughRandomOperations) {
  newModel();
  modeltest::makeFunction("Single", 1, 2);
  modeltest::makeFunction("Triple", 3, 2, {-3});
  for (int k = 1; k <= kOperations; ++k) {
    const int op = pick(12);
    operation(op);
    if (k % kCheckEvery == 0) {
      const std::vector<std::string> bad = checkModel();
      ASSERT_TRUE(bad.empty()) << "after operation " << k << " (kind " << op << "):\n" << joined(bad);
    }
    if (k % kListCheckEvery == 0) {
      ASSERT_EQ(joined(checkLists()), "") << "after operation " << k;
    }
    if (k % kReopenEvery == 0) {
      closeModel();
      reopenModel();
      ASSERT_EQ(joined(checkModel()), "") << "after reopening at " << k;
    }
    clearMessages();
  }
  // Most operations did something: the model was really exercised.
  EXPECT_GT(succeeded, kOperations / 4);
  EXPECT_GT(fittedMade, kOperations / 100);
  std::cout << "operations that succeeded: " << succeeded << " of " << kOperations
            << " (fitted variables made or changed: " << fittedMade << ")\n";
}

}  // namespace
}  // namespace kestra
