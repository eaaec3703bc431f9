// Status texts of the table printer (PTMSGTAB and their lookup PTMSGTXT), the
// field-table lookup with inheritance from the default fields (PTGFPR, the one
// fatal check of the module) and the diagnostic dump of the module state.
#include <algorithm>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"
#include "base/unit_files.hpp"
#include "platform/units.hpp"

namespace kestra {

// A status code becomes text through its position alone: code n reads positive[n - 1] here, code
// -n reads negative[n - 1], and PTMSGTXT fits the result into the caller's fixed-width string.
// Inserting or removing an entry in the middle would shift the text of every later code. The rest
// of the code works on the shared PTSTATE: PTGFPR answers what a field attribute is, falling back
// on the table's default field, and PTDUMP writes the state to a file. The two meet on a bad field
// index, where PTGFPR calls PTDUMP before it reports the misuse. PTDUMP reads the state directly
// and never through PTGFPR, so that path cannot loop.
const std::array<std::string_view, 126> PTMSGTAB::positive = {
    "Number of logical devices req. exceed number of available",     // 1
    "Requested logical device does not exist",                       // 2
    "There are too many text lines specified for program heading",   // 3
    "Table name length is out of range",                             // 4
    "Table mode is undefined",                                       // 5
    "Table name is a blank line",                                    // 6
    "Another table is under definition already",                     // 7
    "Table is not being defined",                                    // 8
    "No more lines available in table header",                       // 9
    "Text line is too long for text buffer",                         // 10
    "No more lines available in table leading text",                 // 11
    "Table can not be defined when another is in change status",     // 12
    "Table is not in change status",                                 // 13
    "No more lines available in nomenclature text",                  // 14
    "No such logical table number exists",                           // 15
    "No more text lines available in text buffer",                   // 16
    "Logical table number is not the one being defined",             // 17
    "Specified line does not exist in record for current table",     // 18
    "There is not room for another group definition",                // 19
    "No group exists with specified logical number",                 // 20
    "New group member is not on the same line as previous members",  // 21
    "Field sequential number is out of range",                       // 22
    "Fields are not in sequential order",                            // 23
    "One of the fields is already a member in a group",              // 24
    "Group name length is out of range",                             // 25
    "Unknown field type",                                            // 26
    "Group with specified name already exists",                      // 27
    "Record is already under definition",                            // 28
    "Record for current table has already been defined",             // 29
    "Specified number of lines in record is out of range",           // 30
    "Width of integer field is out of range",                        // 31
    "Unknown format specification for real value",                   // 32
    "Width of real field is out of range",                           // 33
    "Width of character field is out of range",                      // 34
    "Record is not under definition",                                // 35
    "Illegal wrap mode specified for lines in table record",         // 36
    "Specified line number is out of range",                         // 37
    "Number of lines for record has not been specified",             // 38
    "Specified line number does not exist in record",                // 39
    "Sequential field number is too large",                          // 40
    "A field can not have a sequential number less than one",        // 41
    "Specified sequential field number is already defined",          // 42
    "Specified sequential field is not the next in sequence",        // 43
    "No more fields available in buffer",                            // 44
    "Specified sequential field does not exist on specified line",   // 45
    "Field name has been specified previously",                      // 46
    "Field name length is out of range",                             // 47
    "",                                                              // 48
    "No more name fields available in buffer",                       // 49
    "",                                                              // 50
    "",                                                              // 51
    "",                                                              // 52
    "Field explanatory text is to long",                             // 53
    "Specified field adjustment method does not exist",              // 54
    "There is at least one line specified without any fields on",    // 55
    "Left adjustment within field can only be used for characters",  // 56
    "Centering of string can only be used for a character field",    // 57
    "Right adjustment within field can only be used for character",  // 58
    "Adjusted field can not be on the same line is ref. field",      // 59
    "Field can not be put in front of field in front of itself",     // 60
    "Field can not be put behind a field that is behind itself",     // 61
    "Device type is not screen (1) or file (0)",                     // 62
    "Invalid mode specification for table",                          // 63
    "All fields must have an absolute location for table mode 1",    // 64
    "Fields are overlapping each other for mode 1 table",            // 65
    "The 1:st field on the first line can not have a relative loc",  // 66
    "Too many decimals for field width",                             // 67
    "A chain of field dependencies can not be handled/positioned",   // 68
    "The absolute position for field is outside the table width",    // 69
    "Absolute field positioning can only be used for mode 1 table",  // 70
    "Relative positioning can only be used for a mode 1 table",      // 71
    "Logical table number is not the one being defined or changed",  // 72
    "No more logical dependencies can be specified (full buffer)",   // 73
    "Record has not been defined or is under definition",            // 74
    "Field is already member in a group",                            // 75
    "New group member is not a neighbour of an old group member",    // 76
    "Field is union member and can not be a member in a group",      // 77
    "Field is already a union member",                               // 78
    "Field is group member and can not be a member in a union",      // 79
    "A field can not make a union with itself",                      // 80
    "Field to build union with already has a previous field",        // 81
    "Field to build union with already has a next field",            // 82
    "Additional text lines in nomenclature can not have length 0",   // 83
    "Additional text lines in nomenclature can not be blank lines",  // 84
    "The table leading text line can not have the length zero",      // 85
    "The table leading text line can not be a blank line",           // 86
    "The table name text line can not be a blank line",              // 87
    "Specified table does not exist",                                // 88
    "Specified logical device does not exist",                       // 89
    "Field in selected table is wider than output device width",     // 90
    "Field could not be found on line in internal routine GLINE!!",  // 91
    "Logical device name can not be of length zero",                 // 92
    "Logical device name is too long",                               // 93
    "Logical device name can not be a blank line",                   // 94
    "Logical device already exists",                                 // 95
    "Requested text line is not stored in text buffer",              // 96
    "Text string in buffer is longer than supplied char. variable",  // 97
    "Call back function name length is out of range",                // 98
    "Call back function name is a blank line",                       // 99
    "Action argument in call to PTSEND is out of range",             // 100
    "Specified logical table has not been activated",                // 101
    "Text line 1 in call to PTWTXT is longer than output device",    // 102
    "Text line could not be wrapped",                                // 103
    "Line indentation can not be more than half the device width",   // 104
    "Routine PTPTXW can not be called with two blank lines",         // 105
    "A wrap position less or equal to zero can not be used",         // 106
    "Specified field is not of type integer",                        // 107
    "Number of transferred integers to PTPIAR is less than one",     // 108
    "Number of transf. integers to PTPIAR is more than nr. int.f.",  // 109
    "Number of transferred reals to PTPRAR is less than one",        // 110
    "Number of transf. reals to PTPRAR is more than nr.of real f.",  // 111
    "Number of transf. char. strings to PTPCAR is less than one",    // 112
    "Specified field is not of type real",                           // 113
    "Specified field is not of type character",                      // 114
    "Numb of tran. char. strings to PTPCAR is more than nr.chr.f.",  // 115
    "No device has been activated",                                  // 116
    "Device file name length is equal to zero",                      // 117
    "Selected device is not directed to a file",                     // 118
    "Error during close of old print file",                          // 119
    "Error during open of print file",                               // 120
    "No table defined with specified name",                          // 121
    "Error during output of KORVA header page to print file",        // 122
    "Line exists in table where no fields has been defined",         // 123
    "Logical dep. is allowed for integer & character fields only",   // 124
    "Logical device name does not exist",                            // 125
    "No logical device names exist",                                 // 126
};
// Indexed by the negated code less one: -1 is at [0] and -9 at [8]. The size 9, like the 126 of
// the positive texts, is repeated as a literal in the range tests of PTMSGTXT, so an added text
// needs both places changed.
const std::array<std::string_view, 9> PTMSGTAB::negative = {
    "Data base application is not implemented.",             // -1
    "TABLOX module ERROR detected in routine PTPIVA",        // -2
    "TABLOX module ERROR detected in routine PTPIAR",        // -3
    "TABLOX module ERROR detected in routine PTPRVA",        // -4
    "TABLOX module ERROR detected in routine PTPRAR",        // -5
    "TABLOX module ERROR detected in routine PTPCVA",        // -6
    "TABLOX module ERROR detected in routine PTPCAR",        // -7
    "PTPEND has not been called since last output of data",  // -8
    "TABLOX module ERROR detected in routine PTPFTX",        // -9
};

// The string is input as well as output: its length on entry is the field width, as with a Fortran
// character argument, and its old content is lost. The length is the same on return, so a caller
// that passes an empty string gets an empty string back.
void PTMSGTXT(int code, std::string& text) {
  // Taken before the first assign, because every later step cuts or pads to this length.
  const std::size_t width = text.size();
  std::string_view found;
  // Code 0 belongs to neither table and, like 127 or -10, ends in the out-of-range text.
  if (code >= 1 && code <= 126) {
    found = PTMSGTAB::positive[static_cast<std::size_t>(code - 1)];
  } else if (code >= -9 && code <= -1) {
    // The range test has already limited the code to -9 to -1, so negating it cannot overflow.
    found = PTMSGTAB::negative[static_cast<std::size_t>(-code - 1)];
  } else {
    // The template "MESSAGE OUT OF RANGE, REQUESTED NR = $$$$$$$$$" with the
    // code in its nine-character field, as the message module fills it.
    text.assign(width, ' ');
    // The fixed part is 37 characters and the number takes 9, so the caller needs 46 for the whole
    // line. With a width of 40, code 127 keeps only three leading blanks of its number field and
    // the digits are lost.
    const std::string line = "MESSAGE OUT OF RANGE, REQUESTED NR = " + fortranI(code, 9);
    // The number of characters replaced equals the number put in, which keeps the length at width
    // whether the line is longer or shorter.
    text.replace(0, std::min(width, line.size()), line.substr(0, std::min(width, line.size())));
    return;
  }
  // Blanks first, then the text over them: "Table mode is undefined" has 23 characters, so a width
  // of 30 leaves 7 blanks behind it and a width of 10 keeps "Table mode".
  text.assign(width, ' ');
  text.replace(0, std::min(width, found.size()), found.substr(0, std::min(width, found.size())));
}

// Returns the field's own attribute when it is not 0, else, for the attributes that inherit, that
// of the table's default field of the same type. Since 0 stands for "not set", a real field whose
// own decimals are 0 takes the default's: own 0 and default 3 give 3. Fields and attributes count
// from 1.
int PTGFPR(int table, int field, int attribute) {
  const PTSTATE& s = ptState();
  // The bound is the number of entries handed out, not the capacity of 200. The accessors below
  // index without a check, so the code relies on PGMISUSE not returning.
  if (field < 1 || field > s.itfld.used) {
    // The dump comes first so that the state is already written when the misuse is reported.
    PTDUMP();
    PGMISUSE("PTGFPR", "Pointer to ITFLD is out of range", field);
  }
  // Unlike a bad field index, a bad attribute number is not fatal; its 0 looks the same to the
  // caller as an attribute that is not set.
  if (attribute < 1 || attribute > PT_FIELD_ATTRIBUTES) return 0;
  const int own = attr(field, attribute);
  // Attributes 3 to 8, 17 and 19 inherit. The link kind (19) does so without its companions 20 and
  // 21, which are returned as the field itself holds them, even when 0.
  const bool inherited =
      (attribute >= FA_TYPE && attribute <= FA_COLUMN) || attribute == FA_SCALE || attribute == FA_LINK;
  if (own != 0 || !inherited) return own;
  // The field's own type picks the default entry. The type cannot really be inherited, although it
  // is in the inheriting range: a type of 0 fails the next test and comes back as 0.
  const int type = attr(field, FA_TYPE);
  // The table number is tested against the capacity, not the used slots. A number outside it only
  // switches the inheritance off, which leaves the field's own 0.
  if (table < 1 || table > PT_MAX_TABLES || type < FT_INTEGER || type > FT_DOUBLE) return own;
  const int fallback = tab(table).defaults[static_cast<std::size_t>(type - 1)];
  // A default that has not been taken is 0 and stops here, before it could be used as an index.
  if (fallback < 1 || fallback > s.itfld.used) return own;
  // Read directly and not through PTGFPR, so inheritance goes one level deep: a 0 in the default
  // entry is the final answer.
  return attr(fallback, attribute);
}

// ---- Dump ----------------------------------------------------------------------

namespace {

// The dump's lines as Fortran formatted output writes them: integers
// right-justified in fixed fields, a format with fewer integer fields than
// values starting again on a new line.
class DumpWriter {
 public:
  // Keeps only the unit number; PTDUMP opens the unit before the first line and closes it after
  // the last.
  explicit DumpWriter(int unit) : unit_(unit) {}

  void line(std::string_view text) { platform::unitWriteLine(unit_, text); }
  void empty2() {
    line("");
    line("");
  }
  // label followed by the values, perLine of them (width w each) to a line;
  // every further line starts with the label again. No value: the label
  // alone, where blanks that only position the next field write nothing.
  void values(std::string_view label, const std::vector<int>& values, int w, int perLine) {
    // An empty list still gives one line, so a reader can tell an empty row from a missing one.
    if (values.empty()) {
      line(trimBlanks(label).empty() ? std::string_view("") : label);
      return;
    }
    std::size_t i = 0;
    // Testing at the end is enough because the list is not empty here. The index i runs on across
    // the lines while k restarts, so 36 values at 15 to a line give 15, 15 and 6. perLine must be
    // at least 1, or i would never advance and the loop would not end.
    do {
      std::string text(label);
      for (int k = 0; k < perLine && i < values.size(); ++k, ++i) text += fortranI(values[i], w);
      line(text);
    } while (i < values.size());
  }

 private:
  int unit_;
};

// Copies the first count elements of one of the fixed arrays, whose unused tail would otherwise be
// dumped too. count must lie between 0 and the array's size; it is not tested.
std::vector<int> listOf(const auto& array, int count) {
  return std::vector<int>(array.begin(), array.begin() + count);
}

}  // namespace

// Reads the state through a const reference, with the stored counts as loop bounds, so those must
// stay within the capacities. The active table's layout and buffers and the program identification
// texts are not written.
void PTDUMP() {
  const PTSTATE& s = ptState();
  const int unit = s.dumpUnit;
  int iostat = 0;
  UTOPEN(unit, " ", "PTDUMP", ".DMP", "NEW", "FORMATTED", iostat);
  // The dump gives up silently: the close overwrites iostat and the caller learns nothing. PTGFPR
  // then goes on to its misuse report without a dump.
  if (iostat != 0) {
    UTCLOSE(unit, iostat);
    return;
  }
  DumpWriter out(unit);
  const auto i8 = [](int v) { return fortranI(v, 8); };

  out.empty2();
  out.line(" Number of tables                         :" + i8(s.tableCount));
  out.line(" Number of defined logical devices        :" + i8(s.deviceCount));
  out.line(" Table being defined at the moment        :" + i8(s.definedTable));
  // After a PTGFPR failure, this is the upper limit the rejected field index was compared with.
  out.line(" Number of fields used in field buffer    :" + i8(s.itfld.used));
  out.line(" Number of names used in name buffer      :" + i8(s.namesUsed));
  out.line(" Last table used in common block          :" + i8(s.rotation));
  out.line(" Number of lines in program heading print :" + i8(s.programLines));
  out.line(" Number of lines in text buffer           :" + i8(s.textUsed));

  out.empty2();
  out.line(" The following devices have been defined:");
  for (int i = 1; i <= s.deviceCount; ++i) {
    const PtDevice& d = s.device[static_cast<std::size_t>(i - 1)];
    // The order is open flag, unit, type, width, height, which is not that of PtDevice. Columns of
    // 4 leave no gap before a four-digit number: type 0 and width 1310 read "   01310".
    out.values("     Device" + fortranI(i, 3) + ":", {d.open, d.unit, d.type, d.width, d.height}, 4, 5);
  }

  // Without tables these sections are left out, headings included. As a deletion does not lower
  // tableCount, the slots of deleted tables appear as well.
  if (s.tableCount > 0) {
    const auto table = [&](int t) -> const PtTable& { return s.table[static_cast<std::size_t>(t - 1)]; };
    for (int t = 1; t <= s.tableCount; ++t) {
      out.empty2();
      // The three unlabelled numbers are mode, line alignment and width, in that order.
      out.line(" Table number:" + fortranI(t, 4) + " with data:" + fortranI(table(t).mode, 5) +
               fortranI(table(t).lineAlign, 5) + fortranI(table(t).width, 5));
    }
    for (int t = 1; t <= s.tableCount; ++t) {
      out.empty2();
      out.line(" Table number:" + fortranI(t, 4) + " with the following table header lines");
      out.values(" ", listOf(table(t).header, table(t).headerCount), 3, 20);
    }
    for (int t = 1; t <= s.tableCount; ++t) {
      out.empty2();
      out.line(" Table nomenclature:" + fortranI(t, 4) + " with the following additional text");
      out.values(" ", listOf(table(t).nomen, table(t).nomenCount), 3, 20);
    }
    for (int t = 1; t <= s.tableCount; ++t) {
      const PtTable& tb = table(t);
      out.empty2();
      out.line(" Table number " + fortranI(t, 4) + ", with the following specification:");
      out.line("     Number of lines in record        :" + fortranI(tb.recordLines, 4));
      out.line("     Pointer to default integer size  :" + fortranI(tb.defaults[0], 4));
      out.line("     Pointer to default real size     :" + fortranI(tb.defaults[1], 4));
      out.line("     Pointer to default character size:" + fortranI(tb.defaults[2], 4));
      out.line("     Number of lines in record        :" + fortranI(tb.defaults[3], 4));
      out.line("     Pointer to default integer size  :");
      out.line("     Wrap mode for lines (l/r):");
      std::vector<int> wrap{tb.defaults[3]};
      for (int j = 0; j < tb.recordLines; ++j) wrap.push_back(tb.wrapMode[static_cast<std::size_t>(j)]);
      out.values("     ", wrap, 3, 20);
      out.line("     Number of defined groups:" + fortranI(0, 4));
    }
    for (int t = 1; t <= s.tableCount; ++t) {
      const PtTable& tb = table(t);
      out.empty2();
      out.line(" Table number:" + fortranI(t, 4) + ", is defined by" + fortranI(tb.recordLines, 4) +
               " lines with fields");
      // The numbers printed are ITFLD indices in sequence order and match the "Fld" numbers of the
      // next section. A record line with 20 fields takes two lines, 15 and 5; one without fields
      // shows the bare label.
      for (int j = 0; j < tb.recordLines; ++j) {
        out.values("     Fields:",
                   listOf(tb.fields[static_cast<std::size_t>(j)], tb.fieldCount[static_cast<std::size_t>(j)]),
                   4, 15);
      }
    }
  }

  out.empty2();
  out.line(" The following fields have been defined:");
  // Prints the entries as stored, without inheritance, so a 0 in columns 4 to 8, 17 or 19 may
  // stand for a value that PTGFPR would take from the default field. All 23 attributes fit on one
  // line per entry.
  for (int i = 1; i <= s.itfld.used; ++i) {
    const ItfldEntry& e = s.itfld.entry[static_cast<std::size_t>(i - 1)];
    out.values(" Fld" + fortranI(i, 3) + ":", std::vector<int>(e.begin(), e.end()), 3, PT_FIELD_ATTRIBUTES);
  }

  out.empty2();
  out.line(" The following table names have been specified:");
  // No number is printed, so the position in the list gives the table number. A free slot has an
  // empty name and shows as a blank line, which keeps the count right; names are cut at 10
  // characters.
  for (int t = 1; t <= s.tableCount; ++t)
    out.line("     " + padTo(s.table[static_cast<std::size_t>(t - 1)].name, 10));

  out.empty2();
  out.line(" The following fields have been defined:");
  // Position again stands for the entry number, and free entries keep their place as blank lines.
  for (int i = 1; i <= s.namesUsed; ++i)
    out.line("     " + padTo(s.names[static_cast<std::size_t>(i - 1)], PT_NAME_WIDTH));

  out.empty2();
  out.line(" The following text strings have been specified:");
  // Each buffer line gives two lines, its link and then its piece. A longer text has to be
  // followed through the links: 300 characters need at least three entries, as a piece holds at
  // most 131. The in-use flag is not shown, so a free line and a piece of blanks look alike here.
  for (int i = 1; i <= s.textUsed; ++i) {
    out.line(" String number: " + fortranI(i, 5) +
             " continued on line:" + fortranI(s.textLink[static_cast<std::size_t>(i - 1)], 5));
    out.line(" " + padTo(s.text[static_cast<std::size_t>(i - 1)], PT_TEXT_WIDTH));
  }

  UTCLOSE(unit, iostat);
}

}  // namespace kestra
