// The help text file and the layout of every help text: the sections of the
// file selected by an item's HelpKey, the markers that filter them by
// interface and shape their headers, and the line, header and sub-header
// layout that the Help menu's texts and the item types' "??" help share.
//
// The file is a text file of lines, read in pieces of at most 199 characters
// (a longer line gives several lines; a line end is LF or CR LF). Lines that
// begin with "%" are comments and are dropped. A line that begins with
// "..KEY.." (any case) starts a section whose key is the rest of the line
// without surrounding white space; the section holds its key line and the
// lines up to the next key line. Lines before the first key line are
// ignored. Inside a section, lines that begin with two dots are markers
// (compared as prefixes, any case):
//   ..ONLYLINE..        the following lines print only in the line mode
//   ..ONLYGRAPHICS..    the following lines print only in the windowed interface
//   ..ONLYOFF..         the following lines print in both
//   ..NO MORE..         no help of enclosing items is to follow
//   ..HEADER.. text     a header (a plain rule without a text)
//   ..SUBHEADER.. text  a sub-header
// Any other line that begins with two dots (the key line too) is not
// printed; other lines print indented by five blanks. The interface filter
// starts in the "both" state at every help request and carries over from one
// section to the next within it.
//
// All help output goes to the pending output and is written as information
// (class 100) when complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The longest piece of a line read from the help file.
inline constexpr int HELP_PIECE_LENGTH = 199;

// Sets the help file's path, once per run: 2 when a path is already set
// (nothing changes); otherwise the name, "/korva/etc/" + name and
// "/usr/users/korva/etc/" + name are tried in order and the first that exists
// becomes the path (1); 0 when none exists (no path is set).
int TsHelpSetPath(std::string_view name);
// The path set, or none.
const std::optional<std::string>& TsHelpPath();

// The program's own help texts, in the file's form, read in the file's place
// when no path is set (the text must outlive the run's help requests): a
// program carries its help as it carries its menu description, and a help
// file named or found still takes its place.
void TsHelpSetBuiltin(std::string_view text);
// Whether help texts can be shown: a path is set or built-in texts are given.
bool TsHelpAvailable();

// Reads the file at the path (without a path, the built-in texts) into
// sections, once: 0 when loaded (or loaded before); 1 when there is no path
// and no built-in text, or the file cannot be opened (a later request tries
// again); 2 when memory ran out (the sections read so far are kept and the
// file is not read again).
int TsHelpLoad();

// Prints every section whose key equals one of the keys (any case), in file
// order, and writes the output of each section that printed anything. The
// filter starts in the both-interfaces state and the no-more mark cleared.
// lineMode: 1 line mode, 0 windowed. Result: 1 when the file cannot be
// loaded or no section matched; -1 when a section matched and "..NO MORE.."
// was met; else 0.
int TsHelpShow(int lineMode, const TextList& keys);
// The help text under the item's HelpKey in the interface set with
// TsHelpSetLineMode (the help event's showHelpText service); 0 for an item
// without a HelpKey.
int TsHelpShowItem(MenuItem* item);

// The interface in use for the Help menu's callbacks and TsHelpShowItem:
// 1 line mode (at start), 0 windowed.
void TsHelpSetLineMode(int lineMode);
int TsHelpLineMode();

// Applies the section rules to one line of the current request: 0 nothing
// printed, 1 a text line, 2 a header, 3 a sub-header.
int TsHelpPrintLine(std::string_view line);

// Five blanks, the text, a line break.
void TsHelpLine(std::string_view text);
// The text centred in a rule of 70 characters: (68 - length) / 2 dashes (none
// below 1), a blank, the text, a blank, dashes up to column 70 (none when the
// text reaches column 69), a line break and an empty line. An empty text
// gives an empty line and a rule of 70 dashes. Indented by five blanks.
void TsHelpHeader(std::string_view text);
// An empty line, five blanks, "----", two blanks, the text, a line break and
// an empty line.
void TsHelpSubHeader(std::string_view text);

// Back to the start state: no path, nothing loaded, line mode.
void TsHelpReset();

}  // namespace kestra
