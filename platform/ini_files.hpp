// Ini files: "[section]" and "key=value" text files read for a single value.
//
// Stands in for the profile-string reader of the system the program was
// written for. Lookups follow that reader: section and key names are compared
// without regard to ASCII letter case; the first section of the name and the
// first key of the name in it are taken; blanks and tabs around names and
// values are dropped; a value enclosed in a pair of equal quotes (' or ")
// loses them; lines beginning with ";" and lines without "=" are passed over.
// A file name without a "/" is looked for in the system ini folder: the
// folder named by the environment variable KESTRA_INI_DIR, else /etc/kestra.
// In that folder the name is matched without regard to letter case when no
// file has exactly that name, since the system's ini names ("korva.ini",
// "KORVA.INI") name one file on a file system that ignores case.
//
// What it does not do: write ini files, list sections or keys (a missing
// section or key is simply "not found"), cache files between lookups, or read
// the registry mapping of ini files.
#pragma once

#include <string>
#include <string_view>

namespace kestra::platform {

// Environment variable naming the system ini folder, and its default.
inline constexpr const char* INI_DIR_VARIABLE = "KESTRA_INI_DIR";
inline constexpr const char* INI_DIR_DEFAULT = "/etc/kestra";

// The system ini folder (the variable's value when set and not empty).
std::string iniDirectory();

// The file an ini name refers to: a name holding "/" as given; otherwise the
// file of that name in the ini folder (matched as described above).
std::string iniFilePath(std::string_view file);

// The value of key in section of the ini file, cut to capacity - 1
// characters; defaultValue when the file cannot be read or holds no such key.
// A capacity below 1 gives the empty text.
std::string iniProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string_view file, int capacity);

}  // namespace kestra::platform
