// kestra-command-reference: prints the line-mode command reference made from
// the built-in menu description (docs/commands.md is its output:
// kestra-command-reference > docs/commands.md).
#include <cstdio>

#include "app/menu/command_reference.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"

int main() {
  kestra::TsInstallItemModules();
  kestra::TsInstallListModules();
  const std::string text = kestra::AppCommandReference();
  std::fputs(text.c_str(), stdout);
  return text.empty() ? 1 : 0;
}
