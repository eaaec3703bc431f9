// The table printer writing to a file, for the tests of the reports: a file
// device made current, and the printed file read back as the reader sees it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestra::testprint {

inline constexpr int kReportUnit = 31;
inline constexpr int kDumpUnit = 78;

// The print options at their defaults and the table printer started.
void openPrinter();
// The printer's files closed and both units given back.
void closePrinter();

// A file device (TYPE 0 print file, 2 semicolon-separated) of WIDTH writing
// NAME in FOLDER, current and prepared; the file's path.
std::filesystem::path usePrintFile(int type, int width, const std::filesystem::path& folder,
                                   const std::string& name);

// The lines of a printed file, the printer's files closed first.
std::vector<std::string> fileLines(const std::filesystem::path& file);
// The whole text of a printed file, the printer's files closed first.
std::string fileText(const std::filesystem::path& file);

// A report's lines as a reader sees them: the carriage-control column
// dropped, trailing blanks, page headings (from a form feed to the sub-page
// line) and blank lines left out; with FROM_FIRST_BOX, only from the first
// box line ("+--") on.
std::vector<std::string> reportLines(const std::vector<std::string>& file, bool fromFirstBox);

}  // namespace kestra::testprint
