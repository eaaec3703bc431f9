// The program's built-in menu description: every list, menu and dialog box of
// KESTRA in the menu description language, read at start-up unless the
// option MENUFILE names a file to read instead. The text is kestra.men of
// this folder, compiled in when the program is built.
#pragma once

#include <string_view>

#include "ui/menu/menu_reader.hpp"

namespace kestra {

// The whole description text, each line ended by a line break.
std::string_view AppMenuText();

// The description as the reader's character source: each byte as 0 to 255,
// then -1 at the end (a byte 0xFF is a character, not the end).
MenuCharReader AppMenuReader();

// The program's built-in help texts: kestra.hlp of this folder, in the help
// text file's form, one section per command of the description under the
// command's HelpKey. Read when no help file is named or found.
std::string_view AppHelpText();

}  // namespace kestra
