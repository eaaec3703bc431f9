// Every command of the built-in menu description has a help text: the walk
// goes over the menu bar (line-mode command tree, settings menus and the
// windowed menus), and each command (a dialog box, or a button that runs a
// callback or opens a dialog) must carry a HelpKey whose section in the
// built-in help texts has a title, a paragraph and an example line, and the
// example's first words must be the command's own words in the line mode.
// The built-in texts are checked to be the file kestra.hlp.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "base/text/string_kit.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/menu_reader.hpp"

namespace kestra {
namespace {

using menutest::MenuFixture;

struct HelpSectionText {
  std::string title;
  std::vector<std::string> text;  // the lines before "Example:"
  std::string example;            // the line after it, trimmed
  int count = 0;                  // sections with this key
};

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The sections of the help texts by key, read as the file's rules say:
// comments dropped, "..KEY.." starts a section, "..HEADER.." lines are
// titles and the closing rule.
std::map<std::string, HelpSectionText> helpSections(std::string_view text) {
  std::map<std::string, HelpSectionText> sections;
  std::istringstream lines{std::string(text)};
  HelpSectionText* current = nullptr;
  bool example = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.front() == '%') continue;
    if (line.rfind("..KEY..", 0) == 0) {
      current = &sections[trimmed(line.substr(7))];
      ++current->count;
      example = false;
      continue;
    }
    if (current == nullptr) continue;
    if (line.rfind("..HEADER..", 0) == 0) {
      if (current->title.empty()) current->title = trimmed(line.substr(10));
      continue;
    }
    if (trimmed(line) == "Example:") {
      example = true;
    } else if (example && current->example.empty()) {
      current->example = trimmed(line);
    } else if (!example && !trimmed(line).empty()) {
      current->text.push_back(line);
    }
  }
  return sections;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

struct Command {
  const MenuItem* item;
  std::string key;
  std::vector<std::string> path;  // the labels from the menu bar down
  bool windowed;
};

const MenuItem* jumpTarget(const MenuItem* item) {
  AttrValue target;
  if (TsMenuItemGetAttrib(item, ATTR_JUMPTARGET, target) == 1) return target.item;
  return nullptr;
}

std::string keyOf(const MenuItem* item) {
  if (!item->helpKey.empty()) return item->helpKey.front();
  const MenuItem* target = item->type == ITEM_PUSHBUTTON ? jumpTarget(item) : nullptr;
  return target != nullptr && !target->helpKey.empty() ? target->helpKey.front() : "";
}

// The dialogs inside a command's dialog that carry a key of their own (the
// nested setup dialogs), reached in the line mode through that command.
void nestedKeys(const MenuItem* item, std::vector<std::string>& keys) {
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_DIALOGBOX && !child->helpKey.empty()) keys.push_back(child->helpKey.front());
    nestedKeys(child, keys);
  }
}

void collect(const MenuItem* menu, std::vector<std::string> path, bool windowed,
             std::vector<Command>& commands,
             std::map<std::string, std::vector<std::vector<std::string>>>& linePaths) {
  for (const MenuItem* item = menu->firstChild; item != nullptr; item = item->next) {
    // A menu's push button holding a dialog stands for the dialog, as in the
    // line mode.
    const MenuItem* child =
        item->type == ITEM_PUSHBUTTON && item->firstChild != nullptr ? item->firstChild : item;
    // What old journals alone may use, and the environment's own Help menu.
    if (item->obsolete != 0 || child->obsolete != 0 || TsItemLabel(child) == "Help") continue;
    std::vector<std::string> here = path;
    here.push_back(TsItemLabel(child));
    const bool inWindow = windowed || item->graphics != 0 || child->graphics != 0;
    if (child->type == ITEM_PULLDOWN) {
      collect(child, here, inWindow, commands, linePaths);
      continue;
    }
    const bool acts = !child->cbkAcc.empty() || jumpTarget(child) != nullptr;
    if (child->type != ITEM_DIALOGBOX && !(child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON))
      continue;
    if (child->type != ITEM_DIALOGBOX && !acts) continue;  // a placeholder that does nothing
    commands.push_back({child, keyOf(child), here, inWindow});
    if (inWindow) continue;
    linePaths[keyOf(child)].push_back(here);
    std::vector<std::string> nested;
    nestedKeys(child, nested);
    for (const std::string& key : nested) linePaths[key].push_back(here);
  }
}

// The example's first words are the path's labels, each abbreviated.
bool leadsTo(const std::string& example, const std::vector<std::string>& path) {
  const std::vector<std::string> typed = words(example);
  if (typed.size() < path.size()) return false;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (SkAbbrevMatch(TsTtyNormalLabel(path[k]), typed[k]) == 0) return false;
  }
  return true;
}

class CommandHelp : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TsInstallItemModules();
    TsInstallListModules();
    root = TsMenuTreeNew();
    mainWindow = TsMainWindowOf(root.get());
    MenuInput input;
    input.builtin = AppMenuReader();
    menuBar = TsParseMenuDescription(mainWindow, input, failure);
    ASSERT_NE(menuBar, nullptr);
    collect(menuBar, {}, false, commands, linePaths);
  }

  MenuItem* menuBar = nullptr;
  std::vector<Command> commands;
  std::map<std::string, std::vector<std::vector<std::string>>> linePaths;
};

TEST_F(CommandHelp, EveryCommandHasAHelpTextWithAnExampleOfItsOwnWords) {
  const std::map<std::string, HelpSectionText> sections = helpSections(AppHelpText());
  // The line-mode tree, the settings menus and the windowed menus: well
  // over a hundred commands.
  EXPECT_GT(commands.size(), 200u);
  std::set<std::string> used;
  for (const Command& command : commands) {
    std::string where;
    for (const std::string& label : command.path) where += "/" + label;
    SCOPED_TRACE(where);
    ASSERT_FALSE(command.key.empty()) << "no HelpKey";
    used.insert(command.key);
    const auto found = sections.find(command.key);
    ASSERT_NE(found, sections.end()) << "no help section " << command.key;
    const HelpSectionText& section = found->second;
    EXPECT_EQ(section.count, 1) << command.key;
    EXPECT_FALSE(section.title.empty()) << command.key;
    EXPECT_FALSE(section.text.empty()) << command.key << ": no paragraph";
    // Printed five blanks in, within a line of 79 characters.
    for (const std::string& line : section.text) EXPECT_LE(line.size(), 74u) << command.key << ": " << line;
    ASSERT_FALSE(section.example.empty()) << command.key << ": no example";
    EXPECT_EQ(section.example.find('?'), std::string::npos) << command.key << ": " << section.example;
    const auto paths = linePaths.find(command.key);
    ASSERT_NE(paths, linePaths.end()) << command.key << " is not reached in the line mode";
    bool leads = false;
    for (const auto& path : paths->second) leads = leads || leadsTo(section.example, path);
    EXPECT_TRUE(leads) << command.key << ": " << section.example;
  }
  // No section without a command.
  for (const auto& [key, section] : sections) EXPECT_TRUE(used.count(key) == 1) << "unused section " << key;
}

TEST(CommandHelpText, IsTheHelpFile) {
  std::ifstream file(KESTRA_HELP_FILE, std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(AppHelpText(), text);
}

}  // namespace
}  // namespace kestra
