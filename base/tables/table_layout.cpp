// Positions, activation and layout of the table printer: where each field of
// a table's record stands (computed once when the record is complete), how the
// record is laid out on the current device at activation (wrapping onto
// further output lines when it is too wide), the column headings, and the
// page writer's set-up for the active table.
#include <algorithm>
#include <string>
#include <vector>

#include "base/tables/banner.hpp"
#include "base/text/blank_text.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"
#include "base/unit_files.hpp"

namespace kestra {
namespace {

int fieldAt(const PtTable& t, int line, int k) {
  return t.fields[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(k - 1)];
}

int nameLength(int field) {
  const PTSTATE& s = ptState();
  const int name = attr(field, FA_NAME);
  if (name < 1 || name > s.namesUsed) return 0;
  return static_cast<int>(trimBlanks(s.names[static_cast<std::size_t>(name - 1)]).size());
}

// Column width of a field: the wider of its value and its name.
int columnWidth(int table, int field) { return std::max(PTGFPR(table, field, FA_WIDTH), nameLength(field)); }

void setLink(int field, int kind, int sequence, int line) {
  attr(field, FA_LINK) = kind;
  attr(field, FA_LINK_SEQ) = sequence;
  attr(field, FA_LINK_LINE) = line;
}

// Writes text into a line buffer from column (1-based); columns before 1 are
// dropped. False when the text would reach beyond the buffer.
bool layoutPutAt(std::string& buffer, int column, std::string_view text) {
  int from = 0;
  if (column < 1) {
    from = 1 - column;
    column = 1;
  }
  if (from >= static_cast<int>(text.size())) return true;
  const auto n = static_cast<int>(text.size()) - from;
  if (column + n - 1 > static_cast<int>(buffer.size())) return false;
  buffer.replace(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(n),
                 text.substr(static_cast<std::size_t>(from)));
  return true;
}

// The direct layout: output line i is record line i.
int directLayout(int table) {
  PtActive& a = ptState().active;
  const PtTable& t = tab(table);
  a.outputLines = t.recordLines;
  for (int j = 1; j <= t.recordLines; ++j) {
    PtOutputLine& out = a.line[static_cast<std::size_t>(j - 1)];
    out = PtOutputLine{};
    const int n = t.fieldCount[static_cast<std::size_t>(j - 1)];
    for (int k = 1; k <= n; ++k) {
      const int field = fieldAt(t, j, k);
      out.slot[static_cast<std::size_t>(k - 1)] = {field, PTGFPR(table, field, FA_COLUMN),
                                                   PTGFPR(table, field, FA_WIDTH)};
    }
    out.slotCount = n;
    const PtSlot& last = out.slot[static_cast<std::size_t>(n - 1)];
    out.end = last.start + last.width - 1;
    if (out.end > PT_OUTPUT_WIDTH) return 90;
  }
  return 0;
}

// The wrapped layout for a device of width d.
int wrappedLayout(int table, int d) {
  PtActive& a = ptState().active;
  const PtTable& t = tab(table);

  for (int j = 1; j <= t.recordLines; ++j) {
    for (int k = 1; k <= t.fieldCount[static_cast<std::size_t>(j - 1)]; ++k) {
      if (columnWidth(table, fieldAt(t, j, k)) > d) return 90;
    }
  }

  a.outputLines = 0;
  std::vector<bool> firstOfRecordLine;
  for (int j = 1; j <= t.recordLines; ++j) {
    int offset = 0;
    bool fresh = true;  // the record line's output line has no slot yet
    for (int k = 1; k <= t.fieldCount[static_cast<std::size_t>(j - 1)]; ++k) {
      const int field = fieldAt(t, j, k);
      const int w = PTGFPR(table, field, FA_WIDTH);
      const int W = columnWidth(table, field);
      // The column starts where the value stands less the room that step
      // back to the value start below adds again, so that values keep their
      // places within the column. A name wider than the value of a field near
      // column 1 could reach left of the line; the column then starts at 1.
      const int shift = w < W ? (PTGFPR(table, field, FA_LINK) == LINK_CENTRED ? (W - w) / 2 : W - w) : 0;
      const int s = std::max(1, PTGFPR(table, field, FA_COLUMN) - shift);
      const bool fits = s - offset + W - 1 <= d;
      if (fresh || !fits) {
        if (a.outputLines >= PT_MAX_OUTPUT_LINES) return 90;
        a.outputLines += 1;
        a.line[static_cast<std::size_t>(a.outputLines - 1)] = PtOutputLine{};
        firstOfRecordLine.push_back(fresh);
        // An empty output line takes the field where it stands unless it
        // would not fit there.
        if (!fresh || !fits) offset = s - 1;
        fresh = false;
      }
      PtOutputLine& out = a.line[static_cast<std::size_t>(a.outputLines - 1)];
      out.slot[static_cast<std::size_t>(out.slotCount++)] = {field, s - offset, W};
    }
  }

  int e = 0;
  for (int i = 0; i < a.outputLines; ++i) {
    PtOutputLine& out = a.line[static_cast<std::size_t>(i)];
    const PtSlot& last = out.slot[static_cast<std::size_t>(out.slotCount - 1)];
    out.end = last.start + last.width - 1;
    e = std::max(e, out.end);
  }
  if (e > PT_OUTPUT_WIDTH) return 90;

  // Continuation lines end at the largest end column; the first output line
  // of each record line keeps the columns of the table.
  for (int i = 0; i < a.outputLines; ++i) {
    PtOutputLine& out = a.line[static_cast<std::size_t>(i)];
    const int shift = firstOfRecordLine[static_cast<std::size_t>(i)] ? 0 : e - out.end;
    for (int k = 0; k < out.slotCount; ++k) out.slot[static_cast<std::size_t>(k)].start += shift;
    out.end += shift;
  }

  // Each slot then holds the value itself: its start and width.
  for (int i = 0; i < a.outputLines; ++i) {
    PtOutputLine& out = a.line[static_cast<std::size_t>(i)];
    for (int k = 0; k < out.slotCount; ++k) {
      PtSlot& slot = out.slot[static_cast<std::size_t>(k)];
      const int w = PTGFPR(table, slot.field, FA_WIDTH);
      if (w < slot.width) {
        slot.start +=
            PTGFPR(table, slot.field, FA_LINK) == LINK_CENTRED ? (slot.width - w) / 2 : slot.width - w;
      }
      slot.width = w;
    }
  }
  return 0;
}

// The column headings of the laid-out record; 0 or 90 when a heading line
// would be longer than the buffer.
int buildHeadings(int table, int deviceType) {
  PTSTATE& s = ptState();
  PtActive& a = s.active;
  const PtTable& t = tab(table);
  for (std::string& line : a.heading) line.assign(PT_OUTPUT_WIDTH, ' ');

  int longest = 0;
  int largestEnd = 0;
  for (int i = 0; i < a.outputLines; ++i) {
    const PtOutputLine& out = a.line[static_cast<std::size_t>(i)];
    std::string& heading = a.heading[static_cast<std::size_t>(i)];
    for (int k = 0; k < out.slotCount; ++k) {
      const PtSlot& slot = out.slot[static_cast<std::size_t>(k)];
      const int g = nameLength(slot.field);
      if (g == 0) continue;
      const std::string_view name =
          trimBlanks(s.names[static_cast<std::size_t>(attr(slot.field, FA_NAME) - 1)]);
      int offset = 0;
      switch (PTGFPR(table, slot.field, FA_TYPE)) {
        case FT_INTEGER:
          offset = slot.width - g;
          break;
        case FT_REAL:
        case FT_DOUBLE:
          offset = (slot.width - g) / 2;
          break;
        default:
          offset = 0;
          break;
      }
      if (!layoutPutAt(heading, slot.start + offset, name)) return 90;
    }
    longest = std::max(longest, static_cast<int>(trimBlanks(heading).size()));
    largestEnd = std::max(largestEnd, out.end);
  }

  int m0 = 1;
  if (t.mode == 1) {
    m0 = PT_OUTPUT_WIDTH;
    for (int i = 0; i < a.outputLines; ++i)
      m0 = std::min(m0, a.line[static_cast<std::size_t>(i)].slot[0].start);
  }
  const int rule = std::max(longest, largestEnd);
  std::string& ruleLine = a.heading[static_cast<std::size_t>(a.outputLines)];
  for (int c = m0; c <= rule; ++c) ruleLine[static_cast<std::size_t>(c - 1)] = '-';

  a.headingLines = a.outputLines + 1;
  for (int i = 0; i < a.outputLines; ++i) {
    a.headingLength[static_cast<std::size_t>(i)] =
        static_cast<int>(trimBlanks(a.heading[static_cast<std::size_t>(i)]).size());
  }
  a.headingLength[static_cast<std::size_t>(a.outputLines)] = rule;

  if (deviceType == DEV_CSV) {
    for (int g = 0; g < a.headingLines; ++g) {
      const PtOutputLine& out = a.line[static_cast<std::size_t>(g < a.outputLines ? g : 0)];
      std::string& heading = a.heading[static_cast<std::size_t>(g)];
      for (int k = 0; k + 1 < out.slotCount; ++k) {
        const PtSlot& slot = out.slot[static_cast<std::size_t>(k)];
        heading[static_cast<std::size_t>(slot.start + slot.width - 1)] = ';';
      }
      // The marker after the last slot is the one left blank.
      const PtSlot& last = out.slot[static_cast<std::size_t>(out.slotCount - 1)];
      const int lastEnd = last.start + last.width - 1;
      if (lastEnd < PT_OUTPUT_WIDTH) heading[static_cast<std::size_t>(lastEnd)] = ' ';
      a.headingLength[static_cast<std::size_t>(g)] = lastEnd;
    }
  }
  return 0;
}

// The page writer's set-up for the active table on device d.
int preparePageWriter(int table, const PtDevice& d) {
  PTSTATE& s = ptState();
  const PtTable& t = tab(table);
  const bool screen = d.type == DEV_SCREEN;

  std::vector<std::string> sub;
  if (!screen) {
    const int n = std::min(t.headerCount, PG_MAX_SUB_LINES);
    for (int i = 0; i < n; ++i) {
      std::string text;
      if (const int status = ptReadText(t.header[static_cast<std::size_t>(i)], text); status != 0)
        return status;
      if (text.size() > static_cast<std::size_t>(PG_HEADING_WIDTH)) text.resize(PG_HEADING_WIDTH);
      sub.push_back(text);
    }
  }

  INIUNI(d.unit);
  INIPAG(d.height, d.width, 1, false);
  std::vector<std::string> main;
  if (!screen) {
    for (int i = 0; i < s.programLines; ++i) main.push_back(s.programHeading[static_cast<std::size_t>(i)]);
  }
  MAIHDG(main, d.open == 0);
  if (screen) {
    SUBHDG(sub, true);
  } else {
    SUBHDG(sub, s.subPageRestart);
    s.subPageRestart = false;
  }
  std::vector<std::string> headings;
  const int n = std::min(s.active.headingLines, PG_MAX_TABLE_LINES);
  for (int i = 0; i < n; ++i) {
    headings.push_back(s.active.heading[static_cast<std::size_t>(i)].substr(
        0, static_cast<std::size_t>(s.active.headingLength[static_cast<std::size_t>(i)])));
  }
  TABHDG(headings);
  return 0;
}

}  // namespace

// ---- Positions -----------------------------------------------------------------

int ptComputePositions(int table) {
  PtTable& t = tab(table);
  if (t.recordLines == 0) return 38;
  const int lines = t.recordLines;
  auto count = [&](int j) { return t.fieldCount[static_cast<std::size_t>(j - 1)]; };

  for (int j = 1; j <= lines; ++j) {
    if (count(j) == 0) return 55;
  }
  int m = 0;
  int c = 0;
  for (int j = 1; j <= lines; ++j) {
    if (count(j) > m) {
      m = count(j);
      c = j;
    }
  }

  // Every field's column width; a value width of 0 takes the default's, in the
  // field itself.
  std::array<std::array<int, PT_MAX_LINE_FIELDS>, PT_MAX_RECORD_LINES> W{};
  std::array<std::array<int, PT_MAX_LINE_FIELDS>, PT_MAX_RECORD_LINES> pos{};
  auto at = [](auto& grid, int j, int k) -> int& {
    return grid[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)];
  };

  if (t.mode == 1) {
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) {
        if (PTGFPR(table, fieldAt(t, j, k), FA_COLUMN) == 0) return 64;
      }
    }
  } else {
    for (int j = 1; j <= lines; ++j) {
      const int n = count(j);
      int anchor = 1;
      for (int k = 1; k <= n; ++k) {
        if (PTGFPR(table, fieldAt(t, j, k), FA_LINK) != 0) {
          anchor = k;
          break;
        }
      }
      for (int k = 1; k <= n; ++k) {
        const int field = fieldAt(t, j, k);
        if (t.mode == 2) {
          if (k > anchor) setLink(field, LINK_RIGHT_OF, k - 1, j);
          if (k < anchor) setLink(field, LINK_LEFT_OF, k + 1, j);
        } else if (t.mode == 3) {
          setLink(field, LINK_CENTRED, k + m - n, c);
        } else if (k == 1) {
          setLink(field, 0, 0, 0);
        } else {
          setLink(field, LINK_RIGHT_OF, k - 1, j);
        }
      }
    }
  }

  for (int j = 1; j <= lines; ++j) {
    for (int k = 1; k <= count(j); ++k) {
      const int field = fieldAt(t, j, k);
      if (attr(field, FA_WIDTH) == 0) attr(field, FA_WIDTH) = PTGFPR(table, field, FA_WIDTH);
      at(W, j, k) = columnWidth(table, field);
    }
  }

  if (t.mode == 1) {
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) {
        at(pos, j, k) = PTGFPR(table, fieldAt(t, j, k), FA_COLUMN);
        if (k > 1 && at(pos, j, k) <= at(pos, j, k - 1) + at(W, j, k - 1)) return 65;
      }
    }
  } else if (t.mode == 2 || t.mode == 4) {
    int reference = 0;
    int rightEnd = 0;
    for (int j = 1; j <= lines; ++j) {
      at(pos, j, 1) = 1;
      for (int k = 1; k < count(j); ++k) at(pos, j, k + 1) = at(pos, j, k) + at(W, j, k) + 1;
      const int end = at(pos, j, count(j)) + at(W, j, count(j));
      if (end > rightEnd) {
        rightEnd = end;
        reference = j;
      }
    }
    for (int j = 1; j <= lines; ++j) {
      if (j == reference) continue;
      const int shift = rightEnd - (at(pos, j, count(j)) + at(W, j, count(j)));
      for (int k = 1; k <= count(j); ++k) at(pos, j, k) += shift;
    }
  } else {
    // Aligned columns counted from the right: column col holds, in line j,
    // the field col + n_j - m.
    std::vector<int> colWidth(static_cast<std::size_t>(m) + 1, 0);
    std::vector<int> colStart(static_cast<std::size_t>(m) + 1, 0);
    for (int col = 1; col <= m; ++col) {
      for (int j = 1; j <= lines; ++j) {
        const int k = col + count(j) - m;
        if (k >= 1)
          colWidth[static_cast<std::size_t>(col)] =
              std::max(colWidth[static_cast<std::size_t>(col)], at(W, j, k));
      }
      colStart[static_cast<std::size_t>(col)] =
          col == 1
              ? 1
              : colStart[static_cast<std::size_t>(col - 1)] + colWidth[static_cast<std::size_t>(col - 1)] + 1;
    }
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) {
        const auto col = static_cast<std::size_t>(k + m - count(j));
        at(pos, j, k) = colStart[col] + (colWidth[col] - at(W, j, k)) / 2;
      }
    }
  }

  if (t.mode != 1) {
    int smallest = at(pos, 1, 1);
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) smallest = std::min(smallest, at(pos, j, k));
    }
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) at(pos, j, k) -= smallest - 1;
    }
  }

  t.width = 0;
  for (int j = 1; j <= lines; ++j) {
    t.width = std::max(t.width, at(pos, j, count(j)) + at(W, j, count(j)) - 1);
  }

  if (t.mode != 1) {
    for (int j = 1; j <= lines; ++j) {
      for (int k = 1; k <= count(j); ++k) {
        const int field = fieldAt(t, j, k);
        const int w = PTGFPR(table, field, FA_WIDTH);
        const int width = at(W, j, k);
        int column = at(pos, j, k);
        if (w < width) {
          column += PTGFPR(table, field, FA_LINK) == LINK_CENTRED ? (width - w) / 2 : width - w;
        }
        attr(field, FA_COLUMN) = column;
      }
    }
  }
  return 0;
}

// ---- Activation ----------------------------------------------------------------

void ptDeactivate() {
  PtActive& a = ptState().active;
  a.table = 0;
  a.device = 0;
  a.outputLines = 0;
  a.headingLines = 0;
}

void PTACTMOD(int mode) { ptState().pageMode = mode; }

void PTACTTAB(std::string_view name, int& table, int& status) {
  PTSTATE& s = ptState();
  if (s.defining) {
    status = 7;
    return;
  }
  const std::string_view trimmed = trimBlanks(name);
  if (trimmed.empty() || trimmed.size() > 10) {
    status = 4;
    return;
  }
  int found = 0;
  for (int i = 1; i <= s.tableCount; ++i) {
    if (!tab(i).name.empty() && tab(i).name == trimmed) found = i;
  }
  if (found == 0) {
    status = 88;
    return;
  }
  if (s.currentDevice < 1 || s.currentDevice > s.deviceCount) {
    status = 116;
    return;
  }
  status = 0;
  table = found;
  s.quit = false;

  PtActive& a = s.active;
  switch (s.pageMode) {
    case 1:
      a.started = true;
      break;
    case 2:
      a.started = false;
      s.pageMode = 1;
      break;
    case 3:
      a.started = true;
      s.pageMode = 0;
      break;
    default:
      a.started = false;
      break;
  }
  a.table = found;
  a.device = s.currentDevice;
  PtDevice& d = dev(s.currentDevice);

  for (std::string& line : a.heading) line.assign(PT_OUTPUT_WIDTH, ' ');
  status = tab(found).width <= d.width ? directLayout(found) : wrappedLayout(found, d.width);
  if (status != 0) return;
  status = buildHeadings(found, d.type);
  if (status != 0) return;
  status = preparePageWriter(found, d);
  if (status != 0) return;

  if ((d.type == DEV_PRINT || d.type == DEV_CSV) && d.open == 0) {
    // "[]", the current directory of the system's first home, is the
    // current directory here too.
    const std::string_view directory =
        d.directory == "[]" ? std::string_view("") : std::string_view(d.directory);
    int iostat = 0;
    UTOPENFMT(d.unit, directory, d.file, d.extension, "NEW", iostat);
    if (iostat != 0) {
      status = 120;
      return;
    }
    d.open = 1;
    UTBANNER(d.unit, s.programName, s.description, s.version, s.compilerTag, s.remark, s.date,
             d.width == 79 ? "NARROW" : "LONG");
  }

  s.stop = false;
  s.pending = false;
  for (std::string& line : a.buffer) line.assign(PT_OUTPUT_WIDTH, ' ');
}

}  // namespace kestra
