// Record output of the table printer: values put into the cells of the active
// table's current record, records and free lines written through the page
// writer, paging (with the user-interface environment's pager on a screen),
// and the nomenclature block that explains a table's fields.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"
#include "base/messages/ui_hooks.hpp"

namespace kestra {
namespace {

bool isActive(int table) {
  const PtActive& a = ptState().active;
  return a.table != 0 && table == a.table;
}

const PtDevice& activeDevice() { return dev(ptState().active.device); }

// Asks the pager; 0 or 100.
int askPager() {
  PTSTATE& s = ptState();
  switch (AppPrintPager()) {
    case PAGER_CONTINUE:
      s.quit = false;
      s.stop = false;
      return 0;
    case PAGER_STOP:
      s.quit = false;
      s.stop = true;
      return 0;
    case PAGER_QUIT:
      s.stop = false;
      s.quit = true;
      s.pending = true;
      return 0;
    default:
      return 100;
  }
}

// The ITFLD index of the field and its cell: the slot found by scanning the
// output lines in order. Returns 0, 39, 45, or 1 when the field is not in the
// layout (the caller's family code).
struct Cell {
  int field = 0;
  int outputLine = 0;  // 0-based
  PtSlot slot;
};

// The checks every output operation but PTWREC starts with: the reminder that
// PTPEND is due (-8), then the active table (101).
int checkOutput(int table) {
  if (ptState().pending) return -8;
  return isActive(table) ? 0 : 101;
}

int checkLineAndSequence(int line, int sequence) {
  const PtTable& t = tab(ptState().active.table);
  if (line < 1 || line > t.recordLines) return 39;
  if (sequence < 1 || sequence > t.fieldCount[static_cast<std::size_t>(line - 1)]) return 45;
  return 0;
}

int recordField(int line, int sequence) {
  const PtTable& t = tab(ptState().active.table);
  return t.fields[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(sequence - 1)];
}

// The checks every putting operation starts with: the active table (101),
// the line (39) and the sequence number (45); field gets the ITFLD index.
int checkPut(int table, int line, int sequence, int& field) {
  if (!isActive(table)) return 101;
  if (const int status = checkLineAndSequence(line, sequence); status != 0) return status;
  field = recordField(line, sequence);
  return 0;
}

// The start of putting a text: the active table (101); a blank text then
// stores nothing (status 0) before line and sequence number are looked at.
// True when the text goes on to be put into field.
bool checkTextPut(int table, int line, int sequence, std::string_view trimmed, int& field, int& status) {
  status = isActive(table) ? 0 : 101;
  if (status != 0 || trimmed.empty()) return false;
  status = checkPut(table, line, sequence, field);
  return status == 0;
}

bool findCell(int field, Cell& cell) {
  const PtActive& a = ptState().active;
  for (int i = 0; i < a.outputLines; ++i) {
    const PtOutputLine& out = a.line[static_cast<std::size_t>(i)];
    for (int k = 0; k < out.slotCount; ++k) {
      if (out.slot[static_cast<std::size_t>(k)].field == field) {
        cell.field = field;
        cell.outputLine = i;
        cell.slot = out.slot[static_cast<std::size_t>(k)];
        return true;
      }
    }
  }
  return false;
}

// Copies text into the cell's output line from the slot start, never beyond
// the buffer.
void putCell(const Cell& cell, std::string_view text) {
  std::string& buffer = ptState().active.buffer[static_cast<std::size_t>(cell.outputLine)];
  const int start = cell.slot.start;
  if (start < 1 || start > PT_OUTPUT_WIDTH) return;
  const auto n = std::min(text.size(), static_cast<std::size_t>(PT_OUTPUT_WIDTH - start + 1));
  buffer.replace(static_cast<std::size_t>(start - 1), n, text.substr(0, n));
}

// Characters an integer needs, counted in integer arithmetic so that every
// value, the most negative one included, is judged exactly.
int digitsNeeded(int value) {
  if (value == 0) return 1;
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  int digits = 0;
  while (magnitude > 0) {
    magnitude /= 10;
    ++digits;
  }
  return digits + (value < 0 ? 1 : 0);
}

// The common part of PTPRVA and PTPRV4 once the type is known: overflow test
// in the value's own precision, then the edit format. Real is float or double.
template <typename Real>
int putReal(int table, const Cell& cell, Real value) {
  const auto power = [](int n) { return static_cast<Real>(std::pow(10.0, n)); };
  const int field = cell.field;
  const int format = PTGFPR(table, field, FA_FORMAT);
  if (format != FMT_F && format != FMT_E) return -4;
  const int w = PTGFPR(table, field, FA_WIDTH);
  const int d = PTGFPR(table, field, FA_DECIMALS);
  const int e = PTGFPR(table, field, FA_EXPDIGITS);
  const int scale = PTGFPR(table, field, FA_SCALE);
  bool overflow = false;
  if (format == FMT_F) {
    const Real tenD = power(d);
    if (value < 0) {
      overflow = value < (Real(1) - power(w - 2)) / tenD;
    } else {
      overflow = value > (power(w - 1) - Real(1)) / tenD;
    }
  } else {
    overflow = e == 1 && std::fabs(value) > power(scale + 9);
  }
  const int cellWidth = std::max(w, 1);
  // A value too wide for its field is written in an exponent form that fits
  // (asterisks only when not even that does).
  const auto fitted = [&] {
    std::string text = exponentThatFits(static_cast<double>(value), cellWidth, std::max(d, 1));
    text.resize(static_cast<std::size_t>(cellWidth), ' ');
    putCell(cell, text);
    return 0;
  };
  if (overflow) return fitted();
  std::string edit;
  if (format == FMT_F) {
    edit = "(F" + std::to_string(w) + "." + std::to_string(d) + ")";
  } else {
    edit = "(" + std::to_string(scale) + "PE" + std::to_string(w) + "." + std::to_string(d) + "E" +
           std::to_string(e) + ")";
  }
  std::string out;
  bool written = false;
  if constexpr (std::is_same_v<Real, float>) {
    written = fortranFormatReal(edit, value, out);
  } else {
    written = fortranFormat(edit, value, out);
  }
  if (!written) return -4;
  if (out.find_first_not_of('*') == std::string::npos || hasLetterlessExponent(out)) return fitted();
  out.resize(static_cast<std::size_t>(cellWidth), ' ');
  putCell(cell, out);
  return 0;
}

}  // namespace

// ---- Paging ------------------------------------------------------------------

void ptWriteLine(std::string_view text) {
  std::string line(trimBlanks(text));
  if (line.empty()) line = " ";
  const int length = static_cast<int>(line.size());
  if (activeDevice().type == DEV_SCREEN) {
    WRSCR(line, length);
  } else {
    WRLINE(line, length);
  }
}

int ptPageControl(int n, int mode) {
  PTSTATE& s = ptState();
  if (mode < 0 || mode > 2) mode = 1;
  n = std::max(n, 0);
  const PtDevice& d = activeDevice();
  if (d.type != DEV_SCREEN) {
    NEWPAG(n, mode);
    return 0;
  }
  if (n != 0 && PGLINES() + n < d.height) {
    NEWSCR(n, mode);
    return 0;
  }
  const int status = askPager();
  if (status == 0 && !s.quit && !s.stop) NEWSCR(n, mode);
  return status;
}

int ptStartTable(int mode) {
  PtActive& a = ptState().active;
  if (a.started) return 0;
  a.started = true;
  if (activeDevice().type == DEV_SCREEN) return 0;
  return ptPageControl(0, mode);
}

// ---- Putting values ------------------------------------------------------------

void PTPIVA(int table, int line, int sequence, int value, int& status) {
  int field = 0;
  status = checkPut(table, line, sequence, field);
  if (status != 0) return;
  if (attr(field, FA_TYPE) != FT_INTEGER) {
    status = 107;
    return;
  }
  Cell cell;
  if (!findCell(field, cell)) {
    status = -2;
    return;
  }
  const int w = PTGFPR(table, field, FA_WIDTH);
  if (w < digitsNeeded(value)) {
    putCell(cell, std::string(static_cast<std::size_t>(std::max(w, 1)), '*'));
    return;
  }
  const std::string out = fortranI(value, w);
  if (out.empty()) {
    status = -2;
    return;
  }
  putCell(cell, out);
}

void PTPRVA(int table, int line, int sequence, double value, int& status) {
  int field = 0;
  status = checkPut(table, line, sequence, field);
  if (status != 0) return;
  if (PTGFPR(table, field, FA_TYPE) != FT_DOUBLE) {
    status = 113;
    return;
  }
  Cell cell;
  status = findCell(field, cell) ? putReal(table, cell, value) : -4;
}

void PTPRV4(int table, int line, int sequence, float value, int& status) {
  int field = 0;
  status = checkPut(table, line, sequence, field);
  if (status != 0) return;
  if (attr(field, FA_TYPE) != FT_REAL) {
    status = 113;
    return;
  }
  Cell cell;
  status = findCell(field, cell) ? putReal(table, cell, value) : -4;
}

void PTPCVA(int table, int line, int sequence, std::string_view text, int& status) {
  const std::string_view trimmed = trimBlanks(text);
  int field = 0;
  if (!checkTextPut(table, line, sequence, trimmed, field, status)) return;
  if (PTGFPR(table, field, FA_TYPE) != FT_CHARACTER) {
    status = 114;
    return;
  }
  Cell cell;
  if (!findCell(field, cell)) {
    status = -6;
    return;
  }
  const int w = std::max(PTGFPR(table, field, FA_WIDTH), 0);
  std::string value(static_cast<std::size_t>(w), ' ');
  value.replace(0, std::min(trimmed.size(), value.size()), trimmed.substr(0, value.size()));
  putCell(cell, value);
}

void PTPFTX(int table, int line, int sequence, std::string_view text, int& mode, int& status) {
  if (mode != 1 && mode != 2) mode = 1;
  const std::string_view trimmed = trimBlanks(text);
  int field = 0;
  if (!checkTextPut(table, line, sequence, trimmed, field, status)) return;
  Cell cell;
  if (!findCell(field, cell)) {
    status = -9;
    return;
  }
  const int room =
      mode == 1 ? cell.slot.width
                : ptState().active.line[static_cast<std::size_t>(cell.outputLine)].end - cell.slot.start + 1;
  putCell(cell, trimmed.substr(0, std::min(trimmed.size(), static_cast<std::size_t>(std::max(room, 0)))));
}

// ---- Output --------------------------------------------------------------------

// An output line on a semicolon-separated device: a ";" in the column just
// after each slot but the last. A free text that runs on into the next slot
// (PTPFTX mode 2) keeps every character: its separator goes in the first
// blank after it, and a field it runs over is left empty, so every row of
// the table has the same number of fields.
namespace {

std::string semicolonRow(const std::string& buffer, const PtOutputLine& out) {
  std::string row;
  std::size_t from = 0;
  for (int k = 0; k + 1 < out.slotCount; ++k) {
    const PtSlot& slot = out.slot[static_cast<std::size_t>(k)];
    std::size_t end = std::max(static_cast<std::size_t>(slot.start + slot.width - 1), from);
    if (end >= buffer.size()) break;
    while (end < buffer.size() && buffer[end] != ' ') ++end;
    row.append(buffer, from, end - from);
    row += ';';
    from = std::min(end + 1, buffer.size());
  }
  row.append(buffer, from);
  return row;
}

}  // namespace

void PTWREC(int table, int& status) {
  if (!isActive(table)) {
    status = 101;
    return;
  }
  PTSTATE& s = ptState();
  PtActive& a = s.active;
  status = ptStartTable(1);
  if (status == 0) status = ptPageControl(a.outputLines, 1);
  if (status != 0 || s.quit || s.stop) return;
  const bool csv = activeDevice().type == DEV_CSV;
  for (int i = 0; i < a.outputLines; ++i) {
    std::string& buffer = a.buffer[static_cast<std::size_t>(i)];
    if (csv) {
      ptWriteLine(semicolonRow(buffer, a.line[static_cast<std::size_t>(i)]));
    } else {
      ptWriteLine(buffer);
    }
    buffer.assign(PT_OUTPUT_WIDTH, ' ');
  }
}

void PTWLINE(int table, std::string_view text, int& status) {
  status = checkOutput(table);
  if (status != 0) return;
  PTSTATE& s = ptState();
  status = ptStartTable(0);
  if (status == 0) status = ptPageControl(1, 0);
  if (status != 0 || s.quit || s.stop) return;
  const std::string_view trimmed = trimBlanks(text);
  ptWriteLine(trimmed.substr(0, std::min(trimmed.size(), static_cast<std::size_t>(activeDevice().width))));
}

void PTNEED(int table, int lines, int mode, int& status) {
  status = checkOutput(table);
  if (status != 0) return;
  if (mode < 0 || mode > 1) mode = 1;
  status = ptStartTable(mode);
  if (status == 0) status = ptPageControl(lines, mode);
}

void PTNEWPG(int table, int& mode, int& status) {
  status = checkOutput(table);
  if (status != 0) return;
  PTSTATE& s = ptState();
  if (mode < 0 || mode > 2) mode = 1;
  status = mode == 1 ? ptPageControl(0, 1) : ptPageControl(s.active.headingLines, mode);
}

bool PTPEND() {
  PTSTATE& s = ptState();
  s.pending = false;
  return s.stop;
}

// ---- Nomenclature --------------------------------------------------------------

namespace {

// The position (0-based) of the first of the marker's forms found in the
// chunk, tried in the order given; npos when none.
std::size_t findMarker(std::string_view chunk, const std::array<std::string_view, 4>& forms) {
  for (std::string_view form : forms) {
    if (const std::size_t at = chunk.find(form); at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

constexpr std::array<std::string_view, 4> kBreak = {".BR.", ".Br.", ".bR.", ".br."};
constexpr std::array<std::string_view, 4> kSpace = {".SP.", ".Sp.", ".sP.", ".sp."};

// The text formatter of the nomenclature block: name (may be empty) and text
// laid out with left margin m and indent on lines of the device's width.
int formatText(std::string_view name, std::string_view text, int m, int indent) {
  PTSTATE& s = ptState();
  const int d = activeDevice().width;
  name = trimBlanks(name);
  text = trimBlanks(text);
  if (name.empty() && text.empty()) return 0;
  const int g = static_cast<int>(name.size());
  if (g > d) return 102;
  m = std::max(m, 0);
  if (m > d / 2) return 104;
  const int width = d - m;
  indent = indent <= 0 ? 1 : std::min(indent, width / 2);
  const int t = width - indent;
  // A name as long as the indent leaves no blank before the text, so the
  // text then follows the name as it does after a longer name.
  const bool nameInIndent = g < indent;

  const auto length = static_cast<int>(text.size());
  int start = 0;  // 0-based position of the chunk in the text
  bool first = true;
  do {
    int end = first && !nameInIndent ? width - g - 1 : t + 1;  // characters in the chunk
    end = std::min(start + end, length);                       // 0-based end, exclusive
    std::string_view chunk =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    const std::size_t brk = findMarker(chunk, kBreak);
    const std::size_t spc = findMarker(chunk, kSpace);
    bool blankAfter = false;
    int next = end;  // where the search for the next chunk begins
    if (spc != std::string_view::npos && (brk == std::string_view::npos || spc < brk)) {
      chunk = chunk.substr(0, spc);
      blankAfter = true;
      next = start + static_cast<int>(spc) + 4;
    } else if (brk != std::string_view::npos) {
      chunk = chunk.substr(0, brk);
      next = start + static_cast<int>(brk) + 4;
    } else if (end < length) {
      const std::size_t cut = chunk.find_last_of(" -");
      if (cut == std::string_view::npos) return 103;
      chunk = chunk.substr(0, cut + 1);
      next = start + static_cast<int>(cut) + 1;
    }

    const int status = ptPageControl(1, 0);
    if (status != 0 || s.quit || s.stop) return status;

    std::string line(static_cast<std::size_t>(d), ' ');
    auto place = [&line](int column, std::string_view piece) {
      if (column < 1) return;
      if (line.size() < static_cast<std::size_t>(column - 1) + piece.size()) {
        line.resize(static_cast<std::size_t>(column - 1) + piece.size(), ' ');
      }
      line.replace(static_cast<std::size_t>(column - 1), piece.size(), piece);
    };
    if (first && g > 0) {
      place(m + 1, name);
      place(nameInIndent ? m + indent : m + g + 2, chunk);
    } else {
      place(m + indent, chunk);
    }
    ptWriteLine(line);
    if (blankAfter) ptWriteLine(" ");
    first = false;

    while (next < length && text[static_cast<std::size_t>(next)] == ' ') ++next;
    start = next;
  } while (start < length);
  return 0;
}

}  // namespace

void PTNOMEN(int table, int& status) {
  status = checkOutput(table);
  if (status != 0) return;
  PTSTATE& s = ptState();
  status = 0;
  if (activeDevice().type == DEV_SCREEN) return;
  status = ptStartTable(0);
  if (status == 0) status = ptPageControl(5, 0);
  if (status != 0 || s.quit || s.stop) return;

  auto stopped = [&]() { return status != 0 || s.quit || s.stop; };
  for (std::string_view line : {" ", " ", "NOMENCLATURE:"}) {
    PTWLINE(table, line, status);
    if (stopped()) return;
  }

  const PtTable& t = tab(table);
  if (t.switch1) {
    PTWLINE(table, " ", status);
    if (stopped()) return;
    int longest = 0;
    bool anyName = false;
    for (int j = 0; j < t.recordLines; ++j) {
      for (int k = 0; k < t.fieldCount[static_cast<std::size_t>(j)]; ++k) {
        const int field = t.fields[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        const int name = attr(field, FA_NAME);
        if (name >= 1 && name <= s.namesUsed) {
          anyName = true;
          longest = std::max(
              longest, static_cast<int>(trimBlanks(s.names[static_cast<std::size_t>(name - 1)]).size()));
        }
      }
    }
    const int indent = 5 + longest;
    for (int j = 0; anyName && j < t.recordLines; ++j) {
      for (int k = 0; k < t.fieldCount[static_cast<std::size_t>(j)]; ++k) {
        const int field = t.fields[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        const int nameIndex = attr(field, FA_NAME);
        const std::string_view name = nameIndex >= 1 && nameIndex <= s.namesUsed
                                          ? trimBlanks(s.names[static_cast<std::size_t>(nameIndex - 1)])
                                          : std::string_view("");
        std::string explanation;
        if (attr(field, FA_TEXT) > 0) {
          status = ptReadText(attr(field, FA_TEXT), explanation);
          if (status != 0) return;
        }
        if (!name.empty() && !explanation.empty()) {
          status = formatText(name, explanation, 0, indent);
        } else if (!name.empty()) {
          status = formatText("", name, 0, 1);
        } else if (!explanation.empty()) {
          status = formatText("", explanation, 0, indent);
        }
        if (stopped()) return;
      }
    }
  }

  if (t.switch2 && t.nomenCount > 0) {
    PTWLINE(table, " ", status);
    if (stopped()) return;
    for (int i = 0; i < t.nomenCount; ++i) {
      std::string text;
      status = ptReadText(t.nomen[static_cast<std::size_t>(i)], text);
      if (status != 0) return;
      status = formatText("", text, 0, 1);
      if (stopped()) return;
    }
  }
}

}  // namespace kestra
