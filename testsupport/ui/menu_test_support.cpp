// What the menu tests share.
#include "testsupport/ui/menu_test_support.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/menu_modules.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::menutest {

// The modules are reset before the hooks go in, and the tree is made last, so a test starts with
// an empty tree and its own capture.
void MenuFixture::SetUp() {
  // The transfers and list fills reach the buffer "Tessel" through the
  // environment's routines, which report through the message module.
  BfReset();
  int nstars = 5;
  int mstaru = 5;
  ALERTS(0, nstars, mstaru);
  MSGDSU(2);
  MSGSTSCLR();
  XSSETPRT(0);
  TsItemTypeModulesReset();
  TsActivityReset();
  ListModuleReset();
  TsStructuralItemsReset();
  MenuMessageHooks hooks;
  // The hooks hold this fixture's address and write into its members, so they must not outlive it;
  // TearDown takes them out first.
  hooks.message = [this](int msgClass, std::string_view text) {
    messages.push_back({msgClass, std::string(text)});
  };
  hooks.errorBox = [this](std::string_view text) { boxes.emplace_back(text); };
  // Stream pieces are appended without a separator, while each box stays an entry of its own.
  hooks.errorStream = [this](std::string_view text) { errorStream += text; };
  hooks.outputStream = [this](std::string_view text) { outputStream += text; };
  TsSetMenuMessageHooks(std::move(hooks));
  root = TsMenuTreeNew();
  mainWindow = TsMainWindowOf(root.get());
}

void MenuFixture::TearDown() {
  TsMenuMessageHooksReset();
  TsListBufferServicesReset();
  TsItemTransferServicesReset();
  TsStructuralItemsReset();
  ListModuleReset();
  TsActivityReset();
  root.reset();
}

// Replacing root deletes the previous root item, so mainWindow is fetched again and items from an
// earlier read must not be used. Captured messages, boxes and stream texts are kept and go on
// growing.
MenuItem* MenuFixture::read(const std::string& text) {
  root = TsMenuTreeNew();
  mainWindow = TsMainWindowOf(root.get());
  MenuInput input;
  input.builtin = menuTextReader(text);
  return TsParseMenuDescription(mainWindow, input, failure);
}

MenuItem* MenuFixture::readFile(const std::string& file) {
  root = TsMenuTreeNew();
  mainWindow = TsMainWindowOf(root.get());
  MenuInput input;
  input.file = file;
  input.builtin = menuTextReader("");
  return TsParseMenuDescription(mainWindow, input, failure);
}

// The stream texts stand between the boxes and the failure text. Nothing separates the parts:
// boxes "A" and "B" with error stream "C" begin "ABC". Entries of messages are left out.
std::string MenuFixture::allErrors() const {
  std::string text;
  for (const std::string& box : boxes) text += box;
  return text + errorStream + outputStream + failure.text;
}

// An item is tested before its children, so a matching parent wins over its descendants. An empty
// label matches any; siblings of the starting item are not searched.
MenuItem* findItem(MenuItem* item, int type, const std::string& label) {
  if (item == nullptr) return nullptr;
  if (item->type == type && (label.empty() || TsItemLabel(item) == label)) return item;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (MenuItem* found = findItem(child, type, label)) return found;
  }
  return nullptr;
}

// Counts direct children only; unlike findItem, it needs a non-null item.
int childCount(const MenuItem* item) {
  int count = 0;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) ++count;
  return count;
}

}  // namespace kestra::menutest
