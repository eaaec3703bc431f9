// The installation's configuration file, the ini files that locate it, and
// the queries on its keyed lines (the idents).
//
// An installation keeps a plain-text configuration file of keyed lines that
// describe it (INSTALLATION, LOCAL-ADDRESSES, LETTER-CASE, ...). CFGFIL finds
// it through two ini files and the installation's home directory and reads it
// once at program start into the ident table (at most 2000 lines of 70
// characters); UTIDENTS answers queries on that table.
//
// File layout: column 1 is a mark column ("." makes the line a comment, not
// stored), column 2 is not read, columns 3 to 72 are the stored line (padded
// with blanks, the rest ignored). A stored line with "@" in its first column
// names a further file, read after the current one; a stored line beginning
// "CONFIG-OPTIONS" switches the listing file config.dbg on (" PRINT ") or
// off (" NOPRINT ") by words in its columns 16 to 70.
//
// Where the configuration file is looked for, in order:
// - the ini setting UAJSHBUR_QWK (section GENERAL of LORANTIS.INI), else
//   KORVA_PSW (section KORVA of KORVA.INI): the full name of the one file;
// - otherwise, from the home directory (UTHOMEGET; when none or blank,
//   KORVA_FIXED_DIR): home + "/etc/lconfig.cfg" (a local file, read in
//   addition to the next), home + "/etc/kvrcnfg", KORVA_FIXED_DIR +
//   "/etc/kvrcnfg".
// Ini names without a "/" are looked for in the system ini folder
// (platform/ini_files.hpp: KESTRA_INI_DIR, else /etc/kestra).
//
// Blank-padded texts in are string_views (trailing blanks never count); the
// out texts are fixed-width fields whose size on entry the routine keeps.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text/string_kit.hpp"

namespace kestra {

inline constexpr int IDENT_MAX_LINES = 2000;
inline constexpr int IDENT_LINE_WIDTH = 70;
// The installation directory used when no home directory is set.
inline constexpr std::string_view KORVA_FIXED_DIR = "/opt/korva";

// request "GET-STATUS": status 1 when a read was started before in this run,
// else -1; nothing is read. Any other request reads the configuration file on
// unit: status 0 when the search ended with a file read, else the negated
// I/O status of the last failed open. Every attempt is recorded in the
// message store under "CFGFIL" (" Configuration file opened: " or
// " Configuration file failed: " and the full name; a failed local file is
// not recorded).
void CFGFIL(int unit, std::string_view request, int& status);

// Queries the ident table; values.size() is the slot count and each slot
// keeps its width. Every slot is blanked, then:
// - "IDENTS": the first word of every line that begins with the key, one
//   slot each, until the slots are full;
// - "GET-TAIL": for the first line beginning with key + ":", the word after
//   the colon (when a blank follows the colon: the rest of the line from that
//   blank), foundCount 1;
// - any other operation: the values of the first line beginning with key and
//   a blank, continued by the words of the lines after it that begin with a
//   blank; foundCount is the number of the last non-blank slot.
// Slots still blank at the end hold ",". Matching is exact and case-sensitive.
void UTIDENTS(std::string_view operation, std::string_view key, std::span<std::string> values,
              int& foundCount);

// "GET": value receives the k-th blank-separated word after the first word of
// line (blank when there are fewer). Other operations do nothing.
void UTNTHVAL(std::string_view operation, std::string_view line, int k, std::string& value);

// The value of key in section of the ini file, cut to the field; blanks when
// absent. File names are read with UTINIGET, which never cuts.
void UTINIVAL(std::string_view section, std::string_view key, std::string_view iniFile, std::string& value);
// The installation's home directory; blanks when none is set, and blanks
// when it does not fit the field (a cut folder name is another folder).
void UTHOMEDIR(std::string& directory);

// The value of key in section of the ini file, whole however long, none
// when the key is absent, the file unreadable or an argument missing. An
// empty value is an empty text, not none.
std::optional<std::string> UTINIGET(SkText section, SkText key, SkText iniFile);
// The home directory: LORANTIS_HOME in section General of lorantis.ini, else
// KORVA_HOME in section Korva of korva.ini; none when neither is set.
std::optional<std::string> UTHOMEGET();

// Empties the ident table and clears the read flag (for tests; a run reads
// the configuration once).
void UtConfigReset();

}  // namespace kestra
