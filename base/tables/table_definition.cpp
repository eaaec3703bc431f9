// Table definition of the table printer: table slots with their rotation, the
// field table ITFLD with the four default fields of every table, the name and
// text buffers, and the deletion of a table.
#include <algorithm>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"

namespace kestra {
namespace {

// Defaults of a new table's default fields, in the order integer, real,
// character, double: type, width, format, decimals, scale, exponent digits.
struct DefaultField {
  int type, width, format, decimals, scale, expDigits;
};
constexpr DefaultField kDefaults[4] = {
    {FT_INTEGER, 8, 0, 0, 0, 2},
    {FT_REAL, 10, FMT_E, 3, 1, 2},
    {FT_CHARACTER, 8, 0, 0, 0, 2},
    {FT_DOUBLE, 10, FMT_E, 3, 1, 2},
};

// The first free ITFLD entry among those used so far, else a new one; 0 when full.
int takeField() {
  ITFLD& f = ptState().itfld;
  for (int i = 1; i <= f.used; ++i) {
    if (attr(i, FA_NAME) == -1) return i;
  }
  if (f.used >= PT_MAX_FIELDS) return 0;
  f.used += 1;
  return f.used;
}

// Stores a name of 1 to 60 characters; 0 or 49.
int tableStoreName(std::string_view name, int& index) {
  PTSTATE& s = ptState();
  index = 0;
  for (int i = 1; i <= s.namesUsed; ++i) {
    if (s.names[static_cast<std::size_t>(i - 1)].empty()) {
      index = i;
      break;
    }
  }
  if (index == 0) {
    if (s.namesUsed >= PT_MAX_NAMES) return 49;
    s.namesUsed += 1;
    index = s.namesUsed;
  }
  s.names[static_cast<std::size_t>(index - 1)] = std::string(name);
  return 0;
}

// A free text-buffer line: the first free one among those used so far, else a
// new one; 0 when full.
int takeTextLine() {
  PTSTATE& s = ptState();
  for (int i = 1; i <= s.textUsed; ++i) {
    if (!s.textInUse[static_cast<std::size_t>(i - 1)]) return i;
  }
  if (s.textUsed >= PT_MAX_TEXT_LINES) return 0;
  s.textUsed += 1;
  return s.textUsed;
}

// The checks every definition operation makes on its table argument.
int checkDefining(int table) {
  const PTSTATE& s = ptState();
  if (!s.defining) return 8;
  if (table != s.definedTable) return 17;
  return 0;
}

// The same for the operations that also need the record under definition.
int checkRecord(int table) {
  if (const int status = checkDefining(table); status != 0) return status;
  return ptState().recordDefining ? 0 : 35;
}

// The table's default field of the type; 44 when it was never taken (the
// field table was full when the table was defined), so that nothing is
// written through a missing index.
int defaultField(int table, int type, int& field) {
  field = tab(table).defaults[static_cast<std::size_t>(type - 1)];
  return field >= 1 && field <= ptState().itfld.used ? 0 : 44;
}

// The ITFLD index of an existing field: 38 no record lines, 39 no such
// line, 45 no such field on the line.
int findRecordField(int table, int line, int sequence, int& field) {
  const PtTable& t = tab(table);
  if (t.recordLines == 0) return 38;
  if (line < 1 || line > t.recordLines) return 39;
  const int count = t.fieldCount[static_cast<std::size_t>(line - 1)];
  if (sequence < 1 || sequence > count) return 45;
  field = t.fields[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(sequence - 1)];
  return 0;
}

// The statuses of a list of texts: full list, empty text.
struct TextStatuses {
  int full, empty;
};

// Adds a header or nomenclature line to its list: the checks in their order
// (full list, empty text, too long), then the text in pieces. The length that
// counts is the one without trailing blanks, so a text of blanks only is an
// empty text; the status texts of a blank line (87, 84) are never answered.
template <std::size_t N>
int addText(std::string_view text, std::array<int, N>& lines, int& count, TextStatuses codes) {
  if (count >= static_cast<int>(N)) return codes.full;
  const std::string_view trimmed = trimBlanks(text);
  if (trimmed.empty()) return codes.empty;
  if (trimmed.size() > static_cast<std::size_t>(PT_TEXT_WIDTH)) return 10;
  int first = 0;
  const int status = ptStoreText(trimmed, first);
  if (status == 0) lines[static_cast<std::size_t>(count++)] = first;
  return status;
}

int findTable(std::string_view name) {
  const std::string_view trimmed = trimBlanks(name);
  PTSTATE& s = ptState();
  for (int i = 1; i <= s.tableCount; ++i) {
    if (!tab(i).name.empty() && tab(i).name == trimmed) return i;
  }
  return 0;
}

}  // namespace

// ---- Text buffer -------------------------------------------------------------

int ptStoreText(std::string_view text, int& first) {
  PTSTATE& s = ptState();
  first = 0;
  int previous = 0;
  for (std::size_t at = 0; at < text.size(); at += PT_TEXT_PIECE) {
    const int line = takeTextLine();
    if (line == 0) return 16;
    const auto i = static_cast<std::size_t>(line - 1);
    s.text[i] = std::string(text.substr(at, PT_TEXT_PIECE));
    s.textInUse[i] = true;
    s.textLink[i] = 0;
    if (previous == 0) {
      first = line;
    } else {
      s.textLink[static_cast<std::size_t>(previous - 1)] = line;
    }
    previous = line;
  }
  return 0;
}

int ptReadText(int first, std::string& text) {
  const PTSTATE& s = ptState();
  text.clear();
  int line = first;
  while (line != 0) {
    if (line < 1 || line > s.textUsed) return 96;
    // A chain of more than ten pieces holds more than a text can.
    if (text.size() >= static_cast<std::size_t>(PT_TEXT_WIDTH)) return 97;
    std::string piece = s.text[static_cast<std::size_t>(line - 1)];
    piece.resize(PT_TEXT_PIECE, ' ');
    text += piece;
    line = s.textLink[static_cast<std::size_t>(line - 1)];
  }
  text.resize(trimBlanks(text).size());
  return 0;
}

void ptFreeText(int first) {
  PTSTATE& s = ptState();
  int line = first;
  // Each line is visited once at most, whatever the links say.
  for (int guard = 0; line >= 1 && line <= s.textUsed && guard < PT_MAX_TEXT_LINES; ++guard) {
    const auto i = static_cast<std::size_t>(line - 1);
    const int next = s.textLink[i];
    s.text[i].clear();
    s.textInUse[i] = false;
    s.textLink[i] = 0;
    line = next;
  }
}

// ---- Deletion ------------------------------------------------------------------

void ptDeleteSlot(int table) {
  PTSTATE& s = ptState();
  PtTable& t = tab(table);
  t.name.clear();
  if (s.active.table == table) ptDeactivate();
  // A table deleted while it is being defined ends that definition.
  if (s.defining && s.definedTable == table) {
    s.defining = false;
    s.recordDefining = false;
    s.definedTable = 0;
  }
  for (int i = 0; i < t.nomenCount; ++i) ptFreeText(t.nomen[static_cast<std::size_t>(i)]);
  for (int i = 0; i < t.headerCount; ++i) ptFreeText(t.header[static_cast<std::size_t>(i)]);
  auto freeField = [&](int field) {
    if (field < 1 || field > s.itfld.used) return;
    const int text = attr(field, FA_TEXT);
    if (text > 0) ptFreeText(text);
    const int name = attr(field, FA_NAME);
    if (name >= 1 && name <= s.namesUsed) s.names[static_cast<std::size_t>(name - 1)].clear();
    attr(field, FA_NAME) = -1;
  };
  for (int line = 0; line < t.recordLines; ++line) {
    for (int k = 0; k < t.fieldCount[static_cast<std::size_t>(line)]; ++k) {
      freeField(t.fields[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)]);
    }
  }
  for (int d : t.defaults) freeField(d);
  t = PtTable{};
}

// ---- Definition operations ---------------------------------------------------

void PTDEFTAB(std::string_view name, int mode, int& table, bool& exists, int& status) {
  PTSTATE& s = ptState();
  if (s.defining) {
    status = 7;
    return;
  }
  if (name.empty() || name.size() > 10) {
    status = 4;
    return;
  }
  if (mode < 1 || mode > 4) {
    status = 5;
    return;
  }
  if (trimBlanks(name).empty()) {
    status = 6;
    return;
  }
  status = 0;
  if (const int found = findTable(name); found != 0) {
    table = found;
    exists = true;
    return;
  }

  int slot = 0;
  if (s.tableCount == 0) {
    slot = 1;
    s.tableCount = 1;
    s.rotation = 1;
  } else {
    for (int i = 1; i <= s.tableCount; ++i) {
      if (tab(i).name.empty()) {
        slot = i;
        s.rotation = s.tableCount;
        break;
      }
    }
    if (slot == 0 && s.tableCount < PT_MAX_TABLES) {
      s.tableCount += 1;
      slot = s.tableCount;
      s.rotation = slot;
    }
    if (slot == 0) {
      s.rotation = s.rotation % PT_MAX_TABLES + 1;
      slot = s.rotation;
      ptDeleteSlot(slot);
    }
  }

  PtTable& t = tab(slot);
  t = PtTable{};
  t.name = std::string(trimBlanks(name));
  t.mode = mode;
  t.lineAlign = 2;
  s.defining = true;
  s.definedTable = slot;
  s.recordDefining = false;
  table = slot;
  exists = false;

  for (int k = 0; k < 4; ++k) {
    const int field = takeField();
    if (field == 0) {
      status = 44;
      return;
    }
    fld(field).fill(0);
    attr(field, FA_TYPE) = kDefaults[k].type;
    attr(field, FA_WIDTH) = kDefaults[k].width;
    attr(field, FA_FORMAT) = kDefaults[k].format;
    attr(field, FA_DECIMALS) = kDefaults[k].decimals;
    attr(field, FA_SCALE) = kDefaults[k].scale;
    attr(field, FA_EXPDIGITS) = kDefaults[k].expDigits;
    t.defaults[static_cast<std::size_t>(k)] = field;
  }
}

void PTTHEAD(int table, std::string_view text, int& status) {
  status = checkDefining(table);
  if (status == 0) {
    PtTable& t = tab(table);
    status = addText(text, t.header, t.headerCount, {9, 6});
  }
}

void PTRECBEG(int table, int& status) {
  status = checkDefining(table);
  if (status != 0) return;
  PTSTATE& s = ptState();
  PtTable& t = tab(table);
  if (s.recordDefining) {
    status = 28;
  } else if (t.recordLines != 0) {
    status = 29;
  } else {
    s.recordDefining = true;
    t.recordLines = 1;
    t.wrapMode[0] = 2;
  }
}

void PTRECLIN(int table, int lines, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  if (lines < 1 || lines > PT_MAX_RECORD_LINES) {
    status = 30;
    return;
  }
  PtTable& t = tab(table);
  t.recordLines = lines;
  t.wrapMode.fill(2);
}

void PTIWID(int table, int width, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  if (width < 1 || width > 20) {
    status = 31;
    return;
  }
  int field = 0;
  status = defaultField(table, FT_INTEGER, field);
  if (status == 0) attr(field, FA_WIDTH) = width;
}

void PTCWID(int table, int width, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  if (width < 1 || width > 72) {
    status = 34;
    return;
  }
  int field = 0;
  status = defaultField(table, FT_CHARACTER, field);
  if (status == 0) attr(field, FA_WIDTH) = width;
}

void PTRFMT(int table, int width, int decimals, std::string_view format, int& scale, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  const std::string_view f = trimBlanks(format);
  if (f != "F" && f != "E") {
    status = 32;
    return;
  }
  if (scale < 0) scale = 0;
  const bool fixed = f == "F";
  const bool fits = fixed ? (width >= 3 && width <= 20 && width >= decimals + 1)
                          : (width >= 7 && width <= 20 && width >= decimals + scale + 6);
  if (!fits) {
    status = 33;
    return;
  }
  int field = 0;
  status = defaultField(table, FT_DOUBLE, field);
  if (status != 0) return;
  attr(field, FA_WIDTH) = width;
  attr(field, FA_FORMAT) = fixed ? FMT_F : FMT_E;
  attr(field, FA_DECIMALS) = decimals;
  attr(field, FA_SCALE) = scale;
  attr(field, FA_EXPDIGITS) = 2;
}

void PTDEFFLD(int table, int line, int sequence, std::string_view name, std::string_view explanation,
              std::string_view type, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  PtTable& t = tab(table);
  if (t.recordLines == 0) {
    status = 38;
    return;
  }
  if (line < 1 || line > t.recordLines) {
    status = 39;
    return;
  }
  int& count = t.fieldCount[static_cast<std::size_t>(line - 1)];
  if (sequence > PT_MAX_LINE_FIELDS) {
    status = 40;
  } else if (sequence < 1) {
    status = 41;
  } else if (sequence < count) {
    status = 42;
  } else if (sequence != count + 1) {
    status = 43;
  }
  if (status != 0) return;

  const std::string_view code = trimBlanks(type);
  int fieldType = 0;
  int format = 0;
  if (code == "I") {
    fieldType = FT_INTEGER;
  } else if (code == "F") {
    fieldType = FT_REAL;
    format = FMT_F;
  } else if (code == "E") {
    fieldType = FT_REAL;
    format = FMT_E;
  } else if (code == "A") {
    fieldType = FT_CHARACTER;
  } else if (code == "DF") {
    fieldType = FT_DOUBLE;
    format = FMT_F;
  } else if (code == "DE") {
    fieldType = FT_DOUBLE;
    format = FMT_E;
  } else {
    status = 26;
    return;
  }

  const int field = takeField();
  if (field == 0) {
    status = 44;
    return;
  }
  count = sequence;
  t.fields[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(sequence - 1)] = field;
  fld(field).fill(0);
  attr(field, FA_TYPE) = fieldType;
  attr(field, FA_FORMAT) = format;

  // A name or text that cannot be stored leaves the field defined without it.
  const std::string_view fieldName = trimBlanks(name);
  if (fieldName.size() > static_cast<std::size_t>(PT_NAME_WIDTH)) {
    status = 47;
  } else if (!fieldName.empty()) {
    int index = 0;
    status = tableStoreName(fieldName, index);
    if (status == 0) attr(field, FA_NAME) = index;
  }
  const std::string_view text = trimBlanks(explanation);
  int textStatus = 0;
  if (text.size() > static_cast<std::size_t>(PT_TEXT_WIDTH)) {
    textStatus = 53;
  } else if (!text.empty()) {
    int first = 0;
    textStatus = ptStoreText(text, first);
    if (textStatus == 0) attr(field, FA_TEXT) = first;
  }
  if (status == 0) status = textStatus;
}

void PTFLDPOS(int table, int line, int sequence, int column, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  if (tab(table).mode != 1) {
    status = 70;
    return;
  }
  int field = 0;
  status = findRecordField(table, line, sequence, field);
  if (status != 0) return;
  if (column <= 0) {
    status = 69;
    return;
  }
  attr(field, FA_COLUMN) = column;
}

void PTFLDFMT(int table, int line, int sequence, int width, int decimals, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  int field = 0;
  status = findRecordField(table, line, sequence, field);
  if (status != 0) return;
  const int type = attr(field, FA_TYPE);
  const bool exponent = (type == FT_REAL || type == FT_DOUBLE) && attr(field, FA_FORMAT) == FMT_E;
  if (type == FT_INTEGER) {
    if (width < 1 || width > 20) status = 31;
  } else if (type == FT_CHARACTER) {
    if (width < 1 || width > 72) status = 34;
  } else if (exponent) {
    if (width < 7 || width > 20) status = 33;
  } else {
    if (width < 3 || width > 20) {
      status = 33;
    } else if (decimals + 1 >= width) {
      status = 67;
    }
  }
  if (status != 0) return;
  attr(field, FA_WIDTH) = width;
  attr(field, FA_DECIMALS) = decimals;
  if (exponent) attr(field, FA_EXPDIGITS) = 2;
}

void PTNOMTXT(int table, std::string_view text, int& status) {
  status = checkDefining(table);
  if (status == 0) {
    PtTable& t = tab(table);
    status = addText(text, t.nomen, t.nomenCount, {14, 83});
  }
}

void PTRECEND(int table, int& status) {
  status = checkRecord(table);
  if (status != 0) return;
  status = ptComputePositions(table);
  if (status == 0) ptState().recordDefining = false;
}

void PTTABEND(int table, int& status) {
  status = checkDefining(table);
  if (status != 0) return;
  PTSTATE& s = ptState();
  if (s.recordDefining || tab(table).recordLines == 0) {
    status = 74;
    return;
  }
  s.defining = false;
  s.definedTable = 0;
}

void PTTABOPT(int table, bool fieldList, bool additionalLines, int& status) {
  if (table < 1 || table > ptState().tableCount || tab(table).name.empty()) {
    status = 15;
    return;
  }
  status = 0;
  tab(table).switch1 = fieldList;
  tab(table).switch2 = additionalLines;
}

void PTDELTAB(std::string_view name, int& status) {
  const int table = findTable(name);
  if (table == 0) {
    status = 121;
    return;
  }
  status = 0;
  ptDeleteSlot(table);
}

}  // namespace kestra
