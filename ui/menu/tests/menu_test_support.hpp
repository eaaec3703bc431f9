// What the menu tests share: a fixture that starts every menu module afresh,
// captures the modules' messages, boxes and stream texts, and reads
// descriptions given as texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messages.hpp"
#include "base/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::menutest {

struct CapturedMessage {
  int msgClass;
  std::string text;
};

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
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
    hooks.message = [this](int msgClass, std::string_view text) {
      messages.push_back({msgClass, std::string(text)});
    };
    hooks.errorBox = [this](std::string_view text) { boxes.emplace_back(text); };
    hooks.errorStream = [this](std::string_view text) { errorStream += text; };
    hooks.outputStream = [this](std::string_view text) { outputStream += text; };
    TsSetMenuMessageHooks(std::move(hooks));
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
  }

  void TearDown() override {
    TsMenuMessageHooksReset();
    TsListBufferServicesReset();
    TsItemTransferServicesReset();
    TsStructuralItemsReset();
    ListModuleReset();
    TsActivityReset();
    root.reset();
  }

  // Reads the description text as the built-in text (after a fresh tree).
  MenuItem* read(const std::string& text) {
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
    MenuInput input;
    input.builtin = menuTextReader(text);
    return TsParseMenuDescription(mainWindow, input, failure);
  }

  // Reads a description file.
  MenuItem* readFile(const std::string& file) {
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
    MenuInput input;
    input.file = file;
    input.builtin = menuTextReader("");
    return TsParseMenuDescription(mainWindow, input, failure);
  }

  // Every box text joined, then the final failure text.
  std::string allErrors() const {
    std::string text;
    for (const std::string& box : boxes) text += box;
    return text + errorStream + outputStream + failure.text;
  }

  std::unique_ptr<MenuItem> root;
  MenuItem* mainWindow = nullptr;
  MenuReadFailure failure;
  std::vector<CapturedMessage> messages;
  std::vector<std::string> boxes;
  std::string errorStream;
  std::string outputStream;
};

// The first item under the item (depth first, the item included) of the type
// and, when given, the label.
inline MenuItem* findItem(MenuItem* item, int type, const std::string& label = "") {
  if (item == nullptr) return nullptr;
  if (item->type == type && (label.empty() || TsItemLabel(item) == label)) return item;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (MenuItem* found = findItem(child, type, label)) return found;
  }
  return nullptr;
}

inline int childCount(const MenuItem* item) {
  int count = 0;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) ++count;
  return count;
}

}  // namespace kestra::menutest
