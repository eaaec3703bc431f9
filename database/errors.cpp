// The message table of the paged database, the composing of a message with
// its values, and the fatal stop.
#include "database/errors.hpp"

#include <array>
#include <cstdlib>
#include <vector>

#include "database/paged_file/file_closing.hpp"
#include "base/messages/abort.hpp"
#include "base/messages/messages.hpp"
#include "base/messages/ui_hooks.hpp"
#include "base/unit_files.hpp"
#include "base/util_helpers.hpp"
#include "database/common_area.hpp"
#include "database/dump.hpp"
#include "database/paged_file/database_file.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// Turns an error number into a message, prints it and, for the fatal classes, ends the program.
// DSERRMSG looks the number up in a constant table, lays its texts into a shared buffer of
// fixed-width lines, has DSERFL put the caller's values over the dollar signs, and writes a
// heading chosen by class. A copy of the lines goes to DSERRO, which prints them and returns for
// the milder classes. For a fatal one it closes the database files without a save and aborts. A
// shared flag marks that this stop has begun, so an error raised while the files are closing
// doesn't start it again.
constexpr int kLines = 7;
// The width to which message lines are padded. Together with kTextColumn it leaves 79 - 19 + 1 =
// 61 characters for text on a line.
constexpr int kWidth = 79;
constexpr int kTextColumn = 19;  // message texts start here (18 blanks in front)

// One row of the message table. The texts are views of string literals, which live as long as the
// program, so entries own no characters; a text built at run time must not be put here.
struct MessageEntry {
  int ierr;
  // Decides three things in DSERRMSG: the heading, the line on which the texts start, and whether
  // the error is fatal (4 and above).
  int cls;
  // The number of caller's values to place, which has to agree with the runs of dollar signs in
  // the texts. A number too small leaves dollar signs in the printed message. The status used by
  // "@S" is not counted, as it is read directly.
  int nvals;
  // Texts of lines 1.. (class 1: line 1 after the heading; other classes:
  // lines 2..). "@T" stands for the caller's text, "@S" for the text of the
  // input/output status IVALS(1), "@I" for "Illegal value of " + TEXT.
  std::vector<std::string_view> texts;
};

// Built at the first call and never changed, so the pointers findEntry gives out stay valid. In a
// text, each unbroken run of dollar signs takes one value and its length is the width of the
// field. The runs are filled from top to bottom and left to right, so the order of the words fixes
// the order in which callers pass their values: for -36, the values 12 and 10 stand for IDTAB and
// the upper limit. A new entry needs at most kLines lines, the heading line included, not counting
// the continuation of a long "@T".
const std::vector<MessageEntry>& messageTable() {
  static const std::vector<MessageEntry> table = {
      {-9,
       1,
       2,
       {"Failed to ALLOCATE space", "Requested RECORD size = $$$$$$$$$$$$ would exceed",
        "max. DIRECTORY size MSDIR = $$$$$$$$$$$$ integer words"}},
      {-10,
       1,
       1,
       {"Failed to ALLOCATE space", "Insufficient contiguous FREE PAGES in DS COMMON block",
        "Size of requested area = $$$$$$$$$$$$ integer words"}},
      {-11, 1, 0, {"Failed to OPEN DATABASE file", "@T", "@S"}},
      {-12, 1, 0, {"Failed to ALLOCATE DISC SPACE for DATABASE file", "@T", "@S"}},
      {-13, 1, 0, {"Failed to READ from DATABASE file", "@T", "@S"}},
      {-14, 1, 0, {"Failed to WRITE to DATABASE file", "@T", "@S"}},
      {-15, 1, 0, {"Failed to CLOSE DATABASE file", "@T", "@S"}},
      {-16, 1, 0, {"Failed to OPEN DATABASE file", "@T", "File is not a DATABASE file created by DS"}},
      {-17,
       1,
       2,
       {"Failed to OPEN DATABASE file", "@T", "DATABASE file has to be converted",
        "DATABASE file version = $$$$$$  DS version = $$$$$$"}},
      {-18,
       1,
       12,
       {"Failed to OPEN DATABASE file", "@T", "Illegal parameter value in DATABASE file",
        "Parameter:  NBYIN  NBYRE  NBYDP  NALLO  NGBTS  LNPAG",
        "DATABASE:   $$$$$  $$$$$  $$$$$  $$$$$  $$$$$  $$$$$",
        "Required:   $$$$$  $$$$$  $$$$$  $$$$$  $$$$$  $$$$$"}},
      {-19,
       1,
       2,
       {"DATABASE file", "@T", "has previously NOT BEEN CLOSED properly",
        "DATABASE file may be incorrect or incomplete", "No. times opened = $$$$$$ and closed = $$$$$$"}},
      {-20,
       1,
       0,
       {"DATABASE file", "@T", "was left in the middle of a SAVE",
        "It is used as its last completed SAVE left it"}},
      {-60,
       1,
       3,
       {"$$$$$$ TABLE and FIELD description errors detected",
        "DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$ CLOSED"}},
      {-31, 2, 2, {"IDTAB = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-32, 2, 1, {"IDTAB = $$$$$$$$ has already been defined"}},
      {-33, 2, 1, {"IDTAB = $$$$$$$$ is undefined"}},
      {-34, 2, 2, {"Illegal value of INIST = $$$$$$$$", "IDTAB = $$$$$$$$"}},
      {-35, 2, 3, {"@I", "New value $$$$$$$$ =/ $$$$$$$$ Old value", "IDTAB = $$$$$$$$"}},
      {-44, 3, 0, {"\"CALL DSTAB\" before \"CALL DSFLD\""}},
      {-45, 3, 2, {"Illegal value of KDFLD = $$$$$$$$", "IDFLD = $$$$$$$$"}},
      {-46,
       3,
       2,
       {"Illegal value of LBLCK = $$$$$$$$ < 2", "IDFLD = $$$$$$$$ is \"KEY\" or \"dynamic\" kind"}},
      {-47,
       3,
       2,
       {"Illegal value of IKTAB = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"KEY\" or \"dynamic\" kind"}},
      {-48,
       3,
       2,
       {"Illegal value of LBLCK = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"KEY\" or \"dynamic\" kind"}},
      {-49,
       3,
       2,
       {"Illegal value of LAFLD = $$$$$$$$ < 1", "IDFLD = $$$$$$$$ is \"fixed length array\" kind"}},
      {-50,
       3,
       2,
       {"Illegal value of LAFLD = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"fixed length array\" kind"}},
      {-51,
       3,
       3,
       {"LSFLD = $$$$$$$$ is out of range 1 to $$$$$$$$",
        "IDFLD = $$$$$$$$ is \"character string KEY\" kind"}},
      {-52,
       3,
       2,
       {"Illegal value of LSFLD = $$$$$$$$ < 1", "IDFLD = $$$$$$$$ is \"fixed length character\" kind"}},
      {-53,
       3,
       2,
       {"Illegal value of LSFLD = $$$$$$$$ =/ JNONE",
        "IDFLD = $$$$$$$$ is not \"fixed length character\" kind"}},
      {-54, 3, 3, {"@I", "New value $$$$$$$$ =/ $$$$$$$$ Old value", "IDFLD = $$$$$$$$"}},
      {-55, 3, 2, {"IDFLD = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-56, 3, 1, {"IDFLD = $$$$$$$$ has already been defined"}},
      {-57, 3, 1, {"IDFLD = $$$$$$$$ is undefined"}},
      {-59, 3, 1, {"Variable length FIELD must be last in TABLE", "Detected at IDFLD = $$$$$$$$"}},
      {-21,
       4,
       2,
       {"Number of bytes per INTEGER do not correspond",
        "Initialization value = $$$$ and compiled value = $$$$"}},
      {-22,
       4,
       2,
       {"Number of bytes per REAL do not correspond",
        "Initialization value = $$$$ and compiled value = $$$$"}},
      {-23,
       4,
       2,
       {"Number of bytes per DOUBLE PRECISION do not correspond",
        "Initialization value = $$$$ and compiled value = $$$$"}},
      {-24, 4, 1, {"MCDIR = $$$$$$$$ has to be positive"}},
      {-25,
       4,
       3,
       {"MCDIR = $$$$$$$$ is too large", "Size of DS COMMON block control table = $$$$$$$$$$$$",
        "would exceeds size of DS COMMON block = $$$$$$$$$$$$"}},
      {-26, 4, 1, {"MXDIR = $$$$$$$$ has to be positive"}},
      {-27, 4, 1, {"Illegal value of xxSTAT = $$$$"}},
      {-28, 4, 1, {"DBUNI = $$$$$$$$ has to be positive"}},
      {-29, 4, 1, {"DBUNI = $$$$$$$$ is already in use"}},
      {-30, 4, 1, {"Illegal value of PARAM = $$$$"}},
      {-36, 4, 2, {"IDTAB = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-37, 4, 1, {"IDTAB = $$$$$$$$ is undefined"}},
      {-38, 4, 1, {"Illegal value of JSORT = $$$$$$$$"}},
      {-39,
       4,
       3,
       {"Illegal value of MSDIR = $$$$$$$$$$$$", "is greater than 2**(8*JNBYIN-JNGBTS-1)",
        "JNBYIN = $$$$    JNGBTS = $$$$"}},
      {-40, 4, 2, {"Record $$$$$$$$$$ Page $$$$$$$$ is not available"}},
      {-41, 4, 2, {"IDFLD = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-42, 4, 1, {"IDFLD = $$$$$$$$ is undefined"}},
      {-61,
       4,
       2,
       {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY ALREADY defined on DATABASE file"}},
      {-62,
       4,
       4,
       {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "IDDIR = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-63,
       4,
       2,
       {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY NOT defined on DATABASE file"}},
      {-64,
       4,
       3,
       {"Creating DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$",
        "Too many DIRECTORIES in COMMON maximum is $$$$$$$$"}},
      {-65, 4, 1, {"No DIRECTORY to be processed", "on DATABASE file DBUNI = $$$$$$$$"}},
      {-66, 4, 2, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY is already OPEN"}},
      {-67, 4, 2, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY is NOT OPEN"}},
      {-68, 4, 2, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY is open for READING only"}},
      {-69, 4, 0, {"Sorry - DIRECTORY copying not implemented"}},
      {-71, 4, 0, {"No current DIRECTORY", "Use \"CALL DSDIRO\" or \"CALL DSDIRC\" first"}},
      {-72, 4, 1, {"IAREC = $$$$$$$$$$$$$$$$ is out of range"}},
      {-74, 4, 2, {"Attempt to access deleted RECORD", "IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$"}},
      {-75, 4, 2, {"No RECORD with this address", "IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$"}},
      {-76,
       4,
       3,
       {"IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$ mismatch",
        "RECORD at given address has IDTAB = $$$$$$$$"}},
      {-81, 4, 1, {"Use \"CALL DSRECV\"", "IDTAB = $$$$$$$$ is \"variable length\" kind"}},
      {-82, 4, 1, {"Use \"CALL DSRECN\"", "IDTAB = $$$$$$$$ is \"fixed length\" kind"}},
      {-83, 4, 1, {"IDFLD = $$$$$$$$ is not \"variable length\" kind"}},
      {-84, 4, 2, {"IDFLD = $$$$$$$$ does not belong to IDTAB = $$$$$$"}},
      {-85, 4, 3, {"Illegal value of ASZFLD($$) = $$$$$$$$", "IDFLD = $$$$$$$$"}},
      {-86, 4, 2, {"$$$$ is incorrect value of NVFLD - should be $$$$"}},
      {-87, 4, 3, {"IDFLD = $$$$$$$$ is repeated", "in location $$ and $$ of AIDFLD array"}},
      {-89, 4, 1, {"Illegal value of JDIRCT = $$$$$$$$"}},
      {-90, 4, 1, {"Illegal value of JKSIGN = $$$$$$$$"}},
      {-91, 4, 3, {"IXKEY = $$$$$$$$ is out of range 1 to $$$$$$$$", "IDTAB = $$$$$$$$"}},
      {-92, 4, 1, {"IDFLD = $$$$$$$$ is not a KEY"}},
      {-93, 4, 1, {"IDFLD = $$$$$$$$ is not an integer KEY"}},
      {-94, 4, 1, {"IDFLD = $$$$$$$$ is not a character KEY"}},
      {-95, 4, 1, {"IDFLD = $$$$$$$$ is not an integer array KEY"}},
      {-96,
       4,
       4,
       {"Length of used character KEY variable = $$$$$$$$",
        "is less than declared character KEY length = $$$$$$$$", "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-97,
       4,
       4,
       {"Length of used integer KEY array = $$$$$$$$ is",
        "less than declared integer KEY array length = $$$$$$$$", "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-98, 4, 1, {"KEY IDFLD = $$$$$$$$ is not sorted"}},
      {-101, 4, 0, {"\"CALL DSXXXX\" is illegal"}},
      {-102, 4, 2, {"Entry point $$$$", "Illegal value of JXXX = $$$$$$$$"}},
      {-103,
       4,
       2,
       {"Argument of entry point = $$$$ is of wrong kind", "IDFLD = $$$$$$$$ cannot be accessed"}},
      {-104,
       4,
       5,
       {"Illegal array length", "Input length = $$$$$$$$ is out of range $ to $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-106,
       4,
       5,
       {"Illegal character string length", "Input length = $$$$$$$$ is out of range $ to $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-105, 4, 2, {"Entry point = $$$$$$$$ is out of range 1 to $$$$"}},
      {-110, 4, 2, {"FIELD kind = $$$$$$$$ is not implemented", "IDFLD = $$$$$$$$ cannot be accessed"}},
      {-111,
       4,
       2,
       {"MXDIR = $$$$$$$$$$$$ is too large", "The largest number of DIRECTORIES is $$$$$$$$$$$$"}},
      {-112,
       4,
       2,
       {"SIZIA = $$$$$$$$$$$$ is too small", "The control table and first frames need $$$$$$$$$$$$ words"}},
      {-113,
       7,
       2,
       {"No FREE PAGES left in DS COMMON block for a page in use",
        "SIZIA = $$$$$$$$$$$$ words is too small for this work", "Page needed for IAREC = $$$$$$$$$$$$",
        "Its last completed SAVE is kept unchanged"}},
      {-2, 5, 0, {"Incorrect computed goto branching or", "other error which should not occur"}},
      {-8,
       6,
       2,
       {"Stored data that cannot be right: $$$$$$$$$$$$  $$$$$$$$$$$$", "The DATABASE file is damaged",
        "Its last completed SAVE is kept unchanged"}},
      {-3,
       6,
       2,
       {"Addressing error  $$$$$$$$$$$$  $$$$$$$$$$$$", "The DATABASE file is damaged",
        "Its last completed SAVE is kept unchanged"}},
      {-4,
       5,
       4,
       {"Illegal value of parameter JNALLO = $$$$", "JNALLO*JNBYIN is not divisible by JNBYRE and JNBYDP",
        "JNBYIN = $$$$    JNBYRE = $$$$    JNBYDP = $$$$"}},
      {-6, 5, 2, {"JLNPAG has to be dividable by JLNFRC", "JLNPAG = $$$$$$$$ and JLNFRC = $$$$$$$$"}},
  };
  return table;
}

// Searches the table from the top and gives the first entry with this number, or null for an
// unknown one, which both callers have to handle.
const MessageEntry* findEntry(int ierr) {
  for (const MessageEntry& e : messageTable())
    if (e.ierr == ierr) return &e;
  return nullptr;
}

// The message being composed and the state of the fatal stop.
struct ErrorState {
  // kLines lines, and one more for each further line a long caller's text
  // (a file's path) takes: a message names the whole file.
  std::vector<std::string> buffer = std::vector<std::string>(kLines);
  // Set by DSERRO when a fatal stop begins and never cleared, since the program doesn't go on from
  // there. DSERRMSG reads it to leave out a second dump.
  bool fatalStarted = false;
};
// Shared by the calls, so each new message overwrites the previous one in the buffer.
ErrorState g_errors;

// Writes text over the blanks of a line from a column counted from 1; column 19 is index 18. The
// line never grows: what goes past its end is cut off, so the line must have its full width
// beforehand.
void putText(std::string& line, std::string_view text, int column) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t pos = static_cast<std::size_t>(column - 1) + k;
    if (pos >= line.size()) break;
    line[pos] = text[k];
  }
}

}  // namespace

// Lets a caller ask for the class without raising the error. An unknown number counts as class 5,
// the same internal error that DSERRMSG makes of it.
int dsErrorClass(int IERR) {
  const MessageEntry* e = findEntry(IERR);
  return e == nullptr ? 5 : e->cls;
}

// Fills the runs of dollar signs in the shared buffer with values. The counter k goes on from line
// to line, so the values are spread over the whole message. It stops at N or at the end of IVALS,
// whichever comes first, and runs without a value keep their dollar signs. DSERRMSG must therefore
// have laid all its texts before the call.
void DSERFL(int N, std::span<const int> IVALS) {
  int k = 0;
  for (std::string& line : g_errors.buffer) {
    std::size_t pos = 0;
    while (k < N && k < static_cast<int>(IVALS.size())) {
      const std::size_t start = line.find('$', pos);
      if (start == std::string::npos) break;
      std::size_t end = start;
      while (end < line.size() && line[end] == '$') ++end;
      // The columns passed count from 1 and include both ends. For "IDTAB = $$$$$$$$" laid at
      // column 19, the run covers indexes 26 to 33, so start is 26, end is 34, and columns 27 to
      // 34 are filled.
      UTFLDINT(line, static_cast<int>(start) + 1, static_cast<int>(end), IVALS[static_cast<std::size_t>(k)]);
      ++k;
      // The next search starts behind the field just filled, so one line can hold several values.
      pos = end;
    }
  }
}

// Puts the text of an input/output status into LINE from column 19 on. The text buffer has exactly
// the 61 characters that fit there.
void DSERIO(int ISTAT, std::string& LINE) {
  std::string text(kWidth - kTextColumn + 1, ' ');
  UTIOSTXT(ISTAT, text);
  // A shorter line is widened first, because putText drops whatever lies past the end.
  if (LINE.size() < kWidth) LINE.resize(kWidth, ' ');
  putText(LINE, text, kTextColumn);
}

void DSERWB() { UTWALKBK(); }

// Composes the message for IERR and passes it on. NAME goes into the heading except for class 1,
// TEXT replaces "@T" or completes "@I", and IVALS holds the numbers, or the status for "@S". For
// classes 1 to 3 it returns and the caller has to deal with the error; from class 4 on the program
// ends in DSERRO.
void DSERRMSG(int IERR, std::string_view NAME, std::span<const int> IVALS, std::string_view TEXT) {
  const MessageEntry* entry = findEntry(IERR);
  constexpr std::size_t kTextRoom = kWidth - kTextColumn + 1;
  // Lines needed for TEXT, rounded up: 130 characters at 61 to a line give (130 + 60) / 61 = 3. An
  // empty text still takes one line, which stays blank.
  const std::size_t textLines = TEXT.empty() ? 1 : (TEXT.size() + kTextRoom - 1) / kTextRoom;
  std::size_t extraLines = 0;
  if (entry != nullptr) {
    for (std::string_view t : entry->texts) {
      // One line for "@T" is already within kLines, so only the lines beyond it are added.
      if (t == "@T") extraLines += textLines - 1;
    }
  }
  // Starts again from blank lines, which also removes the previous message. With a text of 130
  // characters there are 7 + 2 = 9 lines.
  g_errors.buffer.assign(kLines + extraLines, std::string(kWidth, ' '));
  // Holds IERR for as long as the span values may refer to it; it is used only when the number is
  // unknown.
  std::array<int, 1> selfValue = {IERR};
  std::span<const int> values = IVALS;
  int cls = 5;
  int nvals = 0;
  int nlines = 0;
  if (entry == nullptr) {
    putText(g_errors.buffer[1], "Illegal error number = $$$$", kTextColumn);
    values = selfValue;
    nvals = 1;
    nlines = 2;
  } else {
    cls = entry->cls;
    nvals = entry->nvals;
    int line = cls == 1 ? 0 : 1;
    const int room = static_cast<int>(g_errors.buffer.size());
    for (std::string_view t : entry->texts) {
      // Texts that find no line left are dropped rather than written past the buffer.
      if (line >= room) break;
      if (t == "@T") {
        // The whole text, continued on the lines below at the same column.
        for (std::size_t from = 0; from == 0 || from < TEXT.size(); from += kTextRoom) {
          if (from > 0 && ++line >= room) break;
          putText(g_errors.buffer[static_cast<std::size_t>(line)], TEXT.substr(from, kTextRoom), kTextColumn);
        }
      } else if (t == "@S") {
        // The status is the first of IVALS even though these entries have nvals = 0; a call
        // without values counts as status 0.
        const int status = IVALS.empty() ? 0 : IVALS[0];
        // For a read, a status of -1 means that the file ended too early, which is told in plain
        // words instead of the general status text. With other error numbers -1 gets no such
        // treatment.
        if (IERR == -13 && status == -1) {
          putText(g_errors.buffer[static_cast<std::size_t>(line)], "DATABASE file is empty or incomplete",
                  kTextColumn);
        } else if (status == kDsDamagedFile) {
          putText(g_errors.buffer[static_cast<std::size_t>(line)], "DATABASE file is damaged", kTextColumn);
        } else if (status == platform::IOS_FILE_LOCKED) {
          // The locks of database files are taken by its openings only.
          putText(g_errors.buffer[static_cast<std::size_t>(line)],
                  "DATABASE file is in use by another process", kTextColumn);
        } else {
          DSERIO(IVALS.empty() ? 0 : IVALS[0], g_errors.buffer[static_cast<std::size_t>(line)]);
        }
      } else if (t == "@I") {
        // TEXT is here the name of the parameter that was wrong, as in "Illegal value of LBLCK".
        // It is cut at the line's end, not continued as "@T" is.
        std::string text = "Illegal value of ";
        text += TEXT;
        putText(g_errors.buffer[static_cast<std::size_t>(line)], text, kTextColumn);
      } else {
        putText(g_errors.buffer[static_cast<std::size_t>(line)], t, kTextColumn);
      }
      ++line;
    }
    // The number of lines to print, the heading line included, because line has already moved past
    // the last text.
    nlines = line;
  }
  // Comes after all texts are laid, since the values are counted through the whole message, and
  // before the heading, so that nothing in NAME can be taken for a field.
  DSERFL(nvals, values);
  switch (cls) {
    case 1:
      putText(g_errors.buffer[0], "%DS--------INFO:", 1);
      break;
    case 2:
      putText(g_errors.buffer[0],
              std::string("%DS--------ERROR: TABLE description ERROR detected in ") + std::string(NAME), 1);
      break;
    case 3:
      putText(g_errors.buffer[0],
              std::string("%DS--------ERROR: FIELD description ERROR detected in ") + std::string(NAME), 1);
      break;
    case 4:
      putText(g_errors.buffer[0],
              std::string("%DS--------FATAL: PROGRAMMING ERROR detected in ") + std::string(NAME), 1);
      break;
    case 6:
      putText(g_errors.buffer[0],
              std::string("%DS--------FATAL: DAMAGED DATABASE FILE detected in ") + std::string(NAME), 1);
      break;
    case 7:
      putText(g_errors.buffer[0],
              std::string("%DS--------FATAL: PAGE AREA TOO SMALL detected in ") + std::string(NAME), 1);
      break;
    // Class 5 and any class without a heading of its own, which includes unknown numbers.
    default:
      putText(g_errors.buffer[0],
              std::string("%DS--------FATAL: INTERNAL DS ERROR detected in ") + std::string(NAME), 1);
      break;
  }
  // Every class from 4 up ends the program, so a new class that should let the caller go on needs
  // a number below 4 or a change here.
  const bool fatal = cls >= 4;
  // A copy, because another call of DSERRMSG before this one ends would refill the shared buffer
  // under the lines being printed. It is taken before the dump for that reason.
  const std::vector<std::string> lines = g_errors.buffer;
  // The dump is for the developer of a program that erred; a damaged file
  // is the user's to restore, and its dump would only be litter in the
  // user's folder.
  if (fatal && cls != 6 && !g_errors.fatalStarted) DSDUMPOP(IC(kIDUNI), 0);
  DSERRO(fatal, nlines, lines);
}

// Prints the lines and, if FATAL, ends the program. The order matters: the flag is set first, then
// the message is printed so that it is out even if closing fails, then the files are closed, and
// the abort comes last.
void DSERRO(bool FATAL, int NLINES, std::span<const std::string> LINES) {
  // Brings the count into the range 0 to the number of lines given: -2 becomes 0, and 9 with only
  // 7 lines becomes 7.
  const int n =
      NLINES < 0 ? 0 : (NLINES > static_cast<int>(LINES.size()) ? static_cast<int>(LINES.size()) : NLINES);
  if (FATAL) {
    // A second fatal error during the stop, for instance from closing the files. Its lines are
    // printed and the program aborts straight away; closing again could fail in the same way
    // without end.
    if (g_errors.fatalStarted) {
      MSGPUT("%DS--------FATAL: Recursive CALL DSERRO");
      MSGUSE(5);
      for (int k = 0; k < n; ++k) {
        MSGPUT(dsTrim(LINES[static_cast<std::size_t>(k)]));
        MSGUSE(0);
      }
      DSERWB();
      int code = 1;
      UTABORT(code);
    }
    // Must be set before the files are closed, as that is the step whose own fatal errors have to
    // end in the branch above.
    g_errors.fatalStarted = true;
  }
  for (int k = 0; k < n; ++k) {
    MSGPUT(dsTrim(LINES[static_cast<std::size_t>(k)]));
    MSGUSE(0);
  }
  // Errors of classes 1 to 3 stop here; the files stay open and the caller goes on.
  if (!FATAL) return;
  // Nothing is written after a fault: whatever stopped the program (damaged
  // data, a caller's mistake, too small a page area), the work since the
  // last completed save may be half done, so the directories are closed
  // without a save and every file goes back to its last completed save
  // through its journal. The close counters stay as they are.
  int ierr = 0;
  // The result in ierr is not looked at, because the program ends whether or not the closing
  // succeeds.
  dsCloseFiles(0, 0, false, ierr, false);
  DSERWB();
  // Shown only after the files are closed, so they are not held open while the box waits for the
  // user.
  WiMsgBox(MSGBOX_ERROR, "FATAL SYSTEM ERROR FROM DSERRO");
  int code = 1;
  UTABORT(code);
}

}  // namespace kestra
