// The fixture the list items' line-mode tests share: item and list modules
// installed, output gathered in `shown`, and a dialog to hold the items.
#pragma once

#include <string>
#include <string_view>

#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra::listtest {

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

  MenuItem* dialog = nullptr;
  std::string shown;
};

}  // namespace kestra::listtest
