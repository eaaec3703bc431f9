// The menu description language: its scanner, its grammar and the reader that
// builds the item tree from it.
//
// A description (MenuDescription) is a text of labelled item blocks, item
// keywords, quoted labels and attributes; the reader creates the items as it
// parses, stores their attributes (TsAttrSet), checks which item may contain
// which (LegalMenuChild), and places the labelled blocks where RefCopy
// references name them and where RefJump references jump. Errors are fatal to
// the program: TsReadMenuDescription shows the "Error in menu file" box and
// stops with exit code 1. TsParseMenuDescription reads the same way but hands
// the failure back, for the checking tool and the tests.
//
// Characters come from a description file (and the files it includes) or, when
// no file is read, from the built-in text, as values 0 to 255 and -1 at the
// end: a byte 0xFF is a character like any other.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// ---- Tokens and keywords --------------------------------------------------------------

enum MenuToken : int {
  MTOK_END = 0,
  MTOK_STRING = 257,
  MTOK_NAME = 258,
  MTOK_INTEGER = 259,
  MTOK_LAYOUTVAR = 260,
  MTOK_REAL = 261,
  MTOK_STAR = 262,
  MTOK_COLON = 263,
  MTOK_COMMA = 264,
  MTOK_GREATER = 265,
  MTOK_LBRACE = 266,
  MTOK_LESS = 267,
  MTOK_LPAREN = 268,
  MTOK_LBRACKET = 269,
  MTOK_MINUS = 270,
  MTOK_PLUS = 271,
  MTOK_RBRACE = 272,
  MTOK_RBRACKET = 273,
  MTOK_RPAREN = 274,
  MTOK_EQUALS = 275,
  MTOK_INCLUDE = 290,
};

struct MenuKeyword {
  std::string_view keyword;
  int token;
};
inline constexpr int MENU_KEYWORD_COUNT = 88;

// The keyword table, sorted by the byte values of the keywords.
std::span<const MenuKeyword> TsMenuKeywordTable();
// The keyword's index in the table (exact case, by bisection), or -1.
int TsMenuKeyword(std::string_view text);
// The token code of a keyword, or -1.
int TsMenuKeywordToken(std::string_view keyword);

// ---- Layout variables ------------------------------------------------------------------

inline constexpr int MENU_LAYOUT_VAR_MAX = 200;
// The variables exist while a description is read; numbers are 1-based. Find
// gives the number of the variable (names ignore case) or 0; define gives the
// new number or -1 when 200 are defined; get gives 0 for a number out of range;
// set ignores one. The first use puts the 13 predefined variables in.
int TsLayoutVarFind(std::string_view name);
int TsLayoutVarDefine(std::string_view name, double value);
void TsLayoutVarSet(int number, double value);
double TsLayoutVarGet(int number);
void TsLayoutVarFree();

// ---- Input --------------------------------------------------------------------------------

// A reader of characters: the next one as 0 to 255, -1 at the end.
using MenuCharReader = std::function<int()>;
// A reader over a text (each byte as 0 to 255).
MenuCharReader menuTextReader(std::string text);

struct MenuInput {
  std::string file;        // the description file ("" for none)
  MenuCharReader builtin;  // the built-in text, read when no file is given or it cannot be opened
};

// The file stack of the reader in progress (empty outside a reading). Push opens
// the file and gives true (false, without pushing, for an empty path or a file
// that cannot be opened); pop closes the top file and gives true when a file
// remains on top; name is the top file's name ("" when none); lines its line
// count, -1 when the stack is empty.
bool TsMenuFilePush(const std::string& path);
bool TsMenuFilePop();
std::string TsMenuFileName();
int TsMenuFileLines();
void TsMenuFileAddLines(int count);

// ---- Reading --------------------------------------------------------------------------------

struct MenuReadFailure {
  bool failed = false;
  // The text of the final "Error in menu file" box; "" when the failure was
  // only written to the error stream (an empty string in the description).
  std::string text;
};

// What a reading made besides the tree: the application name (kept in Root),
// which start-up file dialog was given (24 KorvaDbs, 25 KorvaJnl, 0 none) and
// that dialog (the builder's, else an item that only keeps the statement's
// attributes).
struct MenuDescriptionInfo {
  std::string applicationName;
  int fileDialogType = 0;
  MenuItem* fileDialog = nullptr;
};
const MenuDescriptionInfo& TsMenuDescriptionInfo();
// The builder of the start-up file dialog, called with Root when the KorvaDbs
// or KorvaJnl statement is read (the info's type is set by then). The item it
// gives receives the statement's attributes through the module of the
// statement's type (TsSetItemTypeModule). Empty, or an answer of nullptr: the
// attribute-keeping item.
void TsSetFileDialogBuilder(std::function<MenuItem*(MenuItem* root)> builder);

// Reads the description under the main window (whose parent, Root, owns the
// defined lists and the start-up file dialog) and gives the menu bar; on
// failure gives nullptr with the failure filled in. The messages the reader
// shows on the way (attribute and child errors, reference errors) go through
// the menu message hooks. The dialog register, the defined lists and the exit
// item start afresh.
MenuItem* TsParseMenuDescription(MenuItem* mainWindow, const MenuInput& input, MenuReadFailure& failure);

// Reads the description: the file named by the option MENUFILE, else the
// built-in text (a missing file silently falls back to it). On failure shows
// the box (when there is a text) and stops the program with exit code 1; also
// when the description made no menu bar.
MenuItem* TsReadMenuDescription(MenuItem* mainWindow, const MenuCharReader& builtin);

// ---- Attributes, children and references --------------------------------------------------

// Checks an attribute value and stores it with the item type in force (-99:
// into the RefCopy being read); 1 on success, 0 after showing a message.
int TsAttrSet(const AttrValue& value, int itemType, MenuItem* item);
// 1 when an item of the child type may be created under one of the parent
// type; else shows a message and gives 0.
int LegalMenuChild(int parentType, int childType);
// Called by the copiers of PushButton, OptionButton and RadioButton: the
// pending references whose site is the source are recorded again for the copy.
void TsMenuRefCopied(const MenuItem* source, MenuItem* copy);
// Called when a copy of a tree meets a pending RefCopy's placeholder: the copy
// gets a placeholder of its own for the reference recorded again.
void TsMenuRefPlaceholderCopied(const MenuItem* placeholder, MenuItem* copyParent);

}  // namespace kestra
