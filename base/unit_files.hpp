// Files by unit number: the utility module's file layer over the record file
// layer (platform/units.hpp).
//
// Files are named by a directory, a name and an extension, opened on unit
// numbers and read and written as records. Opens and closes never stop the
// program; they return the I/O status (0 success, -1 end of file, positive
// the layer's error numbers) for the caller to judge or explain with
// UTIOSTXT. A file opened as new first has an existing file of that name
// moved to the same name followed by ".bak".
//
// Texts in are blank-padded (trailing blanks and NULs never count); the out
// texts of UTIOSTXT and UTUNPACK4 are fixed-width fields whose size the
// routine keeps. The path helpers work on zero-terminated paths (null
// allowed) with "/" as separator; their positions are counted from 0.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Width of the fixed-width file-name fields (the configuration's folder
// settings, the ini values the system keeps in fields of its own).
inline constexpr int UT_MAX_FILE_NAME = 255;
// The longest full file name the platform takes (PATH_MAX less its
// terminating zero). Full names are joined whole, never cut: a name longer
// than the platform takes is refused by the open (IOS_FILE_NAME_ERROR).
inline constexpr int UT_MAX_PATH = 4095;

// Opens a sequential file. status: "OLD", "READ" (read-only), "APPEND"
// (positioned after the last record), "NEW" or "PRINT" (backup first, must
// not exist), "SCRATCH" (nameless, deleted on close), "UNKNOWN" (created
// when absent); matched exactly, upper case. Any other status word opens
// nothing and leaves iostat as it was. form: "FORMATTED", "UNFORMATTED" or
// "IEEE-UNFORMATTED", optionally followed by "=n" (record length n, read
// from the four characters after "=").
void UTOPEN(int unit, std::string_view directory, std::string_view name, std::string_view extension,
            std::string_view status, std::string_view form, int& iostat);

// UTOPEN with form "FORMATTED"; status "NEW" is passed on as "PRINT".
void UTOPENFMT(int unit, std::string_view directory, std::string_view name, std::string_view extension,
               std::string_view status, int& iostat);

// Opens a direct-access file. recordLength counts 4-byte words when form is
// exactly "UNFORMATTED", bytes otherwise. status: "OLD", "NEW" (backup first),
// "SCRATCH" or "UNKNOWN".
void UTOPENDA(int unit, std::string_view directory, std::string_view name, std::string_view extension,
              std::string_view status, int recordLength, std::string_view form, int& iostat);

// Reads (mode "R") or writes (mode "W") direct-access record number record
// (from 1) as words.size() words. A read past the last record gives -3; any
// other mode gives -999 and transfers nothing.
void UTDARW(std::string_view mode, int unit, int record, std::span<int> words, int& status);

// Close a unit: a named file stays, a scratch file is deleted. The three
// behave identically; UTCLOSE1 is the entry of the stop and the exit.
void UTCLOSE(int unit, int& iostat);
void UTCLOSEDA(int unit, int& iostat);
void UTCLOSE1(int unit, int& status);

// Renames the file name to backupName (an existing backup is deleted first).
// status: 0 done, -1 rename failed, 1 no such file, -2 a name longer than
// UT_MAX_PATH characters; 0 without doing anything when existence cannot be
// tested.
void UTBACKUP(std::string_view name, std::string_view backupName, int& status);

// The explanation of an I/O status, cut or blank-padded to text's size.
void UTIOSTXT(int iostat, std::string& text);

// Packs text into words, four 7-bit characters a word, the first character
// in the most significant byte; positions past the text count as blanks.
void UTPACK4(std::span<int> words, std::string_view text);
// Unpacks words into text (blanked first), writing only within its size.
void UTUNPACK4(std::string& text, std::span<const int> words);

// Position of the last "/"; -1 when none or path is null.
int UTLASTBS(const char* path);
// Position of the first "." after the last "/" (in the whole path without
// one); -1 when none or path is null.
int UTEXTPOS(const char* path);
// The path up to and including the last "/"; nullopt when none or null.
std::optional<std::string> UTDIRPART(const char* path);
// The file name without directory and extension; nullopt when the extension
// point is the file name's first character or path is null.
std::optional<std::string> UTBASENM(const char* path);
// 1 when the file can be accessed as asked, else 0. Letters R, X, r, x ask
// for read access, W, w for write access, others are ignored; no letter at
// all (or a null mode) asks only whether the file exists.
int UTACCESS(const char* path, const char* mode);
// The current directory; nullopt when it cannot be had (or is longer than
// 949 characters).
std::optional<std::string> UTGETCWD();

}  // namespace kestra
