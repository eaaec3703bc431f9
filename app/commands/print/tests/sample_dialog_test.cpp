// The Print Result Sample dialog: the five kinds of table, the remembered
// number of points, the coordinate lists of an object of several
// coordinates, and a damaged coordinate count.
#include <string>
#include <vector>

#include "app/commands/print/tests/print_fixture.hpp"
#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

class SampleDialogTest : public printtest::PrintTest {
 protected:
  void SetUp() override {
    printtest::PrintTest::SetUp();
    // A Monte Carlo distribution result of a global event.
    modeltest::setResultValues({{"ANATYP", 3}, {"CALMTD", 6}, {"GLOBEV", -1}});
    DACHTC("RESULT NAME", "R1");
    modeltest::makeResult("R1");
  }
  void TearDown() override {
    // These values are kept outside the fixture, so they are emptied here to keep them from
    // reaching later tests.
    modeltest::setResultValues({});
    printtest::PrintTest::TearDown();
  }
  // The object Pair of COORDS coordinates X1, X2, ... under SELECTOR.
  static void pair(int coords, int selector = 0) {
    const std::string key = modeltest::makeResultPart("R1", "MCS DIST", 1, "", 0, 0, selector);
    // The count is stored apart from the names, under the selector. A test can therefore damage it
    // while the two names below stay intact.
    modeltest::putIntList(key, "Number of Coord", {coords});
    const std::string common = modeltest::makeResultPart("R1", "COMMON");
    modeltest::putTextList(common, "Object Name", {"Pair"}, 80);
    modeltest::putTextList(common, "FunCooPair", {"X1", "X2"}, 12);
  }
  int act(std::string_view action, int selector = 0) {
    // Starts at a value the tests do not expect, so a callback that never sets its status is
    // noticed.
    int status = -7;
    CBPRSA(action, selector, status);
    return status;
  }
};

// No coordinate count is stored here, so the dialog takes the one-coordinate path: the coordinate
// lists stay at state 0 and the accept goes to RPSAM1, which receives no names.
TEST_F(SampleDialogTest, OneCoordinateKinds) {
  ASSERT_EQ(act("Pri+Res+Sam+Upd"), 0) << said();
  EXPECT_EQ(integer("NoPo"), 20);
  for (const char* list : {"VarL", "VarH", "VarA", "VarP", "VarF"}) EXPECT_EQ(validation(list), 0) << list;

  struct Case {
    const char* type;
    int mode;
    const char* key;
    std::vector<double> values;
  };
  // Types match in any letter case and may be shortened. The lists are crossed: a probability
  // table reads its points from "Fract", a fractile table from "Prob".
  const Case cases[] = {{"Low", 0, nullptr, {}},
                        {"Hi", 50, nullptr, {}},
                        {"all", -3, nullptr, {}},
                        {"prob", -2, "Fract", {1.5, 2.5}},
                        {"Fractile", -1, "Prob", {0.5}}};
  for (const Case& c : cases) {
    XSCBUF();
    calls.clear();
    putText("Type", c.type);
    // Present for every kind, but only "Hi" passes it on: its mode is 50, while "Low" still gives
    // 0.
    putInt("NoPo", 50);
    if (c.key != nullptr) putDoubles(c.key, c.values);
    EXPECT_EQ(act("Pri+Res+Sam+Acc", 4), 0) << c.type;
    ASSERT_EQ(calls.size(), 1u) << c.type;
    EXPECT_EQ(calls[0].report, "RPSAM1");
    EXPECT_EQ(calls[0].mode, c.mode);
    EXPECT_EQ(calls[0].values, c.values);
    EXPECT_EQ(calls[0].selector, 4);
  }
  // Clearing the buffer removes the 50 put there by the loop, so the value read next can only come
  // from the dialog's memory.
  XSCBUF();
  act("Pri+Res+Sam+Upd");
  EXPECT_EQ(integer("NoPo"), 50);

  // "r" matches nothing: the accept fails silently.
  XSCBUF();
  clearMessages();
  calls.clear();
  // The letter occurs inside "Probability" and "Fractile" but starts neither, which shows that
  // matching is from the beginning of the word.
  putText("Type", "r");
  EXPECT_EQ(act("Pri+Res+Sam+Acc"), 1);
  EXPECT_EQ(said(), "");
  EXPECT_TRUE(calls.empty());

  // 6000 probabilities: the warning, then 5000.
  putText("Type", "Probability");
  putDoubles("Fract", std::vector<double>(6000, 1.0));
  EXPECT_EQ(act("Pri+Res+Sam+Acc"), 0);
  EXPECT_NE(said().find("Number of points given is greater | than number of points allowed:  5000 | "),
            std::string::npos)
      << said();
  // One call is enough to expect although nothing was cleared since the refused accept, because
  // that accept recorded none.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].values.size(), 5000u);

  // No points: a new try.
  XSCBUF();
  clearMessages();
  putText("Type", "Fractile");
  EXPECT_EQ(act("Pri+Res+Sam+Acc"), 1);
  EXPECT_EQ(said(), "No points are specified | ");
  EXPECT_EQ(newTry(), 1);
}

TEST_F(SampleDialogTest, CoordinateLists) {
  // The count is stored under selector 3, so each action below has to pass 3 as well to find it.
  pair(2, 3);
  ASSERT_EQ(act("Pri+Res+Sam+Upd", 3), 0) << said();
  // State -1 here against 0 for a single coordinate: the lists are now in use.
  for (const char* list : {"VarL", "VarH", "VarA", "VarP", "VarF"}) EXPECT_EQ(validation(list), -1) << list;
  ASSERT_EQ(act("Pri+Res+Sam+VarP+Fil", 3), 0) << said();
  EXPECT_EQ(texts("VarP"), (std::vector<std::string>{"    -X1", "    -X2"}));
  ASSERT_EQ(act("Pri+Res+Sam+VarL+Fil", 3), 0);
  // The Low list offers the object itself before its coordinates, whereas the probability list
  // above holds the coordinates alone.
  EXPECT_EQ(texts("VarL"), (std::vector<std::string>{"Pair", "    -X1", "    -X2"}));

  // Nothing chosen in the kind's list.
  XSCBUF();
  clearMessages();
  putText("Type", "Low");
  EXPECT_EQ(act("Pri+Res+Sam+Acc", 3), 1);
  EXPECT_EQ(said(), "Select coordinate | ");
  // "Type" is still "Low" from the refused try, so only the missing choice is added before
  // accepting again.
  putNames("VarL", {"    -X2"});
  EXPECT_EQ(act("Pri+Res+Sam+Acc", 3), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].report, "RPSAMN");
  // The entry reaches the report as it was chosen, indentation and dash included.
  EXPECT_EQ(calls[0].names, std::vector<std::string>{"    -X2"});
  EXPECT_EQ(calls[0].selector, 3);
}

TEST_F(SampleDialogTest, DamagedCoordinateCount) {
  // Zero, a negative count and one far beyond the two stored names must each end in the message
  // and status 1, not in a list of that size.
  for (int count : {0, -4, 2000000000}) {
    pair(count);
    clearMessages();
    EXPECT_EQ(act("Pri+Res+Sam+VarL+Fil"), 1) << count;
    EXPECT_NE(said().find("The number of coordinates stored with the result is not valid"), std::string::npos)
        << said();
  }
}

}  // namespace
}  // namespace kestra
