// The command reference made from the built-in menu description.
#include "app/menu/command_reference.hpp"

#include <memory>
#include <string>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "base/text/string_kit.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"

namespace kestra {

namespace {

// What the reference lists: what the line mode offers, but not the commands
// kept for old journals.
bool refOffered(const MenuItem* item) { return item->obsolete == 0 && AppLineModeOffers(item); }

std::string refWord(const MenuItem* item) { return TsTtyItemLabel(item); }

std::string refJoined(const std::vector<std::string>& words, const char* separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// The labels of the lists the item takes its names from.
std::string refLists(const MenuItem* item) {
  std::vector<std::string> labels;
  for (const std::string& ident : TsItemList(item)) {
    const MenuItem* list = ListFind(ident);
    if (list != nullptr && !TsItemLabel(list).empty()) labels.push_back(TsItemLabel(list));
  }
  return refJoined(labels, ", ");
}

// The field's own description ("<WHOLE NUMBER> >= 1") without its full stop.
std::string refDescription(const MenuItem* field) {
  std::string text = TsFieldDescription(field);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string refDefault(const MenuItem* item) {
  if (!item->defaultValue.empty() && !SkTrimDup(item->defaultValue.front()).value_or("").empty())
    return "; default " + SkTrimDup(item->defaultValue.front()).value_or("");
  if (item->appDef != 0) return "; default the model's current setting";
  return "";
}

void refItems(const MenuItem* container, int depth, std::string& out);

// One item of a dialog as a list line, its alternatives' own items below it.
void refItem(const MenuItem* item, int depth, std::string& out) {
  const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
  const std::string word = "`" + refWord(item) + "`";
  switch (item->type) {
    case ITEM_INPUTFIELD:
      out += indent + "- " + word + ": " + refDescription(item) + refDefault(item) + "\n";
      return;
    case ITEM_TOGGLEBUTTON:
      out += indent + "- " + word + ": `ON` or `OFF`" + refDefault(item) + "\n";
      return;
    case ITEM_OPTIONMENU:
    case ITEM_RADIOBOX:
    case ITEM_FIXEDMENU: {
      std::vector<std::string> words;
      for (const MenuItem* choice = item->firstChild; choice != nullptr; choice = choice->next)
        if (refOffered(choice) && !refWord(choice).empty()) words.push_back("`" + refWord(choice) + "`");
      out += indent + "- " + word + ": one of " + refJoined(words, ", ") + refDefault(item) + "\n";
      for (const MenuItem* choice = item->firstChild; choice != nullptr; choice = choice->next) {
        if (!refOffered(choice) || choice->firstChild == nullptr) continue;
        out += indent + "  - after `" + refWord(choice) + "`:\n";
        refItems(choice, depth + 2, out);
      }
      return;
    }
    case ITEM_LISTBOX:
      out += indent + "- " + word + ": a name from " +
             (refLists(item).empty() ? "its list" : refLists(item)) + refDefault(item) + "\n";
      return;
    case ITEM_MLISTBOX:
      out += indent + "- " + word + ": names from " + (refLists(item).empty() ? "its list" : refLists(item)) +
             ", one or more, in parentheses for several\n";
      return;
    case ITEM_PFLISTBOX:
      out += indent + "- " + word + ": one value per entry of the list (numbers or names of variables)\n";
      return;
    case ITEM_MATRIX:
      out += indent + "- " + word + ": rows of values in parentheses\n";
      return;
    case ITEM_SELECTION:
      out += indent + "- " + word + ": a list of names in parentheses (INCLUDE, ONLY, EXCLUDE)\n";
      return;
    case ITEM_TEXTEDIT:
      out += indent + "- " + word + ": a text in quotes\n";
      return;
    case ITEM_PUSHBUTTON:
      if (item->firstChild != nullptr && item->firstChild->type == ITEM_DIALOGBOX) {
        out += indent + "- " + word + ": opens " + TsItemLabel(item->firstChild) + "\n";
        refItems(item->firstChild, depth + 1, out);
      } else {
        out += indent + "- " + word + "\n";
      }
      return;
    default:
      out += indent + "- " + word + "\n";
      if (item->firstChild != nullptr) refItems(item, depth + 1, out);
      return;
  }
}

void refItems(const MenuItem* container, int depth, std::string& out) {
  for (const MenuItem* item = container->firstChild; item != nullptr; item = item->next) {
    if (!refOffered(item)) continue;
    if (refWord(item).empty()) {
      // An unlabelled group: its items stand in its place.
      refItems(item, depth, out);
      continue;
    }
    refItem(item, depth, out);
  }
}

struct RefSection {
  std::vector<std::string> path;  // the command's words
  std::string helpKey;            // the command's HelpKey, "" without one
  std::string text;
};

// The dialog a menu entry stands for, or nullptr.
const MenuItem* refDialogOf(const MenuItem* entry) {
  if (entry->type == ITEM_DIALOGBOX) return entry;
  if (entry->firstChild != nullptr && entry->firstChild->type == ITEM_DIALOGBOX) return entry->firstChild;
  return nullptr;
}

void refCommands(const MenuItem* menu, std::vector<std::string> path, std::vector<RefSection>& sections) {
  for (const MenuItem* entry = menu->firstChild; entry != nullptr; entry = entry->next) {
    if (!refOffered(entry) || refWord(entry).empty()) continue;
    std::vector<std::string> words = path;
    words.push_back(refWord(entry));
    if (entry->type == ITEM_PULLDOWN) {
      refCommands(entry, words, sections);
      continue;
    }
    RefSection section;
    section.path = words;
    section.text = "## " + refJoined(words, " ") + "\n\n";
    const MenuItem* keyed =
        refDialogOf(entry) != nullptr && entry->helpKey.empty() ? refDialogOf(entry) : entry;
    if (!keyed->helpKey.empty()) section.helpKey = keyed->helpKey.front();
    if (const MenuItem* dialog = refDialogOf(entry)) {
      const DialogBoxPart* part = dialog->partAs<DialogBoxPart>();
      const std::string top = part != nullptr ? part->topLabel : std::string();
      if (!top.empty()) section.text += top + ".\n";
      section.text += dialog->select != 0
                          ? "Name one item and give its value; each command sets one item (LOOP ... END sets "
                            "several).\n\n"
                          : "The items in this order; `;` takes the defaults of the rest.\n\n";
      std::string items;
      refItems(dialog, 0, items);
      section.text += items.empty() ? "No items.\n" : items;
    } else {
      section.text += "No items.\n";
    }
    sections.push_back(std::move(section));
  }
}

std::vector<RefSection> refSections(const MenuItem* window) {
  std::vector<RefSection> sections;
  if (window != nullptr) {
    // The running program's own tree: a second tree would register its
    // lists beside the program's and leave them behind.
    for (const MenuItem* bar = window->firstChild; bar != nullptr; bar = bar->next)
      if (bar->type == ITEM_MENUBAR) refCommands(bar, {}, sections);
    return sections;
  }
  std::unique_ptr<MenuItem> root = TsMenuTreeNew();
  MenuInput input;
  input.builtin = AppMenuReader();
  MenuReadFailure failure;
  if (MenuItem* bar = TsParseMenuDescription(TsMainWindowOf(root.get()), input, failure))
    refCommands(bar, {}, sections);
  return sections;
}

}  // namespace

bool AppLineModeOffers(const MenuItem* item) {
  switch (item->type) {
    case ITEM_SEPARATOR:
    case ITEM_FINALBUTTONS:
    case ITEM_DEFINELIST:
      return false;
    case ITEM_DIALOGBOX:
      return item->graphics == 0;
    case ITEM_LABEL:
      return item->line != 0;
    case ITEM_PUSHBUTTON:
    case ITEM_MENUBUTTON:
    case ITEM_PULLDOWN: {
      const MenuItem* parent = item->parent;
      const bool menuParent =
          parent != nullptr && (parent->type == ITEM_MENUBAR || parent->type == ITEM_PULLDOWN ||
                                parent->type == ITEM_FIXEDMENU || parent->select == 1);
      if (!menuParent) {
        // A button inside a dialog that opens a dialog of its own leads on.
        return item->type == ITEM_PUSHBUTTON && item->graphics == 0 && item->firstChild != nullptr &&
               item->firstChild->type == ITEM_DIALOGBOX;
      }
      const std::string word = TsTtyItemLabel(item);
      if (word == "OK" || word == "APPLY") return false;
      return item->graphics == 0 || item->line != 0;
    }
    default:
      return true;
  }
}

std::string AppCommandReference() {
  std::string text =
      "# KESTRA line-mode commands\n\n"
      "Made from the program's menu description (app/menu/kestra.men) by `kestra-command-reference`;\n"
      "do not edit by hand. Every word may be abbreviated, each hyphen-separated part on its own;\n"
      "`help commands WORD ...` prints a command's entry, `??` its help text. Commands whose objects\n"
      "do not exist yet (a result before an analysis) are offered once they do.\n\n";
  for (const RefSection& section : refSections(nullptr)) text += section.text + "\n";
  return text;
}

std::string AppCommandReferenceEntry(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  for (const RefSection& section : refSections(nullptr)) {
    if (section.path.size() != words.size()) continue;
    bool all = true;
    for (std::size_t k = 0; k < words.size() && all; ++k) all = SkAbbrevMatch(section.path[k], words[k]) != 0;
    if (all) return section.text;
  }
  return {};
}

std::string AppCommandReferenceByKey(std::string_view helpKey, const MenuItem* mainWindow) {
  if (helpKey.empty()) return {};
  for (const RefSection& section : refSections(mainWindow))
    if (section.helpKey == helpKey) return section.text;
  return {};
}

}  // namespace kestra
