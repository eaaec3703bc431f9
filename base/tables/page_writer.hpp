// TABLOS, the page writer: writes lines to one output unit in pages.
//
// It counts the lines of the current page, starts a new page when the lines
// announced do not fit, and heads every page with up to three blocks of
// heading lines: the main heading (date, time and page number on its first
// line), the sub heading (sub-page number on its last line) and the table
// heading. The file form writes formatted records to the unit; the screen
// form shows lines in the application's text window (AppTextWinLine) and
// repeats only the table heading. The table printer is its one user.
//
// Records written to the unit: a text line is one blank followed by the text
// (the text starts in column 2); the separator after the main and the sub
// heading holds two blanks; the line that starts a page holds only the
// form-feed character (character 12, or "1" with PRINT-FORMFEED=FORTRAN); an
// extra line of a line feed holds one blank; the truncation warning of
// WRLINE begins with three empty records.
//
// Misuse (an uninitialised writer, impermissible values, headings that do not
// fit) is fatal: PGMISUSE writes its report, shuts the application down and
// stops the program with exit code 1. Nothing returns a status.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int PG_NO_PAGING = 100000;
inline constexpr int PG_MAX_MAIN_LINES = 5;
inline constexpr int PG_MAX_SUB_LINES = 5;
inline constexpr int PG_MAX_TABLE_LINES = 15;
inline constexpr int PG_HEADING_WIDTH = 132;         // main and sub heading lines
inline constexpr int PG_TABLE_HEADING_WIDTH = 1310;  // table heading lines

// Width classes, set by the table printer from the device width.
inline constexpr int PG_CLASS_NORMAL = 1;
inline constexpr int PG_CLASS_NARROW = 2;
inline constexpr int PG_CLASS_WIDE = 3;

// The page writer's state (one instance inside the module).
struct PGSTATE {
  int unit = 0;  // 0: not initialised
  int pageSize = 60;
  int charsPerLine = 132;
  int lineFeeds = 1;
  int linesUsed = PG_NO_PAGING;  // large, so that the first page control starts a page
  int pageNumber = 0;
  int subPageNumber = 0;
  std::array<std::string, PG_MAX_MAIN_LINES> mainHeading;  // 132 characters each
  int mainLines = 0;
  std::array<std::string, PG_MAX_SUB_LINES> subHeading;  // 132 characters each
  int subLines = 0;
  std::array<std::string, PG_MAX_TABLE_LINES> tableHeading;  // 1310 characters each
  int tableLines = 0;
  int headingLines = 0;  // main + sub + table heading lines
  int widthClass = 0;
  char formFeed = '\f';
  bool clearAfterWrite = true;
};

// Read-only view of the state.
const PGSTATE& PgState();
// The table printer's hold on the state: the width class from the device
// width, and a screen device's restart of the line count.
void PgSetWidthClass(int widthClass);
void PgSetLinesUsed(int linesUsed);

// Initial values, then the command-line options PRINT-PAGESIZE (1 or more:
// the page size; below 1: no paging) and PRINT-FORMFEED ("FORTRAN" selects
// "1", "ASCII" or any other word character 12; any letter case).
void PGOPTINI();

// Sets the output unit, 1 to 99.
void INIUNI(int unit);
// Sets the page format; a width class outside 1 to 3 becomes 2 (narrow).
void INIPAG(int pageSize, int charsPerLine, int lineFeeds, bool clearAfterWrite);
// Set the heading blocks; lines.size() is the number of lines (at most 5, 5
// and 15). Each line's trailing blanks do not count.
void MAIHDG(std::span<const std::string> lines, bool restartPageNumber);
void SUBHDG(std::span<const std::string> lines, bool restartSubPageNumber);
void TABHDG(std::span<const std::string> lines);

// Page control on the file or the screen: a new page when n is 0 or the n
// lines do not fit. mode 0: no table heading on a new page; 1: the table
// heading on a new page; 2: the table heading also when no new page starts.
void NEWPAG(int n, int mode);
void NEWSCR(int n, int mode);

// Write one line: its first `length` characters (cut to the line width).
// With the clear-after-write flag the caller's text is blanked afterwards
// (it keeps its size).
void WRLINE(std::string& text, int length);
void WRSCR(std::string& text, int length);

// The page breaks used inside WRLINE and WRSCR.
void CHGPAG(int n);
void CHGSCR(int n);

// Lines used on the current page; the page size.
int PGLINES();
int PGSIZE();

// Writes one line to UNIT for the page writer and the table printer. A print
// file's line goes to the unit's buffer and its status is checked there: a
// line that cannot be written (a full disk) is said at once as an error,
// once until a line is written again, and remembered for the run's exit
// code. The application's own output unit is written as it is.
void PgWriteLine(int unit, std::string_view text);
// The end of a report: the print files written since the last call get what
// their buffers hold, so that the report is on the disk when the user is
// told it is done; a failure is said as a failed line is (unless it was
// said already). Called where the program returns from a routine the user
// asked for.
void PgFlushPrintFiles();
// Closes the unit of a print file (its buffer goes to the file first) and
// answers the I/O status. A failure counts for the run's exit code; with
// SAY it is also said, "Error during close of print file NAME: cause",
// unless a failure of the print file was said already and no line was
// written since. Without SAY the caller says it.
int PgClosePrintFile(int unit, bool say);
// Whether a line of a print file could not be written since the start (or
// the last PgForgetWriteFailure).
bool PgPrintFileFailed();
void PgForgetWriteFailure();

// The fatal misuse report: three lines on unit 6, WINDUP, the walkback, exit
// code 1.
[[noreturn]] void PGMISUSE(std::string_view routine, std::string_view text, int value);

}  // namespace kestra
