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
#include "ui/menu/menu_scanner.hpp"

namespace kestra {

// ---- Input --------------------------------------------------------------------------------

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

}  // namespace kestra
