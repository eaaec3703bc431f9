// The built-in menu description reads without an error, with the environment's
// own item modules and with the item and list modules that the program
// installs, and is the text of kestra.men.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/menu/builtin_menu.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/menu_reader.hpp"

namespace kestra {
namespace {

using menutest::MenuFixture;

class BuiltinMenuRead : public MenuFixture {
 protected:
  MenuItem* readBuiltin() {
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
    MenuInput input;
    input.builtin = AppMenuReader();
    return TsParseMenuDescription(mainWindow, input, failure);
  }

  void expectClean(const MenuItem* menuBar) {
    EXPECT_FALSE(failure.failed) << failure.text;
    EXPECT_NE(menuBar, nullptr);
    EXPECT_EQ(allErrors(), "");
    for (const auto& message : messages) ADD_FAILURE() << message.msgClass << ": " << message.text;
  }
};

TEST_F(BuiltinMenuRead, ReadsWithoutErrorWithTheEnvironmentsOwnModules) {
  MenuItem* menuBar = readBuiltin();
  expectClean(menuBar);
  EXPECT_EQ(TsMenuDescriptionInfo().applicationName, "Kestra");
  EXPECT_EQ(TsMenuDescriptionInfo().fileDialogType, ITEM_KORVADBS);
}

TEST_F(BuiltinMenuRead, ReadsWithoutErrorWithTheProgramsItemModules) {
  TsInstallItemModules();
  TsInstallListModules();
  MenuItem* menuBar = readBuiltin();
  expectClean(menuBar);
}

TEST(BuiltinMenuText, IsTheDescriptionFile) {
  std::ifstream file(KESTRA_MENU_FILE, std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(AppMenuText(), text);
  MenuCharReader reader = AppMenuReader();
  std::string read;
  for (int c = reader(); c != -1; c = reader()) read.push_back(static_cast<char>(c));
  EXPECT_EQ(read, text);
}

}  // namespace
}  // namespace kestra
