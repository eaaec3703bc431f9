// Every item the line mode offers as an alternative has a word of its own
// among the alternatives beside it: the whole built-in menu description is
// walked, and two alternatives of one menu, dialog or option menu that give
// the same line-mode word (one could never be chosen, and typing the word is
// "Ambiguous input") fail the test with their path.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "app/menu/command_reference.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/menu_reader.hpp"

namespace kestra {
namespace {

// Two items offered only in different application states (a result of a
// parameter study or not) are never alternatives of one another.
bool wordsExclusive(const MenuItem* a, const MenuItem* b) {
  return !a->ifAppState.empty() && !b->ifAppState.empty() && a->ifAppState != b->ifAppState;
}

// The words of the menu path down to the item (the labels on the way; a
// button that wraps a dialog has none of its own).
std::string wordsPath(const MenuItem* item) {
  std::string path;
  for (; item != nullptr && item->type != ITEM_MENUBAR; item = item->parent) {
    if (TsItemLabel(item).empty()) continue;
    const std::string word = TsTtyNormalLabel(TsItemLabel(item));
    path = path.empty() ? word : word + " " + path;
  }
  return path;
}

// Adds a line per clash among the alternatives of every choice container
// below the item.
void wordsClashes(const MenuItem* item, std::vector<std::string>& clashes) {
  if (TsTtyIsChoiceContainer(item)) {
    std::map<std::string, std::vector<const MenuItem*>> byWord;
    for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
      if (!AppLineModeOffers(child) || TsTtyItemLabel(child).empty()) continue;
      std::vector<const MenuItem*>& same = byWord[TsTtyItemLabel(child)];
      for (const MenuItem* other : same)
        if (!wordsExclusive(child, other)) clashes.push_back(wordsPath(item) + ": " + TsTtyItemLabel(child));
      same.push_back(child);
    }
  }
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next)
    wordsClashes(child, clashes);
}

class LineModeWords : public menutest::MenuFixture {};

TEST_F(LineModeWords, EveryAlternativeHasAWordOfItsOwn) {
  TsInstallItemModules();
  TsInstallListModules();
  root = TsMenuTreeNew();
  mainWindow = TsMainWindowOf(root.get());
  MenuInput input;
  input.builtin = AppMenuReader();
  ASSERT_NE(TsParseMenuDescription(mainWindow, input, failure), nullptr) << failure.text;
  std::vector<std::string> clashes;
  wordsClashes(mainWindow, clashes);
  EXPECT_TRUE(clashes.empty()) << ::testing::PrintToString(clashes);
}

// The check finds a clash where there is one: a dialog with two items of one
// label, and the same two under an option menu's buttons, where they are in
// different branches and no clash.
TEST_F(LineModeWords, TwoItemsOfOneWordInADialogAreFound) {
  TsInstallItemModules();
  MenuItem* bar = read(
      "Test:\n"
      "MenuBar {\n"
      "  PullDownMenu \"Define\" {\n"
      "    DialogBox \"Function\" ActTxt \"Def\" Select {\n"
      "      Integer \"Abscissa\" Ident \"A1\"\n"
      "      Integer \"Abscissa\" Ident \"A2\"\n"
      "      OptionMenu \"Method\" Ident \"M\" {\n"
      "        OptionButton \"One\" { Integer \"Points\" Ident \"P1\" }\n"
      "        OptionButton \"Two\" { Integer \"Points\" Ident \"P2\" }\n"
      "      }\n"
      "      FinalButtons CbkAcc CBX Action (\"OK\", \"Cancel\")\n"
      "    }\n"
      "  }\n"
      "}\n");
  ASSERT_NE(bar, nullptr) << allErrors();
  std::vector<std::string> clashes;
  wordsClashes(mainWindow, clashes);
  EXPECT_EQ(clashes, std::vector<std::string>{"DEFINE FUNCTION: ABSCISSA"});
}

}  // namespace
}  // namespace kestra
