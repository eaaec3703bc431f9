// The fixture the list items' line-mode tests share: item and list modules
// installed, output gathered in `shown`, and a dialog to hold the items.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra::listtest {

// One token typed at an item: what the token is, the result the item gives,
// and the raw text the item leaves for the journal.
struct TokenStep {
  int kind;
  const char* value;
  const char* raw;
  int result;
  const char* journalRaw;  // nullptr: as typed
};

class ListItemFixture : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TsOutReset();
    TsJournalReset();
    TsTtyItemServicesReset();
    TsInstallItemModules();
    TsInstallListModules();
    TsOutSetArg(0);
    TsOutSetListener([this](int, std::string_view text) { shown += text; });
    dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  }
  void TearDown() override {
    TsOutReset();
    TsTtyItemServicesReset();
    TsJournalReset();
    MenuFixture::TearDown();
  }

  // Types the tokens in turn; each must stay at the item with its result and
  // journal text.
  static void typeSteps(MenuItem* item, const std::vector<TokenStep>& steps) {
    for (const TokenStep& step : steps) {
      SCOPED_TRACE(step.raw);
      TtyToken token{step.kind, step.value, step.raw};
      int result = 0;
      EXPECT_EQ(TsTtyMenuItemInput(item, token, result), item);
      EXPECT_EQ(result, step.result);
      EXPECT_EQ(token.raw, step.journalRaw != nullptr ? step.journalRaw : step.raw);
    }
  }

  MenuItem* dialog = nullptr;
  std::string shown;
};

}  // namespace kestra::listtest
