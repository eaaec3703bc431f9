// The program's own keyed settings (analysis choices, list-change flags,
// current result and parameter-study selections and other program states)
// with their defaults and reset flags, and the set-up of printing.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Defines every setting the current model database lacks: the presentation
// settings first (with the file prefix and name of the model, and the
// database unit), then the program's own keys; for a new database also the
// arrays. OUTUNIT is the standard output unit of the caller (not stored).
// STATUS 0, or the first failing status of the settings store.
void PIDFST(std::string_view prefix, std::string_view model, int OUTUNIT, int DBUNIT, int& STATUS);

// Initialises the table printer with the devices "FILE" (the print unit) and
// "SCREEN" (current) and the program identification. STATUS 0 or the table
// printer's status (reported at severity 3).
void PIPRIN(int& STATUS);

// Chooses where printed tables go: "OLD FILE" appends to the print file named
// by the settings, "NEW FILE" starts it anew, anything else the screen. A
// print-file name from the settings must be a plain file name (no "/" and no
// ".."): otherwise it is refused with a message and STATUS 1.
void PIPRDS(std::string_view OPTION, int& STATUS);

// The default of a text setting, without changing its current value. TEXT
// keeps its size (the caller's width).
void PDGEDT(std::string_view KEY, std::string& TEXT);

// The default that PIDFST defines for an integer or double setting of the
// program (this edition's value), whether or not the current database holds
// the key: true and VALUE set, or false and VALUE unchanged when KEY is none
// of them. Keys compare as the settings store compares them (upper case,
// trailing blanks ignored).
bool programSettingDefault(std::string_view KEY, double& VALUE);

}  // namespace kestra
