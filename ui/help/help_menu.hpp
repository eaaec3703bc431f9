// The Help menu that the environment adds to the menu bar, its callbacks
// and their fixed texts, and the help on selecting values in the line mode.
//
// Every callback takes a terminated action text and a status, prints its
// text through the pending output (written as information, class 100) and
// sets the status 0 unless said otherwise. The fixed texts begin with a
// header of their title, are made of lines indented by five blanks and end
// with an empty line and a rule of 70 dashes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

struct CallbackEnvironment;

// The help module's part of the start-up: fills the environment's help
// service (TsHelpShowItem), sets the interface in use (1 line mode, 0
// windowed) and installs the buffer dump after value transfers. Called on
// the environment before it is handed to TsSetCallbackEnvironment.
void TsHelpInstall(CallbackEnvironment& environment, int lineMode);

// Adds the Help menu to the menu bar (a MainWindow stands for its MenuBar)
// once the description has been read: an item labelled "Help" (any case)
// that is not a PullDown stops it; without one a PullDown "Help" with ActTxt
// "Hlp" is made the last child. The entries (MenuButtons with NoLog) are
// appended to that PullDown and their callbacks registered by name. Entries
// with a condition: "Overall" when help texts are available and the menu bar has
// a HelpKey, or the menu bar has a CbkHlp; "Status List program" and the
// "Programming Mode" menu unless the program's module name (the name of the
// version record VERSION_0) is "STATUS"; "Commands" after "Command Input
// File" when some command of the menu bar has a help key: the menu bar's
// command tree again (its PullDowns, and its DialogBoxes, PushButtons and
// MenuButtons with a HelpKey or jumping to a dialog with one; not the Help
// menu nor Obsolete items), each entry taking the Line or Graphics of what it
// copies and printing the command's help text, so that "help commands create
// variable" in the line mode and the windowed Help menu reach the help of
// every command. Gives the Help PullDown, or nullptr when nothing was added.
MenuItem* TsAddHelpMenu(MenuItem* menuBar);

// The help on selecting values in the line mode, added to the pending output
// (not written): the heading "Line mode selection", with wildcards a
// paragraph on them and the sub-header "Wildcards:", then always the
// sub-headers "Abbreviation:" and "Help:", and the closing rule.
void TsHelpSelection(int withWildcards);

// The callbacks of the Help menu.
void HelpKorvaCbk(const char* text, int& status);
void HelpAboutCbk(const char* text, int& status);
// The help event of the menu bar (its HelpKey sections and its CbkHlp) in the
// interface in use.
void HelpOverAllCbk(const char* text, int& status);
void HelpSupportCbk(const char* text, int& status);
// By the end of the action text: "+Sta+Run+Acc" starts the status-list
// program (status 1 and "Cannot find status list program" when it cannot be
// found); "+Sta+Web+Acc" and "+Man+Web+Acc" open the program's status list
// or user manual on the maker's web site (status 1 and "Cannot start web
// browser" when no browser can be started). Any other action: status 1.
void TsHelpStatusCbk(const char* text, int& status);
void HelpCIFCbk(const char* text, int& status);
void HelpLineCommCbk(const char* text, int& status);
void HelpLineDefCbk(const char* text, int& status);
void HelpLineSelCbk(const char* text, int& status);
void HelpLineOtherCbk(const char* text, int& status);
void HelpProgOverCbk(const char* text, int& status);
void HelpProgExprCbk(const char* text, int& status);
void HelpProgBuiltinCbk(const char* text, int& status);
void HelpProgVarCbk(const char* text, int& status);
// An entry of the "Commands" menu: prints the help text under the keys that
// end its action text, separated by commas ("Hlp+Cmd+CreVar+Acc" shows the
// section "CreVar"); status 1 and "There is no help text for this command."
// as a warning when no section has one of the keys.
// After the help text it prints the command's entry of the application's
// command reference (TsHelpSetCommandReference), when there is one.
void HelpCommandCbk(const char* text, int& status);
// The application's command reference: the entry of the command with the
// HelpKey, "" when it has none. Empty: no entries.
void TsHelpSetCommandReference(std::function<std::string(const std::string& helpKey)> reference);
// The words left on the line after a command's help entry ("help commands
// set print destination"): taken from the line, each shown by the lines of
// the entry of the item it names. Empty: none (the windowed Help menu).
void TsHelpSetRestOfLine(std::function<std::vector<std::string>()> take);

// The addresses opened for a module name: the status list page and the user
// manual (the index pages for "STATUS" and "KORVA MANAGER").
std::string TsHelpStatusListAddress(std::string_view module);
std::string TsHelpManualAddress(std::string_view module);

// Back to the start state: no menu bar, no entries added.
void TsHelpMenuReset();

}  // namespace kestra
