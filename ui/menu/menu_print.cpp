// The printed form of an item tree.
#include "ui/menu/menu_print.hpp"

#include <vector>

#include "ui/menu/item_attributes.hpp"
#include "ui/menu/structural_items.hpp"

namespace kestra {

namespace {

// Joins the texts with commas, each in double quotes: the two texts A and B give "A","B". The
// texts go in as they stand, without escaping.
std::string quotedList(const TextList& texts) {
  std::string text;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) text += ",";
    text += "\"" + texts[k] + "\"";
  }
  return text;
}

void appendList(std::string& line, std::string_view name, const TextList& texts) {
  if (!texts.empty()) line += " " + std::string(name) + "=" + quotedList(texts);
}

void appendText(std::string& line, std::string_view name, const std::string& text) {
  if (!text.empty()) line += " " + std::string(name) + "=" + text;
}

void appendFlag(std::string& line, std::string_view name, int value) {
  if (value != 0) line += " " + std::string(name);
}

// Builds the line in a fixed order and leaves out what is empty or zero, so a plain item prints as
// little more than its type and labels.
std::string itemLine(const MenuItem* item) {
  std::string line = TsMenuItemTypeName(item->type);
  if (item->type == ITEM_INPUTFIELD) line += "(" + TsFieldTypeName(TsItemFieldType(item)) + ")";
  if (!item->label.empty()) line += " " + quotedList(item->label);
  appendList(line, "Ident", item->ident);
  const std::string chain = TsActionTextChain(item);
  // The chain is printed just for an item with an ActTxt of its own; one that merely has ancestors
  // with fragments shows none.
  if (!item->actTxt.empty()) line += " ActTxt=\"" + item->actTxt + "\" chain=\"" + chain + "\"";
  appendText(line, "CbkAcc", item->cbkAcc);
  appendText(line, "CbkUpd", item->cbkUpd);
  appendText(line, "CbkFil", item->cbkFil);
  appendText(line, "CbkHlp", item->cbkHlp);
  appendText(line, "CbkPck", item->cbkPck);
  appendText(line, "CbkEch", item->cbkEch);
  appendList(line, "IfState", item->ifState);
  appendList(line, "IfAppState", item->ifAppState);
  appendList(line, "IfFlag", item->ifFlag);
  appendList(line, "UpdateList", item->updateList);
  appendText(line, "SetState", item->setState);
  appendFlag(line, "Validate", item->validate);
  appendFlag(line, "Line", item->line);
  appendFlag(line, "Graphics", item->graphics);
  appendFlag(line, "Obsolete", item->obsolete);
  appendFlag(line, "NoLog", item->noLog);
  // These are the three types on which the reader accepts a RefJump, so the jump target is asked
  // of no other type.
  if (item->type == ITEM_PUSHBUTTON || item->type == ITEM_OPTIONBUTTON || item->type == ITEM_RADIOBUTTON) {
    if (const MenuItem* target = TsItemJumpTarget(item)) line += " JumpTo=\"" + TsItemLabel(target) + "\"";
  }
  return line;
}

// Parents come before their children and siblings keep their order; each level indents by two
// spaces, so a grandchild of the printed root starts after four.
void appendTree(std::string& text, const MenuItem* item, int depth) {
  text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + itemLine(item) + "\n";
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    appendTree(text, child, depth + 1);
  }
}

}  // namespace

// The walk goes from the item up to the root, so the fragments are collected innermost first and
// then joined in reverse. Fragments A on the root, +B below it and C on the item give A+B+C.
std::string TsActionTextChain(const MenuItem* item) {
  std::vector<const std::string*> parts;
  for (const MenuItem* up = item; up != nullptr; up = up->parent) {
    if (!up->actTxt.empty()) parts.push_back(&up->actTxt);
  }
  std::string chain;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    // Empty fragments were left out above, so front() has a character to read.
    if (!chain.empty() && (*it)->front() != '+') chain += "+";
    chain += **it;
  }
  return chain;
}

std::string TsMenuTreeText(const MenuItem* item) {
  std::string text;
  if (item != nullptr) appendTree(text, item, 0);
  return text;
}

std::string TsDialogRegisterText() {
  std::string text;
  // The register is numbered from 1, and the count itself is a valid number.
  for (int k = 1; k <= TsDialogRegisterCount(); ++k) {
    std::string name;
    MenuItem* dialog = nullptr;
    TsDialogRegisterEntry(k, name, dialog);
    text += std::to_string(k) + " " + name + " -> DialogBox \"" + TsItemLabel(dialog) + "\"\n";
  }
  return text;
}

}  // namespace kestra
