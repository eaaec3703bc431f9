// What the menu tests share: a fixture that starts every menu module afresh,
// captures the modules' messages, boxes and stream texts, and reads
// descriptions given as texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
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
  void SetUp() override;
  void TearDown() override;

  // Reads the description text as the built-in text (after a fresh tree).
  MenuItem* read(const std::string& text);

  // Reads a description file.
  MenuItem* readFile(const std::string& file);

  // Every box text joined, then the final failure text.
  std::string allErrors() const;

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
MenuItem* findItem(MenuItem* item, int type, const std::string& label = "");

int childCount(const MenuItem* item);

}  // namespace kestra::menutest
