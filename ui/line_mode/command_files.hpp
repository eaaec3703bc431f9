// Command input files: "@file [lines]" reads line-mode input from a file
// (typically a journal written earlier), each line echoed and processed as
// if typed. Files nest (a stack, the most recently opened read first); a file
// in use cannot be opened again, except that the file being read restarts
// from its first line. Files stay open between readings: "@" alone continues.
#pragma once

#include <string>
#include <vector>

namespace kestra {

// Called by the walker for "@": takes the file name and line count from the
// token queue itself. 3 when the reading ended in error (the walker sets its
// abort flag), 5 otherwise.
int TsCommandFile();
// 1 when any command input file is open.
int TsCommandFileOpen();
// Clears the number of lines to read and every file's read flag.
void TsCommandFileResetFlags();
// The reading flag: set while lines of command input files are processed
// (empty lines are skipped, obsolete items offered).
bool TsReadingCommandFile();
void TsSetReadingCommandFile(bool on);
// "@?": the open files as a warning.
void TsCommandFileShow();
// "@..": closes the most recently opened file.
void TsCommandFileClose();
// The open files' names, most recent first.
std::vector<std::string> TsCommandFileNames();
// Closes every file and clears the state. For tests.
void TsCommandFilesReset();

}  // namespace kestra
