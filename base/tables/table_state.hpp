// The one static state of the table printer TABLOX (PTSTATE) and the helpers
// its source files share. Only the table printer's own .cpp files include this
// header; every other module goes through base/tables/table_printer.hpp.
//
// Numbering: devices, tables, ITFLD entries, names, text-buffer lines, record
// lines, field sequence numbers and columns are numbered from 1 as the
// printer's callers and its dump see them. The containers below are indexed
// from 0, so entry n lives at [n - 1]; the accessors dev(), tab(), fld() do
// that shift in one place.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/tables/table_printer.hpp"

namespace kestra {

// ---- Capacities ------------------------------------------------------------

inline constexpr int PT_MAX_DEVICES = 5;
inline constexpr int PT_MAX_TABLES = 5;
inline constexpr int PT_MAX_FIELDS = 200;
inline constexpr int PT_FIELD_ATTRIBUTES = 23;
inline constexpr int PT_MAX_NAMES = 220;
inline constexpr int PT_NAME_WIDTH = 60;
inline constexpr int PT_MAX_TEXT_LINES = 600;
inline constexpr int PT_TEXT_WIDTH = 1310;  // one text-buffer line; also the longest text
inline constexpr int PT_TEXT_PIECE = 131;   // characters of a text stored on one line
inline constexpr int PT_MAX_RECORD_LINES = 8;
inline constexpr int PT_MAX_LINE_FIELDS = 36;
inline constexpr int PT_MAX_HEADER_LINES = 10;
inline constexpr int PT_MAX_NOMEN_LINES = 10;
inline constexpr int PT_MAX_PROGRAM_LINES = 6;
inline constexpr int PT_PROGRAM_LINE_WIDTH = 60;
inline constexpr int PT_MAX_DEVICE_WIDTH = 1310;
// The active table's buffers: output lines and column-heading lines.
inline constexpr int PT_MAX_OUTPUT_LINES = 15;
inline constexpr int PT_MAX_HEADING_LINES = PT_MAX_OUTPUT_LINES + 4;  // 19
inline constexpr int PT_OUTPUT_WIDTH = 1000;

// ITFLD attribute numbers.
inline constexpr int FA_NAME = 1;
inline constexpr int FA_TEXT = 2;
inline constexpr int FA_TYPE = 3;
inline constexpr int FA_WIDTH = 4;
inline constexpr int FA_FORMAT = 5;
inline constexpr int FA_DECIMALS = 6;
inline constexpr int FA_EXPDIGITS = 7;
inline constexpr int FA_COLUMN = 8;
inline constexpr int FA_SCALE = 17;
inline constexpr int FA_LINK = 19;
inline constexpr int FA_LINK_SEQ = 20;
inline constexpr int FA_LINK_LINE = 21;

// Field types (attribute 3) and real formats (attribute 5).
inline constexpr int FT_INTEGER = 1;
inline constexpr int FT_REAL = 2;
inline constexpr int FT_CHARACTER = 3;
inline constexpr int FT_DOUBLE = 4;
inline constexpr int FMT_F = 1;
inline constexpr int FMT_E = 2;

// Position link kinds (attribute 19).
inline constexpr int LINK_CENTRED = 2;
inline constexpr int LINK_LEFT_OF = 4;
inline constexpr int LINK_RIGHT_OF = 5;

// Device types.
inline constexpr int DEV_PRINT = 0;
inline constexpr int DEV_SCREEN = 1;
inline constexpr int DEV_CSV = 2;

// ---- State -----------------------------------------------------------------

// One ITFLD entry: attributes 1 to 23 at [0] to [22].
using ItfldEntry = std::array<int, PT_FIELD_ATTRIBUTES>;

// The field table of all tables together, default fields included.
struct ITFLD {
  std::array<ItfldEntry, PT_MAX_FIELDS> entry{};
  int used = 0;  // entries 1..used have been handed out at some time
};

struct PtDevice {
  std::string name;  // without trailing blanks, at most 10 characters
  int unit = 0;
  int type = 0;
  int width = 0;
  int height = 0;
  int open = 0;           // 1 once its print file has been opened
  std::string directory;  // at most 80 characters each
  std::string file;
  std::string extension;  // 4 characters
};

struct PtTable {
  std::string name;  // without trailing blanks; empty marks a free slot
  int mode = 0;
  int lineAlign = 0;
  int width = 0;
  int headerCount = 0;
  std::array<int, PT_MAX_HEADER_LINES> header{};  // first text-buffer lines
  int nomenCount = 0;
  std::array<int, PT_MAX_NOMEN_LINES> nomen{};
  bool switch1 = true;
  bool switch2 = true;
  int recordLines = 0;
  std::array<int, PT_MAX_RECORD_LINES> wrapMode{};
  std::array<int, PT_MAX_RECORD_LINES> fieldCount{};
  // ITFLD indices of the fields of each record line, in sequence order.
  std::array<std::array<int, PT_MAX_LINE_FIELDS>, PT_MAX_RECORD_LINES> fields{};
  // ITFLD indices of the default fields: integer, real, character, double
  // (position = type - 1); 0 while not taken.
  std::array<int, 4> defaults{};
};

// A place of the active table's layout: a field on an output line.
struct PtSlot {
  int field = 0;  // ITFLD index
  int start = 0;  // first column of the value
  int width = 0;  // width of the value
};

struct PtOutputLine {
  int slotCount = 0;
  std::array<PtSlot, PT_MAX_LINE_FIELDS> slot{};
  int end = 0;  // end column of the line
};

struct PtActive {
  int table = 0;  // 0: no table is active
  int device = 0;
  bool started = false;  // the continue flag: output has started on the page
  int outputLines = 0;
  std::array<PtOutputLine, PT_MAX_OUTPUT_LINES> line{};
  int headingLines = 0;
  std::array<std::string, PT_MAX_HEADING_LINES> heading;  // PT_OUTPUT_WIDTH each
  std::array<int, PT_MAX_HEADING_LINES> headingLength{};
  std::array<std::string, PT_MAX_OUTPUT_LINES> buffer;  // PT_OUTPUT_WIDTH each
};

struct PTSTATE {
  int dumpUnit = 0;

  // Devices.
  int deviceCount = 0;
  int currentDevice = 0;
  std::array<PtDevice, PT_MAX_DEVICES> device;

  // Program identification, blank-padded to its widths.
  std::string systemName, programName, description, version, compilerTag, remark, date;
  int programLines = 0;
  std::array<std::string, PT_MAX_PROGRAM_LINES> programHeading;  // 60 characters each

  // Tables and their definition.
  int tableCount = 0;  // used slots (never decreased by a deletion)
  int rotation = 0;    // the rotation pointer over the slots
  bool defining = false;
  int definedTable = 0;
  bool recordDefining = false;
  std::array<PtTable, PT_MAX_TABLES> table;

  ITFLD itfld;

  // Name buffer: an empty entry is free.
  int namesUsed = 0;
  std::array<std::string, PT_MAX_NAMES> names;

  // Text buffer: pieces of at most 131 characters with links to their
  // continuation lines. A line is free when it holds no piece; a piece of
  // blanks inside a longer text still occupies its line.
  int textUsed = 0;
  std::array<std::string, PT_MAX_TEXT_LINES> text;
  std::array<bool, PT_MAX_TEXT_LINES> textInUse{};
  std::array<int, PT_MAX_TEXT_LINES> textLink{};

  // Activation and output.
  int pageMode = 0;
  bool subPageRestart = false;
  PtActive active;
  bool stop = false;
  bool quit = false;
  bool pending = false;
};

// The state; PTINIT puts it into its start state.
PTSTATE& ptState();

inline PtDevice& dev(int n) { return ptState().device[static_cast<std::size_t>(n - 1)]; }
inline PtTable& tab(int n) { return ptState().table[static_cast<std::size_t>(n - 1)]; }
inline ItfldEntry& fld(int n) { return ptState().itfld.entry[static_cast<std::size_t>(n - 1)]; }
inline int& attr(int field, int attribute) { return fld(field)[static_cast<std::size_t>(attribute - 1)]; }

// ---- Shared helpers ----------------------------------------------------------

// The text cut or padded with blanks to width characters.
std::string padTo(std::string_view text, int width);

// Stores a text of 1 to 1310 characters in pieces; first gets the first
// text-buffer line, or stays 0 when nothing could be stored. Status 16 when
// the buffer fills (pieces stored so far remain).
int ptStoreText(std::string_view text, int& first);
// Reads a stored text back without trailing blanks; 96 for a line number
// beyond those used, 97 for a text longer than 1310 characters.
int ptReadText(int first, std::string& text);
// Frees a whole chain of text-buffer lines.
void ptFreeText(int first);

// Deactivates the active table (the table printer then has none).
void ptDeactivate();

// Deletes the table in the slot as PTDELTAB does.
void ptDeleteSlot(int table);

// Computes the positions of a complete record and the table width; 0 or 65.
int ptComputePositions(int table);

// Writes one line to the active table's device (a blank text as one blank).
void ptWriteLine(std::string_view text);

// Page control of the active entry: n lines wanted, mode 0, 1 or 2. Returns 0
// or 100 (an answer of the pager outside 0 to 2).
int ptPageControl(int n, int mode);
// Starts the active table on the page when it has not started yet.
int ptStartTable(int mode);

}  // namespace kestra
