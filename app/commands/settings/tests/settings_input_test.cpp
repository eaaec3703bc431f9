// What the user types into a Define dialog's number item is checked by the
// environment against the item's type and bounds in the built-in menu before
// the dialog's callback sees it: a value out of range or not a number is
// explained and asked for again, and the setting is not touched.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/menu/builtin_menu.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

class SettingsInputTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TsOutReset();
    TsInstallItemModules();
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
    MenuInput input;
    input.builtin = AppMenuReader();
    ASSERT_NE(TsParseMenuDescription(mainWindow, input, failure), nullptr);
    ASSERT_FALSE(failure.failed) << failure.text;
  }
  void TearDown() override {
    TsOutReset();
    MenuFixture::TearDown();
  }
};

TEST_F(SettingsInputTest, NumberItemsRefuseWhatIsOutOfRangeOrNoNumber) {
  struct Case {
    const char* dialog;
    const char* ident;
    const char* typed;
    int code;
  };
  for (const Case& c :
       {Case{"DefMCSim", "MCNum", "20000", FIELD_VALID}, Case{"DefMCSim", "MCNum", "0", FIELD_TOO_SMALL},
        Case{"DefMCSim", "MCNum", "-5", FIELD_TOO_SMALL},
        Case{"DefMCSim", "MCNum", "many", FIELD_NOT_OF_TYPE},
        Case{"DefMCSim", "MCNum", "2.5", FIELD_NOT_OF_TYPE},
        Case{"DefMCSim", "MCCov", "-0.1", FIELD_TOO_SMALL}, Case{"DefMVForm", "Low", "1.5", FIELD_TOO_LARGE},
        Case{"DefMVForm", "Low", "0.2", FIELD_VALID}}) {
    SCOPED_TRACE(std::string(c.ident) + " " + c.typed);
    MenuItem* dialog = TsDialogFind(c.dialog);
    ASSERT_NE(dialog, nullptr);
    MenuItem* field = TsMenuItemFindIdent(dialog, c.ident);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(TsFieldCheck(field, std::optional<std::string>(c.typed)), c.code);
    if (c.code == FIELD_VALID) continue;
    std::string typed = c.typed;
    TsFieldExplain(field, typed, c.code);
    EXPECT_NE(TsOutPending(), "");
    TsOutClear();
  }
}

}  // namespace
}  // namespace kestra
