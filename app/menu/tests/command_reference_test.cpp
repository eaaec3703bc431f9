// The command reference made from the built-in description: every command
// has its section with its items' words, bounds and alternatives, and a
// section is found by the command's words abbreviated as in line mode and
// by its HelpKey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu/command_reference.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"

namespace kestra {
namespace {

class CommandReference : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TsInstallItemModules();
    TsInstallListModules();
  }
};

TEST_F(CommandReference, EveryCommandHasItsItemsWordsBoundsAndAlternatives) {
  const std::string reference = AppCommandReference();
  for (const char* part : {"## CREATE VARIABLE\n", "## DEFINE PROBABILITY-SIMULATION MONTE-CARLO\n",
                           "- `SIMULATIONS`: <WHOLE NUMBER> >= 1; default the model's current setting\n",
                           "- `1D-ABSCISSA`: <WHOLE NUMBER> >= 2", "## SELECT ANALYSIS-METHOD\n",
                           "- `PROBABILITY-ANALYSIS`: one of `FORM`, `SORM`", "## RUN PROBABILITY-ANALYSIS\n",
                           "## PRINT RESULT ALL\n", "## EXIT\n"})
    EXPECT_NE(reference.find(part), std::string::npos) << part;
  // Obsolete commands, kept for old journals, and windowed menus are not
  // listed.
  EXPECT_EQ(reference.find("## CHANGE RESULT-OPTION"), std::string::npos);
  EXPECT_EQ(reference.find("## DEBUG VISIBLE"), std::string::npos);
}

TEST_F(CommandReference, AnEntryIsFoundByAbbreviatedWordsAndByItsHelpKey) {
  const std::string entry = AppCommandReferenceEntry({"def", "prob-sim", "monte"});
  EXPECT_EQ(entry.rfind("## DEFINE PROBABILITY-SIMULATION MONTE-CARLO\n", 0), 0u) << entry;
  EXPECT_EQ(AppCommandReferenceByKey("DefMCSim"), entry);
  EXPECT_EQ(AppCommandReferenceEntry({"define", "nosuch"}), "");
  EXPECT_EQ(AppCommandReferenceByKey("NoSuchKey"), "");
}

}  // namespace
}  // namespace kestra
