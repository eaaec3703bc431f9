// TABLOS, the page writer: pages, headings and line output on a file unit or
// the application's text window.
#include "base/tables/page_writer.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/text/dates.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/util_helpers.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

constexpr std::string_view kUnitText = "IMPERMISSIBLE UNIT NUMBER";
constexpr std::string_view kPageSizeText = "PAGE SIZE LESS THAN HEADING SIZE";
constexpr int kStandardOutput = 6;

PGSTATE loadState() {
  PGSTATE s;
  for (auto& line : s.mainHeading) line.assign(PG_HEADING_WIDTH, ' ');
  for (auto& line : s.subHeading) line.assign(PG_HEADING_WIDTH, ' ');
  for (auto& line : s.tableHeading) line.assign(PG_TABLE_HEADING_WIDTH, ' ');
  return s;
}

PGSTATE& pageState() {
  static PGSTATE s = loadState();
  return s;
}

int trimmedLength(std::string_view text) { return static_cast<int>(trimBlanks(text).size()); }

// The effective heading width: 131 in the wide class, else the line width.
int headingWidth() {
  const PGSTATE& s = pageState();
  return s.widthClass == PG_CLASS_WIDE ? 131 : s.charsPerLine;
}

// Puts text into line from column `column` (1-based); characters that would
// fall outside the line are dropped.
void place(std::string& line, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long at = static_cast<long long>(column) - 1 + static_cast<long long>(i);
    if (at >= 0 && at < static_cast<long long>(line.size())) line[static_cast<std::size_t>(at)] = text[i];
  }
}

// The first `count` characters of text, within its size.
std::string_view head(std::string_view text, int count) {
  return text.substr(0, static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(text.size()))));
}

// Page breaks are needed when n is 0 or the n lines (times the line feeds)
// reach the page size; computed wide so that no count overflows.
bool breakNeeded(int n) {
  const PGSTATE& s = pageState();
  return n == 0 || static_cast<long long>(s.lineFeeds) * n + s.linesUsed >= s.pageSize;
}

void record(std::string_view text) { PgWriteLine(pageState().unit, text); }

struct PrintFileFault {
  bool failing = false;      // the last line written to a print file failed
  bool failed = false;       // some line did since the start
  bool reporting = false;    // the message is being written
  std::vector<int> written;  // print-file units written since the last flush
};
PrintFileFault& printFileFault() {
  static PrintFileFault fault;
  return fault;
}

// The cause of a write's failure as the messages give it.
std::string cause(int status) {
  return status == platform::IOS_NO_SPACE ? ": no space left on device" : ": write error";
}

// Says a print file's failure (FIRST the line that names it, then NEXT),
// once until a line is written to a print file again; every failure counts
// for the run's exit code.
void printFileFailed(const std::string& first, std::string_view next) {
  PrintFileFault& fault = printFileFault();
  fault.failed = true;
  if (fault.failing || fault.reporting) return;
  fault.failing = true;
  fault.reporting = true;
  MSGPUT(first);
  if (!next.empty()) MSGPUT(next);
  MSGUSE(2);
  fault.reporting = false;
}

// A text line: one blank, then the text.
void textLine(std::string_view text) {
  std::string r;
  r.reserve(text.size() + 1);
  r += ' ';
  r += text;
  record(r);
}

}  // namespace

void PgWriteLine(int unit, std::string_view text) {
  int inputUnit = 0;
  int outputUnit = 0;
  UTIOUNITS(2, inputUnit, outputUnit);
  if (unit == outputUnit || unit == kStandardOutput) {
    platform::unitWriteLine(unit, text);
    return;
  }
  PrintFileFault& fault = printFileFault();
  if (std::find(fault.written.begin(), fault.written.end(), unit) == fault.written.end())
    fault.written.push_back(unit);
  const int status = platform::unitWriteLine(unit, text);
  if (status == platform::IOS_OK) {
    fault.failing = false;
    return;
  }
  printFileFailed("Failed to write the print file " + platform::unitFileName(unit) + cause(status),
                  "The printed output from here on is lost.");
}

void PgFlushPrintFiles() {
  // Taken first: the message of a failure may itself be printed.
  const std::vector<int> units = std::exchange(printFileFault().written, {});
  for (const int unit : units) {
    const int status = platform::unitFlush(unit);
    if (status != platform::IOS_OK && status != platform::IOS_NOT_CONNECTED)
      printFileFailed("Failed to write the print file " + platform::unitFileName(unit) + cause(status),
                      "The end of the printed output is lost.");
  }
}

int PgClosePrintFile(int unit, bool say) {
  std::erase(printFileFault().written, unit);
  const std::string name = platform::unitFileName(unit);
  const int status = platform::unitClose(unit);
  if (status == platform::IOS_OK) return status;
  if (say) {
    // A close fails for want of room or for a write the buffer needed, or
    // for a reason of its own.
    const bool writing = status == platform::IOS_NO_SPACE || status == platform::IOS_WRITE_ERROR;
    printFileFailed("Error during close of print file " + name + (writing ? cause(status) : std::string()),
                    "");
  } else {
    printFileFault().failed = true;
  }
  return status;
}

bool PgPrintFileFailed() { return printFileFault().failed; }
void PgForgetWriteFailure() { printFileFault() = PrintFileFault{}; }

namespace {

void requireUnit(std::string_view routine) {
  if (pageState().unit == 0) PGMISUSE(routine, kUnitText, 0);
}

// The line that starts a page: only the form-feed character.
void formFeedLine() {
  PGSTATE& s = pageState();
  record(std::string_view(&s.formFeed, 1));
  s.linesUsed = 0;
}

// Next page number with the date and time into main heading line 1.
void stampMainHeading() {
  PGSTATE& s = pageState();
  const int w = headingWidth();
  ++s.pageNumber;
  std::string date(11, ' ');
  std::string time(8, ' ');
  UTDATE(date);
  UTTIME(time);
  std::string& line = s.mainHeading[0];
  if (w == 79) {
    place(line, 1, date);
    place(line, 13, head(time, 5));
  } else {
    place(line, 7, date);
    place(line, 25, time);
  }
  if (w - 6 >= 1) UTFLDINT(line, w - 6, w - 1, s.pageNumber);
}

// Next sub-page number into the last sub heading line.
void stampSubHeading() {
  PGSTATE& s = pageState();
  const int w = headingWidth();
  ++s.subPageNumber;
  if (w - 6 >= 1)
    UTFLDINT(s.subHeading[static_cast<std::size_t>(s.subLines - 1)], w - 6, w - 1, s.subPageNumber);
}

// Writes a main or sub heading line as NEWPAG does: trimmed, at most
// min(w, 131) characters, at least one.
void writeHeadingLine(const std::string& line) {
  const int limit = std::min(headingWidth(), 131);
  textLine(head(line, std::max(1, std::min(trimmedLength(line), limit))));
  ++pageState().linesUsed;
}

void writeTableHeadingLine(const std::string& line) {
  const PGSTATE& s = pageState();
  const int limit = s.widthClass == PG_CLASS_WIDE ? s.charsPerLine : std::min(s.charsPerLine, 131);
  textLine(head(line, std::max(1, std::min(trimmedLength(line), limit))));
  ++pageState().linesUsed;
}

// Writes a heading line as CHGPAG does: min(characters per line, 131)
// characters, trailing blanks included.
void writeFullHeadingLine(const std::string& line) {
  textLine(head(line, std::min(pageState().charsPerLine, 131)));
  ++pageState().linesUsed;
}

// Shows a line in the text window: the first `limit` characters, trimmed, at
// least one.
void showLine(std::string_view text, int limit) {
  const std::string_view cut = trimBlanks(head(text, limit));
  AppTextWinLine(cut.empty() ? std::string_view(" ") : cut);
  ++pageState().linesUsed;
}

void showTableHeading(int limit) {
  PGSTATE& s = pageState();
  for (int i = 0; i < s.tableLines; ++i) showLine(s.tableHeading[static_cast<std::size_t>(i)], limit);
}

// Updates the heading-line count when a block changes from oldLines to n
// lines; the page must still hold more than the headings.
void countHeadingLines(std::string_view routine, int oldLines, int n) {
  PGSTATE& s = pageState();
  s.headingLines = s.headingLines - oldLines + n;
  if (s.headingLines >= s.pageSize) PGMISUSE(routine, kPageSizeText, s.headingLines);
}

}  // namespace

const PGSTATE& PgState() { return pageState(); }
void PgSetWidthClass(int widthClass) { pageState().widthClass = widthClass; }
void PgSetLinesUsed(int linesUsed) { pageState().linesUsed = linesUsed; }

void PGMISUSE(std::string_view routine, std::string_view text, int value) {
  platform::unitWriteLine(kStandardOutput, "***** ILLEGAL USE OF \"TABLOS\" MODULE *****");
  platform::unitWriteLine(kStandardOutput, "      SUBROUTINE: " + std::string(routine));
  platform::unitWriteLine(kStandardOutput, "     " + std::string(text) + " " + std::to_string(value));
  WINDUP();
  UTWALKBK();
  UTABORT(1);
}

void PGOPTINI() {
  PGSTATE& s = pageState();
  s = loadState();
  s.unit = 6;

  int pageSize = 0;
  int status = 0;
  UTARGINT("PRINT-PAGESIZE", pageSize, status);
  if (status == 0) s.pageSize = pageSize >= 1 ? pageSize : PG_NO_PAGING;

  std::string formFeed(80, ' ');
  UTARGTXT("PRINT-FORMFEED", formFeed, status);
  if (status == 0 || status == -4) {
    STRADJUST(formFeed, "Upper");
    const std::string_view word = trimBlanks(formFeed);
    if (word == "FORTRAN") {
      s.formFeed = '1';
    } else {
      s.formFeed = '\f';  // "ASCII" and every word not known
    }
  }
}

void INIUNI(int unit) {
  requireUnit("INIUNI");
  if (unit < 1 || unit > 99) PGMISUSE("INIUNI", kUnitText, unit);
  pageState().unit = unit;
}

void INIPAG(int pageSize, int charsPerLine, int lineFeeds, bool clearAfterWrite) {
  requireUnit("INIPAG");
  PGSTATE& s = pageState();
  if (s.widthClass < 1 || s.widthClass > 3) s.widthClass = PG_CLASS_NARROW;
  if (pageSize <= s.headingLines) PGMISUSE("INIPAG", kPageSizeText, s.headingLines);
  s.pageSize = pageSize;
  if (charsPerLine > 132 && s.widthClass != PG_CLASS_WIDE) {
    PGMISUSE("INIPAG", "TOO MANY CHARACTERS PER LINE", charsPerLine);
  }
  s.charsPerLine = charsPerLine;
  if (lineFeeds < 1 || lineFeeds > s.pageSize - s.headingLines - 1) {
    PGMISUSE("INIPAG", "IMPERMISSIBLE NO. OF LINFEEDS", lineFeeds);
  }
  s.lineFeeds = lineFeeds;
  s.clearAfterWrite = clearAfterWrite;
}

void MAIHDG(std::span<const std::string> lines, bool restartPageNumber) {
  requireUnit("MAIHDG");
  PGSTATE& s = pageState();
  for (auto& line : s.mainHeading) line.assign(PG_HEADING_WIDTH, ' ');
  const int n = static_cast<int>(lines.size());
  if (n >= 6) PGMISUSE("MAIHDG", "TOO MANY LINES IN MAIN HEADING", n);
  countHeadingLines("MAIHDG", s.mainLines, n);
  s.mainLines = n;

  const int w = headingWidth();
  for (int i = 0; i < n; ++i) {
    const std::string_view text = trimBlanks(lines[static_cast<std::size_t>(i)]);
    const int length = static_cast<int>(text.size());
    std::string& line = s.mainHeading[static_cast<std::size_t>(i)];
    if (w == 79) {
      if (length >= 49) PGMISUSE("MAIHDG", "MAIN HEADING LINE TOO LONG", length);
      place(line, 19, text);
    } else {
      if (length > w - 50) PGMISUSE("MAIHDG", "MAIN HEADING LINE TOO LONG", length);
      place(line, 36, text);
    }
  }
  if (n > 0) {
    place(s.mainHeading[0], w - 11, "PAGE: ");
    if (w != 79) {
      place(s.mainHeading[0], 1, "DATE: ");
      place(s.mainHeading[0], 19, "TIME: ");
    }
  }
  if (restartPageNumber) s.pageNumber = 0;
}

void SUBHDG(std::span<const std::string> lines, bool restartSubPageNumber) {
  requireUnit("SUBHDG");
  PGSTATE& s = pageState();
  for (auto& line : s.subHeading) line.assign(PG_HEADING_WIDTH, ' ');
  const int n = static_cast<int>(lines.size());
  if (n >= 6) PGMISUSE("SUBHDG", "TOO MANY LINES IN SUB HEADING", n);
  countHeadingLines("SUBHDG", s.subLines, n);
  s.subLines = n;

  const int w = headingWidth();
  for (int i = 0; i < n; ++i) {
    const std::string_view text = trimBlanks(lines[static_cast<std::size_t>(i)]);
    const int length = static_cast<int>(text.size());
    std::string& line = s.subHeading[static_cast<std::size_t>(i)];
    if (w == 79) {
      if (length >= 45) PGMISUSE("SUBHDG", "SUB HEADING LINE IS TOO LONG", length);
      place(line, 19, text);
    } else {
      if (length > w - 54) PGMISUSE("SUBHDG", "SUB HEADING LINE IS TOO LONG", length);
      place(line, 36, text);
    }
  }
  if (n > 0) place(s.subHeading[static_cast<std::size_t>(n - 1)], w - 15, "SUB PAGE: ");
  if (restartSubPageNumber) s.subPageNumber = 0;
}

void TABHDG(std::span<const std::string> lines) {
  requireUnit("TABHDG");
  PGSTATE& s = pageState();
  for (auto& line : s.tableHeading) line.assign(PG_TABLE_HEADING_WIDTH, ' ');
  const int n = static_cast<int>(lines.size());
  if (n >= 16) PGMISUSE("TABHDG", "TOO MANY LINES IN TABLE HEADING", n);
  countHeadingLines("TABHDG", s.tableLines, n);
  s.tableLines = n;
  for (int i = 0; i < n; ++i) {
    const std::string_view text = trimBlanks(lines[static_cast<std::size_t>(i)]);
    const int length = static_cast<int>(text.size());
    if (length > s.charsPerLine) PGMISUSE("TABHDG", "TABLE HEADING LINE TOO LONG", length);
    place(s.tableHeading[static_cast<std::size_t>(i)], 1, text);
  }
}

void NEWPAG(int n, int mode) {
  requireUnit("NEWPAG");
  PGSTATE& s = pageState();
  if (breakNeeded(n)) {
    formFeedLine();
    if (s.mainLines > 0) {
      stampMainHeading();
      for (int i = 0; i < s.mainLines; ++i) writeHeadingLine(s.mainHeading[static_cast<std::size_t>(i)]);
      record("  ");
      ++s.linesUsed;
    }
    if (s.subLines > 0) {
      stampSubHeading();
      for (int i = 0; i < s.subLines; ++i) writeHeadingLine(s.subHeading[static_cast<std::size_t>(i)]);
      record("  ");
      ++s.linesUsed;
    }
    if (s.tableLines > 0 && mode > 0) {
      for (int i = 0; i < s.tableLines; ++i)
        writeTableHeadingLine(s.tableHeading[static_cast<std::size_t>(i)]);
    }
  } else if (mode == 2 && s.tableLines > 0) {
    for (int i = 0; i < s.tableLines; ++i) writeTableHeadingLine(s.tableHeading[static_cast<std::size_t>(i)]);
  }
}

void CHGPAG(int n) {
  requireUnit("CHGPAG");
  PGSTATE& s = pageState();
  if (!breakNeeded(n)) return;
  formFeedLine();
  if (s.mainLines > 0) {
    stampMainHeading();
    for (int i = 0; i < s.mainLines; ++i) writeFullHeadingLine(s.mainHeading[static_cast<std::size_t>(i)]);
  }
  if (s.subLines > 0) {
    stampSubHeading();
    for (int i = 0; i < s.subLines; ++i) writeFullHeadingLine(s.subHeading[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < s.tableLines; ++i) writeFullHeadingLine(s.tableHeading[static_cast<std::size_t>(i)]);
}

void WRLINE(std::string& text, int length) {
  requireUnit("WRLINE");
  PGSTATE& s = pageState();
  if (length > s.charsPerLine) {
    CHGPAG(5);
    record("");
    record("");
    record("");
    record("  ***WARNING*** FROM PRINT MODULE. ");
    record(" NEXT LINE HAS " + fortranI(length, 4) + " CHARACTERS - TRUNCATED TO" +
           fortranI(s.charsPerLine, 4));
    s.linesUsed += 5;
  }
  if (s.linesUsed >= s.pageSize) CHGPAG(0);
  ++s.linesUsed;
  int count = std::min(length, s.charsPerLine);
  if (s.widthClass != PG_CLASS_WIDE) count = std::min(count, 131);
  textLine(head(text, count));
  if (s.clearAfterWrite) text.assign(text.size(), ' ');
  for (int i = 1; i < s.lineFeeds; ++i) {
    record(" ");
    ++s.linesUsed;
  }
}

void NEWSCR(int n, int mode) {
  requireUnit("NEWSCR");
  PGSTATE& s = pageState();
  if (!breakNeeded(n)) {
    if (mode == 2) showTableHeading(s.charsPerLine);
  } else {
    s.linesUsed = 0;
    if (mode > 0) showTableHeading(s.charsPerLine);
  }
}

void CHGSCR(int n) {
  requireUnit("CHGSCR");
  if (!breakNeeded(n)) return;
  pageState().linesUsed = 0;
  showTableHeading(132);
}

void WRSCR(std::string& text, int length) {
  requireUnit("WRSCR");
  PGSTATE& s = pageState();
  if (length > s.charsPerLine) {
    CHGSCR(5);
    s.linesUsed += 5;
    AppTextWinLine("** Print WARNING: Next line truncated");
  }
  if (s.linesUsed >= s.pageSize) CHGSCR(0);
  showLine(text, std::min(length, s.charsPerLine));
  if (s.clearAfterWrite) text.assign(text.size(), ' ');
  for (int i = 1; i < s.lineFeeds; ++i) {
    AppTextWinLine(" ");
    ++s.linesUsed;
  }
}

int PGLINES() { return pageState().linesUsed; }
int PGSIZE() { return pageState().pageSize; }

}  // namespace kestra
