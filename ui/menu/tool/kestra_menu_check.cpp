// kestra-menu-check <file>: reads a menu description and prints its item tree
// (type, labels, Ident, action-text chain, callbacks, conditions) and the
// dialog register. A description the reader refuses prints "Error in menu
// file" with the reader's message, line, file and include chain, and the exit
// code is 1.
#include <cstdio>
#include <string>

#include "ui/menu/menu_print.hpp"
#include "ui/menu/menu_reader.hpp"

int main(int argc, char** argv) {
  using namespace kestra;
  if (argc != 2) {
    std::fputs("usage: kestra-menu-check <menu description file>\n", stderr);
    return 2;
  }
  std::unique_ptr<MenuItem> root = TsMenuTreeNew();
  MenuInput input;
  input.file = argv[1];
  // No built-in text: a file that cannot be opened reads as an empty text.
  input.builtin = menuTextReader("");
  MenuReadFailure failure;
  MenuItem* menuBar = TsParseMenuDescription(TsMainWindowOf(root.get()), input, failure);
  if (failure.failed) {
    if (!failure.text.empty()) TsMenuErrorBox(failure.text);
    return 1;
  }
  std::string text = "Application: " + TsMenuDescriptionInfo().applicationName + "\n";
  text += TsMenuTreeText(root.get());
  text += "Dialog register:\n" + TsDialogRegisterText();
  std::fputs(text.c_str(), stdout);
  if (menuBar == nullptr) {
    TsMenuErrorBox("The menu description has no MenuBar\n");
    return 1;
  }
  return 0;
}
