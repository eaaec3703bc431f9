// The command reference made from the built-in menu description: every
// line-mode command (the path of words that reaches it), and for a command
// that opens a dialog every item the line mode asks for or offers, with its
// word, its kind, its alternatives, its bounds and its default. It is
// docs/commands.md of the repository (written by kestra-command-reference
// and checked to be current by a test), so that the reference always says
// what the program takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The line mode's rule for offering an item (TsTtyEnterable) without the
// activity test, so whatever the model holds now: no separators, final
// buttons, lists, graphics-only entries, OK or Apply; a button of a dialog
// only when it opens a dialog of its own.
bool AppLineModeOffers(const MenuItem* item);

// The whole reference in Markdown: a title, then one section per command.
// Reads the built-in description into a tree of its own (the item and list
// modules must be installed, as the program installs them), which registers
// its lists: not for a running program, which has its own tree.
std::string AppCommandReference();

// The section of the command named by the words, each of which may be
// abbreviated as in line mode ("set print", "SET PRINT"); "" when no command
// matches. Reads the description afresh, as AppCommandReference does.
std::string AppCommandReferenceEntry(const std::vector<std::string>& words);

// The section of the command whose HelpKey is the key, "" when none has it:
// from the running program's tree below its main window, or, given none,
// from the description read afresh (outside a running program only).
std::string AppCommandReferenceByKey(std::string_view helpKey, const MenuItem* mainWindow = nullptr);

}  // namespace kestra
