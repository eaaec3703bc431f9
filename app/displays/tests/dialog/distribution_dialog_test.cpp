// The distribution display dialogs: the choosers' validity and the names
// offered on update, the lists filled, and accepts that draw nothing leaving
// the remembered display as it was.
#include "app/displays/dialog/distribution_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/displays/tests/displays_test_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/variables.hpp"
#include "results/result_values.hpp"
#include "testsupport/model/result_parts.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

class DistributionDialogTest : public displaystest::DisplaysTest {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    XSCBUF();
    DACHTC("DISPLAY ACTION", "Dis+Eve+Acc");
  }
  void TearDown() override {
    XSCBUF();
    DisplaysTest::TearDown();
  }
  static int validity(std::string_view ident) {
    int validation = -9, status = 0;
    XSGVLD(ident, validation, status);
    return validation;
  }
  static std::vector<std::string> listed(std::string_view ident) {
    int count = 0, longest = 0, status = 0;
    XSGNVL(ident, count, longest, status);
    if (status != 0 || count < 1) return {};
    std::vector<std::string> texts(static_cast<std::size_t>(count), std::string(25, ' '));
    int fetched = 0;
    XSGTVC(ident, texts, fetched, status);
    for (std::string& t : texts) t.erase(t.find_last_not_of(' ') + 1);
    return texts;
  }
  static void choose(std::string_view ident, const std::vector<std::string>& texts) {
    int stored = 0, status = 0;
    XSPTVC(ident, texts, stored, status);
    ASSERT_EQ(status, 0);
  }
  static std::string action() {
    std::string text(80, ' ');
    DAGETC("DISPLAY ACTION", text);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(DistributionDialogTest, UpdatesSetTheChoosersByDialog) {
  struct Case {
    const char* action;
    int name, nameC, disFit, optHist;
  };
  // Without a vector-valued result object the names are the chooser.
  const Case cases[] = {
      {"Dis+Dis+Upd", -1, 0, 0, 0},
      {"Dis+Res+Dis+Upd", -1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    XSCBUF();
    int status = -9;
    DISPLDIS(c.action, 0, status);
    EXPECT_EQ(status, 0) << c.action << messages();
    EXPECT_EQ(validity("Name"), c.name) << c.action;
    EXPECT_EQ(validity("NameC"), c.nameC) << c.action;
    EXPECT_EQ(validity("DisFit"), c.disFit) << c.action;
    EXPECT_EQ(validity("OptHist"), c.optHist) << c.action;
  }
}

TEST_F(DistributionDialogTest, DisplayDistributionOffersTheLastNames) {
  int status = 0;
  DISPLDIS("Dis+Dis+Upd", 0, status);
  EXPECT_EQ(XSINQR("UND", "Name"), -1);
  const std::vector<std::string> last = {"x1", "x2", "x3"};
  DAPUTA("DEF DisDisNam", last, 25, 1, status);
  DISPLDIS("Dis+Dis+Upd", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listed("Name"), last);
}

TEST_F(DistributionDialogTest, FillsGiveTheFitsAndTheResultNames) {
  int status = -9;
  DISPLDIS("Dis+Res+Dis+DFt+Fil", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listed("DisFit"), (std::vector<std::string>{"Empirical", "Normal_Fit", "Hermite_Fit"}));
  const std::vector<std::string> last = {"g", "h"};
  DAPUTA("DEF DisResDisNam", last, 25, 1, status);
  DISPLDIS("Dis+Res+Dis+Val+Nam+Fil", 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listed("Name"), last);
}

TEST_F(DistributionDialogTest, ResultNamesOfferVariablesAndTheResultsDistributions) {
  const std::vector<std::string> refs(2);
  const std::vector<int> coord(2, -1);
  int status = 0;
  PICRDV("X", "the load", "Normal", 1, "Mean-StD", refs, coord, std::vector<double>{10.0, 2.0}, status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> last = {"g", "x"};
  DAPUTA("DEF DisResDisNam", last, 25, 1, status);
  // The analysis type and method of the current result, and what it offers
  // besides the remembered names and the variables.
  const struct {
    int type, method;
    const char* action;
    std::vector<std::string> names;
  } cases[] = {
      {3, 6, "Dis+Res+Dis+Nam+Fil", {"g", "x", "Empirical"}},
      {3, 7, "Dis+Res+Dis+Val+Nam+Fil", {"g", "x", "Empirical"}},
      {3, 8, "Dis+Res+Dis+Nam+Fil", {"g", "x", "Mean-V-FORM"}},
      {1, 1, "Dis+Res+Dis+Nam+Fil", {"g", "x"}},
  };
  modeltest::makeResult("DISRES");
  DACHTC("RESULT NAME", "DISRES");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    XSCBUF();
    int v = 0;
    RSIVAL("CLEAR", "", v);
    v = c.type;
    RSIVAL("PUT", "ANATYP", v);
    v = c.method;
    RSIVAL("PUT", "CALMTD", v);
    status = -9;
    DISPLDIS(c.action, 1, status);
    EXPECT_EQ(status, 0) << messages();
    // "X" is the remembered "x" already.
    EXPECT_EQ(listed("Name"), c.names);
  }
}

TEST_F(DistributionDialogTest, FittedDistributionOpensWithNothingToUpdate) {
  int status = -9;
  DISPLDIS("Dis+Fit+Upd", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(said("illegal")) << messages();
}

TEST_F(DistributionDialogTest, AnActionOfNoDialogIsRefused) {
  int status = -9;
  DISPLDIS("Dis+Dis+Fil", 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Callback to S/R CBPLDI is illegal. Action code: Dis+Dis+Fil")) << messages();
}

TEST_F(DistributionDialogTest, AcceptsThatDrawNothingRememberNothing) {
  // The coordinate path without a fit chosen.
  int status = 0;
  XSPVLD("Name", 0, status);
  choose("NameC", {"y-y1"});
  XSPUND("DisFit", status);
  DISPLDIS("Dis+Res+Dis+Acc", 0, status);
  EXPECT_EQ(status, 1);
  // Neither chooser in use.
  XSCBUF();
  XSPVLD("Name", 0, status);
  XSPVLD("NameC", 0, status);
  DISPLDIS("Dis+Res+Dis+Acc", 0, status);
  EXPECT_EQ(status, 1);
  // A variable that is not in the model.
  XSCBUF();
  choose("Name", {"nosuch"});
  XSPTXT("Type", "Density", status);
  DISPLDIS("Dis+Dis+Acc", 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(action(), "Dis+Eve+Acc");
  EXPECT_EQ(DANVTA("DEF DisDisNam"), 0);
}

}  // namespace
}  // namespace kestra
