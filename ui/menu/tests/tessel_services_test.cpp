// The menu's transfers and list fills reach the key/value buffer "Tessel"
// through the environment's own routines when no test has put other services
// in their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/ui/menu_test_support.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {
namespace {

using TesselServicesTest = menutest::MenuFixture;

TEST_F(TesselServicesTest, APutMarksAndATakeReadsTheValidationInTessel) {
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
  MenuItem* field = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_REAL);
  field->ident = {"Mean"};
  field->validate = 1;
  field->validationState = 1;
  field->appDef = 1;
  static int taken = 0;
  taken = 0;
  field->aiToItem = [](MenuItem*) { ++taken; };

  ASSERT_EQ(TsAiPutDbl("Mean", 2.5), 0);
  TsItemTreeTransfer(TRANSFER_PUT, field);
  // A put without its own slot removes the key and marks the validation state.
  EXPECT_EQ(TsAiIsPresent("Mean"), 0);
  EXPECT_EQ(TsAiGetValidate("Mean"), 1);

  // A take reads the marker back: a state other than -1 (valid) takes nothing.
  TsItemTreeTransfer(TRANSFER_TAKE, field);
  EXPECT_EQ(field->validationState, 1);
  EXPECT_EQ(taken, 0);
  ASSERT_EQ(TsAiPutValidate("Mean", -1), 0);
  TsItemTreeTransfer(TRANSFER_TAKE, field);
  EXPECT_EQ(field->validationState, -1);
  EXPECT_EQ(taken, 1);
}

TEST_F(TesselServicesTest, AListReadsItsValuesFromTesselByFieldType) {
  MenuItem* list = TsMenuItemNew(root.get(), ITEM_DEFINELIST, 0);
  list->ident = {"Counts"};
  list->partAs<DefineListPart>()->fieldType = FIELD_INTEGER;
  ASSERT_NE(list->vecAiToItem, nullptr);

  list->vecAiToItem(list);  // no such key: the list reads as absent, silently
  EXPECT_EQ(ListCount(list), 0);
  EXPECT_TRUE(messages.empty());

  const std::vector<int> counts{3, 14, 15};
  ASSERT_EQ(TsAiPutIvc("Counts", counts), 0);
  list->vecAiToItem(list);
  EXPECT_EQ(ListValues(list), (std::vector<std::string>{"3", "14", "15"}));
}

TEST_F(TesselServicesTest, MenuMessagesTakeTheEnvironmentsOneWayOut) {
  TsMenuMessageHooksReset();
  TsOutReset();
  std::vector<std::string> heard;
  TsOutSetListener([&](int, std::string_view text) { heard.emplace_back(text); });
  const int level = TsOutSetArg(0);
  testing::internal::CaptureStdout();
  TsMenuMessage(MENU_MSG_WARNING, "Error from ListVecAiToItem\n");
  const std::string shown = testing::internal::GetCapturedStdout();
  TsOutSetArg(level);
  TsOutSetListener(nullptr);
  EXPECT_EQ(shown, "Error from ListVecAiToItem\n");
  EXPECT_EQ(heard, (std::vector<std::string>{"Error from ListVecAiToItem\n"}));
  EXPECT_EQ(TsOutPending(), "");
}

}  // namespace
}  // namespace kestra
