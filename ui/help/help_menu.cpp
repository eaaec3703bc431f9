// The Help menu: its entries, their callbacks and the fixed help texts.
#include "ui/help/help_menu.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/installation.hpp"
#include "base/registry.hpp"
#include "base/text/dates.hpp"
#include "base/text/string_kit.hpp"
#include "platform/system_info.hpp"
#include "ui/calculator/calculator_machine.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/help/debug_menu.hpp"
#include "ui/help/help_text.hpp"
#include "ui/help/web_pages.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// The maker's pages; the status lists and manuals are named after the
// program's module name.
constexpr std::string_view kMakerSite = "https://korva.example.org";
constexpr std::string_view kStatusListFolder = "/status/";
constexpr std::string_view kManualFolder = "/manuals/";

// What TsAddHelpMenu decided when it last built the menu. HelpAboutCbk reads the flags so that its
// list agrees with the entries present, and HelpOverAllCbk uses the bar, which is pointed to and
// not owned.
struct HelpMenuState {
  MenuItem* menuBar = nullptr;
  // The entries that depend on conditions, as last added.
  bool overall = false;
  bool statusRunEntry = false;
  bool programmingMenu = false;
};

HelpMenuState& helpMenuState() {
  static HelpMenuState state;
  return state;
}

// VERSION_0 is the program's own record; HelpSupportCbk treats the higher numbers as libraries. An
// absent field gives an empty text, so callers need no test of their own.
std::string programModule() { return IvkVersionField("VERSION_0", "P").value_or(""); }

bool isStatusProgram(std::string_view module) { return SkEqualNoCase(module, "STATUS") == 1; }

// The status-list program itself and the family's manager get the index.
bool getsIndexPage(std::string_view module) {
  return isStatusProgram(module) || SkEqualNoCase(module, "KORVA MANAGER") == 1;
}

// A module name as part of an address: letters, digits, ".", "-" and "_"
// stand as they are, every other byte as %XX.
std::string addressPart(std::string_view text) {
  std::string part;
  for (const char c : text) {
    // The cast keeps bytes above 127 from becoming negative, which std::isalnum does not accept
    // and which "%02X" would print with more than two digits.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '.' || c == '-' || c == '_') {
      part += c;
    } else {
      // Room for "%", two hex digits and the closing null: a blank becomes "%20", so "A B" turns
      // into "A%20B".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", u);
      part += escaped;
    }
  }
  return part;
}

bool endsWith(std::string_view text, std::string_view end) {
  // The size test guards the subtraction, which would wrap round for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void addLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) TsHelpLine(line);
}

void emptyLine() { TsOutAddNewlines(1); }

// The end of every fixed text: the closing rule, and the text written.
void closeText() {
  TsHelpHeader("");
  TsOutFlush(OUT_BOX_INFORMATION);
}

// Creates an item under `parent` and fills in what the entries of this menu share. An empty
// callback name sets no accept callback, which is how the pulldowns are made. Gives nullptr when
// the item cannot be created, so callers test the result before adding children to it.
MenuItem* newEntry(MenuItem* parent, int type, std::string_view label, std::string_view actTxt,
                   std::string_view callback) {
  MenuItem* item = TsMenuItemNew(parent, type, 0);
  if (item == nullptr) return nullptr;
  item->label = {std::string(label)};
  TsMenuItemSetAttrib(item, attrText(ATTR_ACTTXT, std::string(actTxt)));
  if (!callback.empty()) TsMenuItemSetAttrib(item, attrText(ATTR_CBKACC, std::string(callback)));
  if (type == ITEM_MENUBUTTON) TsMenuItemSetAttrib(item, attrInt(ATTR_NOLOG, 1));
  return item;
}

// The help key of a command: its own HelpKey, else that of the dialog a
// windowed menu button jumps to; empty when it has none. A key holding "+"
// cannot travel in an action text.
// The words left on the line of a line-mode command (TsHelpSetRestOfLine).
std::function<std::vector<std::string>()>& restOfLine() {
  // Empty until TsHelpSetRestOfLine fills it. Callers must test it first, since calling an empty
  // std::function throws. The static is handed out by reference so that the setter can assign to
  // it.
  static std::function<std::vector<std::string>()> take;
  return take;
}

// The application's command reference by HelpKey (TsHelpSetCommandReference).
std::function<std::string(const std::string& helpKey)>& commandReference() {
  // Empty until the application supplies a reference; HelpCommandCbk then works from the help
  // texts alone. An empty text from the function means that the key has no entry.
  static std::function<std::string(const std::string& helpKey)> reference;
  return reference;
}

// Looks at the item's own key first and follows the jump target only for a push button without
// one. Just the first key of the list is used. A key with "+" is refused because HelpCommandCbk
// takes what follows the last "+" as the key, so "a+b" would arrive as "b".
std::string commandKey(const MenuItem* item) {
  const MenuItem* command = item;
  if (command->helpKey.empty() && command->type == ITEM_PUSHBUTTON) {
    AttrValue target;
    if (TsMenuItemGetAttrib(command, ATTR_JUMPTARGET, target) == 1 && target.item != nullptr)
      command = target.item;
  }
  if (command->helpKey.empty() || command->helpKey.front().find('+') != std::string::npos) return "";
  return command->helpKey.front();
}

// The entry takes the interface of the menu it mirrors: a line-mode menu's
// copy is not shown in the window, a windowed menu's copy is not offered in
// the line mode.
void takeInterface(MenuItem* copy, const MenuItem* source) {
  // Only flags that are set get copied; a source with neither leaves the copy as it was created.
  if (source->line != 0) TsMenuItemSetAttrib(copy, attrInt(ATTR_LINE, 1));
  if (source->graphics != 0) TsMenuItemSetAttrib(copy, attrInt(ATTR_GRAPHICS, 1));
}

// Copies the command tree under `from` into `into`: a PullDown for each menu
// that holds a command with a help key, a MenuButton for each such command,
// whose action text carries the key. The Help menu itself and what old
// journals alone may use (Obsolete) are left out. Gives the number of
// commands copied.
int mirrorCommands(const MenuItem* from, MenuItem* into, const MenuItem* help) {
  int commands = 0;
  for (const MenuItem* item = from->firstChild; item != nullptr; item = item->next) {
    // A menu's push button holding a dialog stands for the dialog, as in
    // the line mode.
    const MenuItem* child =
        item->type == ITEM_PUSHBUTTON && item->firstChild != nullptr ? item->firstChild : item;
    // Skipping `help` also keeps the walk out of the tree it is building, as `into` hangs below
    // the Help menu. Both the button and the dialog it holds are tested for Obsolete, since either
    // may carry the flag.
    if (item == help || item->obsolete != 0 || child->obsolete != 0 || TsItemLabel(child).empty()) continue;
    if (child->type == ITEM_PULLDOWN) {
      // The pulldown is made before its contents are known, because the recursion needs a parent
      // to add to. It is unlinked again when nothing inside turned out to have a help key, so no
      // empty menus remain.
      MenuItem* menu = newEntry(into, ITEM_PULLDOWN, TsItemLabel(child), "", "");
      if (menu == nullptr) continue;
      takeInterface(menu, item);
      const int inside = mirrorCommands(child, menu, help);
      if (inside == 0)
        TsMenuItemUnlink(menu);
      else
        commands += inside;
      continue;
    }
    const bool command =
        child->type == ITEM_DIALOGBOX || child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON;
    // Other item types get an empty key and are dropped by the next test together with commands
    // that have no help.
    const std::string key = command ? commandKey(child) : "";
    if (key.empty()) continue;
    // Commands of one label that other states of the model choose between
    // (a result of a parameter study or not) share one entry, which shows
    // the help of each.
    MenuItem* same = into->firstChild;
    // The search covers this one level of the copy. Entries merge only when label, line flag and
    // graphics flag all agree; otherwise a line-mode command and a windowed one of the same name
    // would share an entry that only one interface shows.
    while (same != nullptr &&
           (same->type != ITEM_MENUBUTTON || SkEqualNoCase(TsItemLabel(same), TsItemLabel(child)) != 1 ||
            same->line != item->line || same->graphics != item->graphics))
      same = same->next;
    if (same != nullptr) {
      // Keys are joined by commas: "+K1" becomes "+K1,K2", which HelpCommandCbk splits again. The
      // count is not raised, because the entry was counted when it was created.
      TsMenuItemSetAttrib(same, attrText(ATTR_ACTTXT, same->actTxt + "," + key));
      continue;
    }
    // The leading "+" marks where the key starts in the finished action text.
    if (MenuItem* entry = newEntry(into, ITEM_MENUBUTTON, TsItemLabel(child), "+" + key, "HelpCommandCbk")) {
      takeInterface(entry, item);
      ++commands;
    }
  }
  return commands;
}

}  // namespace

// Connects the help system to its surroundings: the environment's help requests go to
// TsHelpShowItem, and the line mode stored here is what the callbacks below get from
// TsHelpLineMode. It does not build the menu; TsAddHelpMenu does that.
void TsHelpInstall(CallbackEnvironment& environment, int lineMode) {
  environment.showHelpText = TsHelpShowItem;
  TsHelpSetLineMode(lineMode);
  // Builds on the transfer services in force at this moment, so other services have to be set up
  // before this call.
  TsInstallBufferDump();
}

// Uses the description's own "Help" pulldown when there is one and creates it otherwise, then
// registers the callbacks and adds the entries. Gives nullptr when there is no menu bar, when
// "Help" is an item of another type, or when the pulldown cannot be created; in those cases
// neither the state nor the registry is touched.
MenuItem* TsAddHelpMenu(MenuItem* menuBar) {
  MenuItem* bar = TsMenuBarOf(menuBar);
  if (bar == nullptr) return nullptr;
  MenuItem* help = nullptr;
  for (MenuItem* child = bar->firstChild; child != nullptr && help == nullptr; child = child->next)
    if (SkEqualNoCase(TsItemLabel(child), "Help") == 1) help = child;
  if (help != nullptr && help->type != ITEM_PULLDOWN) return nullptr;
  if (help == nullptr) help = newEntry(bar, ITEM_PULLDOWN, "Help", "Hlp", "");
  if (help == nullptr) return nullptr;

  HelpMenuState& s = helpMenuState();
  s.menuBar = bar;
  // "Overall" needs something to show: either a help key on the bar with help available, or a help
  // callback of the bar itself.
  s.overall = (TsHelpAvailable() && !bar->helpKey.empty()) || !bar->cbkHlp.empty();
  // The status-list program is not offered an entry that starts itself, nor the programming mode
  // help.
  const bool forStatusProgram = isStatusProgram(programModule());
  s.statusRunEntry = !forStatusProgram;
  s.programmingMenu = !forStatusProgram;

  struct Entry {
    IvkTextRoutineC routine;
    const char* name;
  };
  // Entries refer to their callbacks by name, so each name given to newEntry below must be
  // registered here with the same spelling. HelpCommandCbk serves the entries that mirrorCommands
  // makes.
  for (const Entry& entry :
       {Entry{HelpKorvaCbk, "HelpKorvaCbk"}, Entry{HelpAboutCbk, "HelpAboutCbk"},
        Entry{HelpOverAllCbk, "HelpOverAllCbk"}, Entry{HelpSupportCbk, "HelpSupportCbk"},
        Entry{TsHelpStatusCbk, "TsHelpStatusCbk"}, Entry{HelpCIFCbk, "HelpCIFCbk"},
        Entry{HelpLineCommCbk, "HelpLineCommCbk"}, Entry{HelpLineDefCbk, "HelpLineDefCbk"},
        Entry{HelpLineSelCbk, "HelpLineSelCbk"}, Entry{HelpLineOtherCbk, "HelpLineOtherCbk"},
        Entry{HelpProgOverCbk, "HelpProgOverCbk"}, Entry{HelpProgExprCbk, "HelpProgExprCbk"},
        Entry{HelpProgBuiltinCbk, "HelpProgBuiltinCbk"}, Entry{HelpProgVarCbk, "HelpProgVarCbk"},
        Entry{HelpCommandCbk, "HelpCommandCbk"}})
    IvkRegister(IvkRoutine(entry.routine), entry.name, 2);

  newEntry(help, ITEM_MENUBUTTON, "About KORVA", "+Kor", "HelpKorvaCbk");
  newEntry(help, ITEM_MENUBUTTON, "About Help", "+Abo", "HelpAboutCbk");
  if (s.overall) newEntry(help, ITEM_MENUBUTTON, "Overall", "+Ove", "HelpOverAllCbk");
  newEntry(help, ITEM_MENUBUTTON, "Support", "+Sup", "HelpSupportCbk");
  // This entry and the two status list entries share one callback, which tells them apart by the
  // end of the action text. Changing "+Man+Web", "+Sta+Web" or "+Sta+Run" means changing the
  // comparisons in TsHelpStatusCbk as well.
  newEntry(help, ITEM_MENUBUTTON, "User Manuals on web", "+Man+Web", "TsHelpStatusCbk");
  newEntry(help, ITEM_MENUBUTTON, "Status Lists on web", "+Sta+Web", "TsHelpStatusCbk");
  if (s.statusRunEntry) newEntry(help, ITEM_MENUBUTTON, "Status List program", "+Sta+Run", "TsHelpStatusCbk");
  newEntry(help, ITEM_MENUBUTTON, "Command Input File", "+CIF", "HelpCIFCbk");
  if (MenuItem* commands = newEntry(help, ITEM_PULLDOWN, "Commands", "+Cmd", ""); commands != nullptr) {
    TsMenuItemSetAttrib(commands, attrTexts(ATTR_PROMPT, {"Help on command"}));
    // Mirrors the bar as it stands now, so the command menus must be complete before TsAddHelpMenu
    // is called; commands added later get no entry. The pulldown goes away again when no command
    // has a help key.
    if (mirrorCommands(bar, commands, help) == 0) TsMenuItemUnlink(commands);
  }
  if (MenuItem* line = newEntry(help, ITEM_PULLDOWN, "Line Mode", "+Lin", ""); line != nullptr) {
    TsMenuItemSetAttrib(line, attrTexts(ATTR_PROMPT, {"Line Mode Help"}));
    newEntry(line, ITEM_MENUBUTTON, "Commands", "+Com", "HelpLineCommCbk");
    newEntry(line, ITEM_MENUBUTTON, "Defaults", "+Def", "HelpLineDefCbk");
    newEntry(line, ITEM_MENUBUTTON, "Selecting", "+Sel", "HelpLineSelCbk");
    newEntry(line, ITEM_MENUBUTTON, "Other facilities", "+Oth", "HelpLineOtherCbk");
  }
  if (s.programmingMenu) {
    if (MenuItem* prog = newEntry(help, ITEM_PULLDOWN, "Programming Mode", "+Pro", ""); prog != nullptr) {
      TsMenuItemSetAttrib(prog, attrTexts(ATTR_PROMPT, {"Programming Mode Help"}));
      newEntry(prog, ITEM_MENUBUTTON, "Overview", "+Ove", "HelpProgOverCbk");
      newEntry(prog, ITEM_MENUBUTTON, "Expressions", "+Exp", "HelpProgExprCbk");
      newEntry(prog, ITEM_MENUBUTTON, "Built In", "+Blt", "HelpProgBuiltinCbk");
      newEntry(prog, ITEM_MENUBUTTON, "Variables", "+Var", "HelpProgVarCbk");
    }
  }
  return help;
}

// Adds the text to the pending output and does not flush it, so the caller chooses the message
// class and when it appears. With `withWildcards` 0 the part on wildcards is left out and the text
// starts with the abbreviations.
void TsHelpSelection(int withWildcards) {
  TsHelpHeader("Line mode selection");
  if (withWildcards != 0) {
    addLines({"A selection of one or more values can be made using wildcards. A",
              "single value can be selected by abbreviation. Wildcards and",
              "abbreviation cannot be mixed. Upper and lower case letters are",
              "treated as equal when values are compared."});
    TsHelpSubHeader("Wildcards:");
    addLines({"*   matches any number of characters (also none)", "&   matches exactly one character", "",
              "Example:  x*y&&1  selects every value that starts with x and ends with",
              "          y followed by two characters and 1."});
  }
  TsHelpSubHeader("Abbreviation:");
  addLines({"Each alternative may be abbreviated up to every hyphen in it. The",
            "alternative COMMAND-INPUT-FILE may for example be given as C-I-F, COM",
            "or C-IN. An abbreviation must be unique among the alternatives; an",
            "alternative that is matched exactly is preferred."});
  TsHelpSubHeader("Help:");
  addLines({"text?    lists the alternatives that match the text.",
            "text??   gives specific information on the alternatives that match."});
  // Only the closing rule is written here; closeText would also flush, which is left to the
  // caller.
  TsHelpHeader("");
}

// The fixed texts follow one pattern: the action text is ignored, status is 0, the lines pile up
// in the pending output, and closeText sends them off as a single message.
void HelpKorvaCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("About KORVA");
  addLines({"KORVA is a family of programs for probabilistic analysis of",
            "structures and systems: reliability of components and systems,",
            "sensitivity of the results to the input, and the models of",
            "uncertainty that the analyses need."});
  emptyLine();
  addLines({"Information on the family, its programs and the maker is found at:", ""});
  TsHelpLine("    " + std::string(kMakerSite));
  TsHelpSubHeader("Programs of the family:");
  addLines({"The status lists on the web (Help menu: Status Lists on web) name",
            "every program of the family with its current version."});
  closeText();
}

void HelpAboutCbk(const char* /*text*/, int& status) {
  status = 0;
  // The flags come from the last TsAddHelpMenu, so a line appears here exactly when that call
  // meant to add its entry. Before that call, and after TsHelpMenuReset, the conditional lines are
  // missing.
  const HelpMenuState& s = helpMenuState();
  TsHelpHeader("About Help");
  TsHelpSubHeader("The Help Menu:");
  TsHelpLine("Select: About KORVA          for general information on the KORVA family.");
  TsHelpLine("Select: About Help           for this text.");
  if (s.overall) TsHelpLine("Select: Overall              for an overview of this program.");
  TsHelpLine("Select: Support              for how to get support.");
  TsHelpLine("Select: User Manuals on web  to read the user manual of this program.");
  TsHelpLine("Select: Status Lists on web  to read the status list of this program.");
  if (s.statusRunEntry) TsHelpLine("Select: Status List program  to start the status list program.");
  TsHelpLine("Select: Command Input File   for help on command input files.");
  TsHelpLine("Select: Line Mode            for help on line mode input.");
  if (s.programmingMenu) TsHelpLine("Select: Programming Mode     for help on the built-in calculator.");
  // Mouse and F1 are explained only outside line mode; the line mode section below is given in
  // both.
  if (TsHelpLineMode() == 0) {
    TsHelpSubHeader("Context sensitive help using the mouse:");
    addLines(
        {"Select an item in a dialog box and press the Help key (F1) to get", "help on the selected item."});
  }
  TsHelpSubHeader("Context sensitive help in line mode:");
  addLines({"Type: ?    to get basic information about the type of input expected.",
            "Type: ??   to get more specific information."});
  closeText();
}

void HelpOverAllCbk(const char* /*text*/, int& status) {
  status = 0;
  // Null before TsAddHelpMenu has succeeded and after TsHelpMenuReset; the callback then does
  // nothing and still reports success.
  MenuItem* bar = helpMenuState().menuBar;
  if (bar != nullptr) TsCbkHelp(TsHelpLineMode(), bar);
}

// Shows the help for the keys at the end of the action text, then the reference entries of those
// keys, then the items named by further words on the line. Status is 0 as soon as one of these
// gave output, and 1 for an action text without a key or when there is nothing to show.
void HelpCommandCbk(const char* text, int& status) {
  std::string_view action(text != nullptr ? text : "");
  // The accept suffix goes first, or it would be taken for the key. "Hlp+Cmd+K1,K2+Acc" becomes
  // "Hlp+Cmd+K1,K2", and what follows the last "+" is "K1,K2".
  if (endsWith(action, "+Acc")) action.remove_suffix(4);
  const std::size_t at = action.rfind('+');
  status = 1;
  // Rejects a text without "+" and one that ends in it, so at least one key is present from here
  // on. Status is already 1, and the words on the line have not been asked for.
  if (at == std::string_view::npos || at + 1 == action.size()) return;
  TextList keys;
  // Splits at the commas: "K1,K2" gives K1 and then K2. An entry that stands for several commands
  // of one label thus shows the help of each.
  for (std::string_view rest = action.substr(at + 1); !rest.empty();) {
    const std::size_t comma = rest.find(',');
    keys.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  const int shown = TsHelpShow(TsHelpLineMode(), keys);
  // The command's entry of the reference: its items, alternatives, bounds
  // and defaults, as docs/commands.md has them.
  bool referenced = false;
  if (commandReference())
    for (const std::string& key : keys) {
      const std::string entry = commandReference()(key);
      if (entry.empty()) continue;
      // Writes the entry line by line. A last line without a newline is written too, and a newline
      // at the very end adds no blank line.
      for (std::string_view rest = entry; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        TsHelpLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      }
      referenced = true;
    }
  // Words after the command ("help commands set print destination") name
  // items of it: their lines of the entry, with what is nested below them.
  const std::vector<std::string> words = restOfLine() ? restOfLine()() : std::vector<std::string>{};
  // When the reference printed nothing, the words' output would have no heading, so it gets one of
  // its own.
  if (!words.empty() && !referenced) TsHelpHeader("Items");
  // Each word is looked up in the entries of all the keys and may match several items; every match
  // is printed.
  for (const std::string& word : words) {
    bool found = false;
    for (const std::string& key : keys) {
      const std::string entry = commandReference() ? commandReference()(key) : std::string();
      std::size_t itemIndent = std::string::npos;
      for (std::size_t at = 0; at < entry.size();) {
        // std::string::npos becomes the end of the entry, so a last line without a newline is
        // still read. The step past `end` then ends the loop.
        const std::size_t end = std::min(entry.find('\n', at), entry.size());
        const std::string_view line(entry.data() + at, end - at);
        at = end + 1;
        const std::size_t indent = line.find_first_not_of(' ');
        // Inside a matched item, deeper lines belong to it and are printed without being tested.
        // For an item at indent 2, a line at indent 4 is printed, while a line at indent 2 or a
        // blank one closes the item and falls through to be tested as a possible item itself.
        if (itemIndent != std::string::npos) {
          if (indent != std::string_view::npos && indent > itemIndent) {
            TsHelpLine(line);
            continue;
          }
          itemIndent = std::string::npos;
        }
        // An item line starts with "- `" after its indent, and its name runs up to the next
        // backquote. Other lines outside a matched item are passed over, as is one whose closing
        // backquote is absent.
        if (indent == std::string_view::npos || line.substr(indent, 3) != "- `") continue;
        const std::size_t close = line.find('`', indent + 3);
        if (close == std::string_view::npos) continue;
        // The item's name is the full form and the typed word the abbreviation, so the order of
        // the arguments matters.
        if (SkAbbrevMatch(line.substr(indent + 3, close - indent - 3), word) == 0) continue;
        TsHelpLine(line);
        itemIndent = indent;
        found = true;
      }
    }
    if (!found) TsHelpLine(word + ": no item of this command has that word.");
    // Set even when nothing was found, because the line just added still has to be flushed by
    // closeText and has already told the user the outcome.
    referenced = true;
  }
  if (referenced) closeText();
  // The warning needs both sources to have failed: TsHelpShow gave 1 and neither reference nor
  // words added a line. Returning here leaves status at 1.
  if (shown == 1 && !referenced) {
    TsOutAdd("There is no help text for this command.\n");
    TsOutFlush(OUT_BOX_WARNING);
    return;
  }
  status = 0;
}

// Replaces the earlier function; an empty one switches the reference off again.
void TsHelpSetCommandReference(std::function<std::string(const std::string& helpKey)> reference) {
  commandReference() = std::move(reference);
}

// HelpCommandCbk calls this function at most once per command and keeps the result, so it may
// consume the words it hands over.
void TsHelpSetRestOfLine(std::function<std::vector<std::string>()> take) { restOfLine() = std::move(take); }

// Writes the support text around a report built from the version records: VERSION_0 fills the
// block about the program and its surroundings, and the following records become rows of the
// library table.
void HelpSupportCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Support");
  addLines({"Support is given by the maker of KORVA; see the support pages at:", ""});
  TsHelpLine("    " + std::string(kMakerSite) + "/support");
  emptyLine();
  addLines({"A support request should describe what was done and what happened,",
            "and include the journal file of the session and, when possible, the",
            "model database and the command input files used."});
  bool libraryHeader = false;
  // The records are numbered without gaps; the first number not found ends the list, so a record
  // behind a gap would not be listed.
  for (int n = 0;; ++n) {
    const std::string record = "VERSION_" + std::to_string(n);
    if (!IvkLookup(record)) break;
    // A field holding only blanks counts as absent, so the tests below need to look for just one
    // kind of missing value.
    auto field = [&record](const char* selector) -> std::optional<std::string> {
      std::optional<std::string> value = IvkVersionField(record, selector);
      if (value && value->find_first_not_of(' ') == std::string::npos) value.reset();
      return value;
    };
    const std::optional<std::string> module = field("P");
    const std::optional<std::string> version = field("V");
    const std::optional<std::string> date = field("D");
    const std::optional<std::string> update = field("I");
    char row[160];
    if (n == 0) {
      emptyLine();
      TsHelpLine("Please enclose the following information with a support request:");
      emptyLine();
      // Without a name or version the program block is dropped, but the loop goes on and the
      // libraries are still listed.
      if (!module || !version) continue;
      TsHelpLine("Program          :  " + *module + "  " + *version);
      if (update) TsHelpLine("Impl. update     :  " + *update);
      if (date) TsHelpLine("Program date     :  " + *date);
      // The strings are sized before the calls because the routines fill the text they are given;
      // here 11 characters for the date and 8 for the time.
      std::string today(11, ' ');
      std::string now(8, ' ');
      UTDATE(today);
      UTTIME(now);
      TsHelpLine("Access time      :  " + today + " " + now);
      std::string installation(INSTALLATION_TEXT_WIDTH, ' ');
      std::string processor(INSTALLATION_TEXT_WIDTH, ' ');
      std::string system(INSTALLATION_TEXT_WIDTH, ' ');
      bool upperCase = false;
      UTINSTINF(installation, processor, system, upperCase);
      // Cuts the trailing blanks of a fixed-width field. For an all-blank text find_last_not_of
      // gives npos, and npos + 1 wraps to 0, so the result is empty and the line is left out.
      auto trimmed = [](const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
      if (!trimmed(installation).empty()) TsHelpLine("Installation     :  " + trimmed(installation));
      if (!trimmed(system).empty()) TsHelpLine("Operating system :  " + trimmed(system));
      if (const std::optional<std::string> computer = platform::computerName(25);
          computer && !computer->empty())
        TsHelpLine("Computer         :  " + *computer);
      // std::atoi gives 0 for a text that does not start with a number, so this line is written in
      // any case.
      std::snprintf(row, sizeof row, "CPU id           :  %d", std::atoi(trimmed(processor).c_str()));
      TsHelpLine(row);
      continue;
    }
    if (!module || !version || !date) continue;
    // The heading waits for the first complete library record, so a program without one shows no
    // empty table.
    if (!libraryHeader) {
      emptyLine();
      TsHelpLine("Library      Version      Date               Implementation update");
      libraryHeader = true;
    }
    // The widths follow the heading: 12 and a blank put the version at column 13, the same again
    // puts the date at column 26, and 17 plus the two blanks added below put the update at column
    // 45. Longer fields push the rest to the right, and snprintf cuts the row at 159 characters.
    std::snprintf(row, sizeof row, "%-12s %-12s %-17s", module->c_str(), version->c_str(), date->c_str());
    std::string line = row;
    // Appended to the string and not to `row`, so the update text is not limited by the buffer.
    if (update && SkEqualNoCase(*update, "NONE") != 1) line += "  " + *update;
    TsHelpLine(line);
  }
  TsHelpSubHeader("Program updates:");
  addLines({"New versions and updates of the programs are announced in the status",
            "lists and can be downloaded from the maker's download pages:", ""});
  TsHelpLine("    " + std::string(kMakerSite) + "/download");
  TsHelpSubHeader("Documentation:");
  addLines({"The user manuals can be read and downloaded from:", ""});
  TsHelpLine("    " + std::string(kMakerSite) + std::string(kManualFolder));
  closeText();
}

// A module named "A B" leads to the page "A%20B.html" in the status folder; the modules
// getsIndexPage accepts lead to "index.html" without their name being used.
std::string TsHelpStatusListAddress(std::string_view module) {
  std::string address = std::string(kMakerSite) + std::string(kStatusListFolder);
  return address + (getsIndexPage(module) ? std::string("index.html") : addressPart(module) + ".html");
}

// Same choice as for the status list, but a manual is a file with the ending "_UM.pdf", so "A B"
// gives "A%20B_UM.pdf".
std::string TsHelpManualAddress(std::string_view module) {
  std::string address = std::string(kMakerSite) + std::string(kManualFolder);
  return address + (getsIndexPage(module) ? std::string("index.html") : addressPart(module) + "_UM.pdf");
}

void TsHelpStatusCbk(const char* text, int& status) {
  // Status stays 1 on each early return: a null text, an action that is not known, which gives no
  // message, and a program or browser that did not start.
  status = 1;
  if (text == nullptr) return;
  // The Help menu's own ActTxt (or that of a description's Help menu) comes
  // first, so the entry is told by the end of the action text.
  const std::string_view action(text);
  auto say = [](int messageClass, std::string_view message) {
    TsOutAdd(message);
    TsOutFlush(messageClass);
  };
  // The full action ends in the entry's own text followed by "+Acc", so "Hlp+Sta+Run+Acc" matches
  // whatever the Help menu's own text in front is.
  if (endsWith(action, "+Sta+Run+Acc")) {
    say(OUT_INFORMATION, "Starting status list program...\n");
    int started = 0;
    UTSTATLST(started);
    // Zero means that the program was started; the message announcing the start has gone out by
    // then, so a failure adds a second one.
    if (started != 0) {
      say(OUT_ERROR, "Cannot find status list program\n");
      return;
    }
    status = 0;
    return;
  }
  std::string address;
  if (endsWith(action, "+Sta+Web+Acc")) {
    say(OUT_INFORMATION, "Starting web browser to read status list ...\n");
    address = TsHelpStatusListAddress(programModule());
  } else if (endsWith(action, "+Man+Web+Acc")) {
    say(OUT_INFORMATION, "Starting web browser to locate user manual ...\n");
    address = TsHelpManualAddress(programModule());
  } else {
    return;
  }
  // Zero again means success. Both web entries meet here, so the message on failure does not say
  // which page was meant.
  if (TsHelpOpenWebPage(address) != 0) {
    say(OUT_ERROR, "Cannot start web browser\n");
    return;
  }
  status = 0;
}

void HelpCIFCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Command Input Files");
  addLines({"A command input file holds input exactly as it would be typed in line",
            "mode: any line mode command, comments (starting with %) and",
            "programming mode expressions. Several command input files may be open",
            "at the same time, and a command input file may open another one.",
            "Reading goes on until the end of the file, until a line holding only",
            "@ is read, or until an error stops it; then input is again taken from",
            "the file that opened it, or from the terminal."});
  TsHelpSubHeader("Commands:");
  addLines({"@filename       opens the file and reads commands from it.",
            "@filename <n>   the same, starting at line <n> of the file.",
            "@               goes on reading the file where reading stopped.",
            "@ <n>           goes on reading the file from line <n>.",
            "@..             closes the current command input file.",
            "@?              shows the command input files open and their lines.", "",
            "A line holding only @ in a command input file halts the reading."});
  TsHelpSubHeader("Echo and journal:");
  addLines({"The lines read are echoed and written to the journal file.",
            "Programming mode expressions are written to the journal as comments."});
  closeText();
}

void HelpLineCommCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Line mode - Manipulation of commands");
  addLines({"#      inserts a new command before the command being typed; the",
            "       command typed so far goes on when the new one is complete.",
            "-?     shows the input given so far for the current command.",
            "LOOP   repeats the current level of the command until END is given.",
            "END    ends a LOOP. Neither LOOP nor END may be abbreviated.",
            "..     aborts the current command.",
            "<<<    aborts back to the previous LOOP or left parenthesis.",
            "Ctrl-C followed by Return interrupts the running command at the next",
            "       point where it can stop.", "Ctrl-C without Return interrupts a running calculation."});
  closeText();
}

void HelpLineDefCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Line mode - Default values");
  addLines({"A default value is shown as /Default/ after the prompt.", "",
            ":   or an empty line accepts the default value of one prompt.",
            ";   accepts the default values until a prompt has no default or", "    the command is complete.",
            "", "A numerical default value is also available in programming mode as",
            "the variable named: default"});
  closeText();
}

void HelpLineSelCbk(const char* /*text*/, int& status) {
  status = 0;
  // TsHelpSelection has written the closing rule already, so only the flush is left to do;
  // closeText would write the rule twice.
  TsHelpSelection(1);
  TsOutFlush(OUT_BOX_INFORMATION);
}

void HelpLineOtherCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Line mode - Special facilities");
  // The doubled backslash in the source is shown as a single one, so that line looks one column
  // out of step here but lines up on the screen.
  addLines({"!   first on a line passes the rest of the line to the operating", "    system as a command.",
            "%   starts a comment; the rest of the line is not read as input.",
            "$   switches to or from programming mode. To switch to programming",
            "    mode the $ must be preceded by a blank, a tab or the start of", "    the line.",
            "\\   last on a line joins the line with the next one."});
  closeText();
}

void HelpProgOverCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Programming mode");
  addLines({"Programming mode is a calculator built into line mode. It computes",
            "expressions, keeps named variables, and its values can be used",
            "wherever a number is asked for.", "",
            "$ starts programming mode and a further $ ends it, so that",
            "programming mode text can stand within a line mode command.", "",
            "Further help on programming mode is found in the Help menu under",
            "Programming Mode: Expressions, Built In and Variables."});
  closeText();
}

void HelpProgExprCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Programming mode - Expressions");
  addLines({"Expressions are built from numbers, variables, built-in constants and",
            "functions with the operators:", "", "    +  -  /  *  and ** (power), and parentheses ( ).", "",
            "name = expression   gives the variable name the value.",
            "show name   or: ? name   prints the value or description of name."});
  TsHelpSubHeader("Examples:");
  // The examples build on each other: a = 2.5 gives b = 3.5 ** 2 = 12.25, and sin(pi / 6) = 0.5
  // gives c = 6.125. Changing one value means working out the later ones again.
  addLines({"$ a = 2.5 $               a gets the value 2.5",
            "$ b = (a + 1) ** 2 $      b gets the value 12.25",
            "$ ? b $                   prints the value of b",
            "$ c = sin(pi / 6) * b $   c gets the value 6.125"});
  closeText();
}

void HelpProgBuiltinCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Programming mode - Builtin facilities");
  TsHelpLine("show <name>    or: ? <name>   gives a description of <name>.");
  TsHelpSubHeader("Constants:");
  // The argument picks the kind of symbol listed: 0 constants, 1 functions and 2 procedures here,
  // and 3 variables in HelpProgVarCbk. Each call has to follow its own subheading.
  TsTtySymHelp(0);
  TsHelpSubHeader("Functions:");
  TsTtySymHelp(1);
  TsHelpSubHeader("Procedures:");
  TsTtySymHelp(2);
  closeText();
}

void HelpProgVarCbk(const char* /*text*/, int& status) {
  status = 0;
  TsHelpHeader("Programming mode - Variables");
  TsTtySymHelp(3);
  closeText();
}

// Forgets the menu bar and the three flags. The menu items, the registered callbacks and the
// functions given to TsHelpSetCommandReference and TsHelpSetRestOfLine are left as they are.
void TsHelpMenuReset() { helpMenuState() = HelpMenuState{}; }

}  // namespace kestra
