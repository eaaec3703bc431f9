// The object queries on a model database: input texts read as numbers or
// variable coordinates, the type of a named object, counts by category and
// existence, and a fuzz of the input reader with a fixed seed.
#include "model/object_queries.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/default_settings.hpp"
#include "model/events.hpp"
#include "model/variables/correlations.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

// The tests build a small model with the modeltest helpers and put questions to it by category and
// name: how an input text is read, which type an object has, how many objects there are and
// whether one exists. SetUp makes a new model for each test, so counts and existence start from
// nothing and change only with the objects the test adds. Most outputs are filled with '#' or 7
// before a call, values that no check expects, so an output the query leaves alone fails the test.
class ObjectQueriesTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
};

TEST_F(ObjectQueriesTest, ReadsNumbersAndCoordinateNames) {
  modeltest::makeNormal("X", 1.0, 2.0);
  struct Case {
    const char* kind;
    const char* text;
    int status;
    const char* name;
    int coord;
    double value;
  };
  // Status 0 covers both numbers and references, and the name tells them apart: blank for a
  // number, the variable's name in capitals for a reference. "1.5D1" shows the Fortran exponent
  // letter D, giving 15.0. "x-mean" is variable X with coordinate 1, while the bare name gives -1.
  // "12abc" is neither a whole number nor a known name and gives status -1, as blanks and a lone
  // sign do.
  for (const Case& c :
       {Case{"VAR-COORD", "  12.5", 0, "", -1, 12.5}, Case{"VAR-COORD", "-3e2", 0, "", -1, -300.0},
        Case{"VAR-COORD", "1.5D1", 0, "", -1, 15.0}, Case{"VAR-COORD", "x", 0, "X", -1, 0.0},
        Case{"1D-VARIABLE", "X", 0, "X", -1, 0.0}, Case{"VAR-PARAM-NU", "x-mean", 0, "X", 1, 0.0},
        Case{"VAR-COORD", "   ", -1, "", -1, 0.0}, Case{"VAR-COORD", "+", -1, "", -1, 0.0},
        Case{"VAR-COORD", "Y", -1, "", -1, 0.0}, Case{"VAR-COORD", "12abc", -1, "", -1, 0.0}}) {
    std::string name(12, '#');
    int coord = 7;
    double value = 7.0;
    int status = 7;
    PIVAPR(c.kind, c.text, name, coord, value, status);
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(name, pdFixed(c.name, 12)) << c.text;
    EXPECT_EQ(coord, c.coord) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST_F(ObjectQueriesTest, TypesCountsAndExistence) {
  // A blank name asks whether the category holds anything at all. The same query is repeated
  // further down, once variables exist, and must then be true.
  EXPECT_FALSE(PIEXST("VARIABLE", " "));
  EXPECT_EQ(PIGENO("EVENT"), 0);
  modeltest::makeNormal("X1", 1.0, 2.0);
  modeltest::makeConstant("K", 3.0);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E1", " ", "X1", -1, 0.0, "<", " ", 1, 2.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  // One buffer serves the three type queries. The last one asks for an unknown event while
  // "SINGLE" still stands in the buffer, so the expected blanks show that the old answer is
  // cleared.
  std::string type(19, '#');
  // The lower-case "k" must find the constant created as "K".
  PIGETY("VARIABLE", "k", type);
  EXPECT_EQ(type, pdFixed("CONSTANT", 19));
  PIGETY("EVENT", "E1", type);
  EXPECT_EQ(type, pdFixed("SINGLE", 19));
  PIGETY("EVENT", "NOSUCH", type);
  EXPECT_EQ(type, pdFixed("", 19));
  // The constant counts as a variable here: X1 and K make 2.
  EXPECT_EQ(PIGENO("VARIABLE"), 2);
  EXPECT_EQ(PIGENO("EVENT"), 1);
  EXPECT_EQ(PIGENO("RESULT"), 0);
  // Emptied first, so that the text searched for below can only come from the next call.
  clearMessages();
  // PIGENO rejects "CORREL" with a message and the count 0, though PIEXST accepts the same word as
  // a category in the next test.
  EXPECT_EQ(PIGENO("CORREL"), 0);
  EXPECT_NE(messages().find("PIGENO called with illegal type: CORREL"), std::string::npos);
  EXPECT_TRUE(PIEXST("VARIABLE", " "));
  EXPECT_TRUE(PIEXST("VARIABLE", "x1"));
  EXPECT_FALSE(PIEXST("VARIABLE", "X2"));
  EXPECT_TRUE(PIEXST("EVENT", "e1"));
  EXPECT_FALSE(PIEXST("RESULT", " "));
}

TEST_F(ObjectQueriesTest, ExistenceByCategoryDrivesTheMenus) {
  struct Expect {
    const char* category;
    bool exists;
  };
  // Each query passes a blank name and so asks about the category as a whole. The category is
  // printed on failure, as the line number alone would not tell which entry failed.
  auto check = [](std::initializer_list<Expect> expected) {
    for (const Expect& e : expected) EXPECT_EQ(PIEXST(e.category, " "), e.exists) << e.category;
  };
  check({{"UNIVARIATE", false},
         {"2UNIVARIATE", false},
         {"2DIS1D", false},
         {"CORREL", false},
         {"EVENT-STARTP", false},
         {"VAR-STARTP", false},
         {"RESULT DEF", false},
         {"INTERM RES", false},
         {"UNIV FITDIS", false}});
  const int x = modeltest::makeNormal("X", 1.0, 2.0);
  modeltest::makeConstant("K", 3.0);
  // A constant is no distribution; a parameter that refers to a random
  // variable makes a variable that is not univariate, though of dimension 1.
  modeltest::makeNormal("Y", 0.0, 1.0, "X");
  check({{"UNIVARIATE", true}, {"2UNIVARIATE", false}, {"2DIS1D", true}});
  // Of X, K and Y only X is univariate, so the count is 1 and "2UNIVARIATE" is false. X and Y are
  // both distributions, which gives 2 and makes "2DIS1D" true.
  EXPECT_EQ(PIGENO("UNIVARIATE"), 1);
  EXPECT_EQ(PIGENO("DISTRIBUTION"), 2);
  // Z refers to the constant K and not to a random variable, so it stays univariate and raises the
  // count from 1 to 2.
  const int z = modeltest::makeNormal("Z", 0.0, 1.0, "", "K");
  check({{"2UNIVARIATE", true}});
  EXPECT_EQ(PIGENO("UNIVARIATE"), 2);
  int ierr = 0;
  PDCRCO(x, z, "BASIC", true, " ", 1, 0.3, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::string> none;
  PDCREV("SINGLE", "E1", " ", "X", -1, 0.0, "<", " ", 1, 2.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  check({{"CORREL", true}, {"EVENT", true}, {"EVENT-STARTP", false}, {"VAR-STARTP", false}});
  // A result under another name is not the default result.
  modeltest::makeResult("KEPT");
  check({{"RESULT", true}, {"RESULT DEF", false}});
  // The default result name is read from the settings, so the test does not depend on its
  // spelling. The blanks that fill the 12 characters are trimmed before the name is used.
  std::string def(12, ' ');
  PDGEDT("RESULT NAME", def);
  modeltest::makeResult(trimBlanks(def));
  check({{"RESULT DEF", true}});
  EXPECT_TRUE(PIEXST("RESULT", "kept"));
}

TEST_F(ObjectQueriesTest, FuzzedInputTextsAnswerANumberAReferenceOrMinusOne) {
  modeltest::makeNormal("AB", 1.0, 2.0);
  // The standard fixes the output of mt19937 for a given seed, and the remainders below add
  // nothing that depends on the library, so each run tries the same 3000 texts.
  std::mt19937 random(20261214);
  const std::string alphabet = "AB-+.eEdD0123456789 \t\0xyz";
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // Lengths run from 0 to 29, so the empty text is tried too.
    const int length = static_cast<int>(random() % 30);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    std::string name(12, '#');
    int coord = 7;
    double value = 7.0;
    int status = 7;
    PIVAPR("VAR-COORD", text, name, coord, value, status);
    ASSERT_TRUE(status == 0 || status == -1) << text;
    ASSERT_EQ(name.size(), 12u);
    // A rejected text and a plain number both carry no coordinate. Otherwise the text must have
    // named AB, the only variable in the model, and the value must be 0.
    if (status == -1 || name == pdFixed("", 12)) {
      ASSERT_EQ(coord, -1) << text;
    } else {
      ASSERT_EQ(name, pdFixed("AB", 12)) << text;
      ASSERT_EQ(value, 0.0) << text;
    }
  }
}

}  // namespace
}  // namespace kestra
