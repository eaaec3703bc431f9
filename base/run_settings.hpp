// Run settings, the run mode, the message log and input opens, and the
// message store of the utility module.
//
// The run settings are keyed texts kept for the whole run (OUTNAME, the log
// file's name or "NOOPEN"; INPNAME, the input file's name; INPFILE;
// INSTALLATION). The message store keeps text lines under short keys so that
// one routine can record lines now and another list them later (the
// configuration reader records its file attempts under "CFGFIL").
//
// Blank-padded texts in are string_views whose trailing blanks never count.
// Out texts are fixed-width fields: a std::string whose size on entry is the
// caller's width, which the routine keeps.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int RUN_SETTINGS_MAX = 100;
inline constexpr int RUN_SETTING_WIDTH = 90;  // of keys and of values
inline constexpr int MSG_STORE_MAX = 120;
inline constexpr int MSG_STORE_KEY_WIDTH = 8;
inline constexpr int MSG_STORE_LINE_WIDTH = 132;

// "PUT" stores value (padded to at least 90 characters; a longer value is
// kept whole, since the settings hold file names) under key, replacing an
// existing entry's value or appending a new entry; a new key is dropped
// silently when 100 entries exist. "GET" blanks value and, when the key
// exists, copies its stored value into it (cut to the field). Keys compare
// exactly (case matters, trailing blanks do not); any other operation does
// nothing. The opens below read the file names whole.
void UTKEYVAL(std::string_view operation, std::string_view key, std::string& value);

// Opens the run's message log on unit: runName + ".MLG" in the current
// directory when OUTNAME is blank, nothing for "NOOPEN" or when the file
// named by OUTNAME is already open, else that file; as new, so that an
// existing log is kept as name + ".bak". A failed open shows error boxes and
// ends the program with exit code 1.
void UTOPENLOG(std::string_view runName, int unit);

// Opens the file named by INPNAME for reading on unit; nothing when INPNAME
// is blank. A failed open shows error boxes and ends the program with exit
// code 1. runName is not used; it is kept so that both opens read alike.
void UTOPENINP(std::string_view runName, int unit);

// The message store. The operation word is taken in upper case; status is 0
// unless an operation below sets -1. "CLEAR": a blank key empties the store,
// a key removes that key's records. "APPEND": every element of lines becomes
// a record of the key (cut or padded to 132 characters) while fewer than 120
// records exist; status -1 when some did not fit. "GET": the texts of the
// key's records (of all records for a blank key), in order, go into lines
// (lines.size() is the capacity; each element keeps its width); foundCount
// is the number copied; status -1 when there were more. "PRINT": writes the
// texts of the key's records (all for a blank key) to the output unit of the
// unit pair, without trailing blanks but at least one character. Other words
// do nothing. foundCount is set by "GET" only. Keys are compared over their
// first 8 characters.
void UTMSGSTORE(std::string_view operation, std::string_view key, std::span<std::string> lines,
                int& foundCount, int& status);

// True when the run is in batch mode: the command-line option RUN-MODE equals
// "BATCH" in any letter case. Read on the first call only.
bool UTBATCH();

// Puts the run settings, the message store, the log file name and the run
// mode back into their start state (for tests; a run never empties them).
void UtRunSettingsReset();

}  // namespace kestra
