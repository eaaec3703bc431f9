// Checks the table printer's devices and set-up, the definition of tables
// (statuses and the order in which they are checked, the slots and their
// rotation, the text buffer), the inheritance of field attributes from a
// table's default fields, and the positions computed for each table mode.
#include <string>
#include <vector>

#include "table_test_support.hpp"

namespace kestra::tabletest {
namespace {

// The tests drive the table calls through their status codes, then read the shared state back
// through ptState(), dev(), tab(), fld() and attr() to see what was stored. A definition is a
// sequence: PTDEFTAB opens the table, PTRECBEG its record, fields follow, and PTRECEND and
// PTTABEND close them in that order. Where an input breaks several rules at once, the expected
// status pins down which check runs first. Many steps build on what earlier calls in the same test
// left behind, so moving or dropping one changes the numbers expected later.
class TableDevicesTest : public TableTest {};

TEST_F(TableDevicesTest, DefiningDevices) {
  int device = 0;
  int status = -1;
  PTDEFDEV("SCREEN", 6, 1, device, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(device, 1);
  EXPECT_EQ(dev(1).width, 79);
  EXPECT_EQ(dev(1).height, 24);
  PTDEFDEV("FILE", 20, 0, device, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dev(2).width, 131);
  EXPECT_EQ(dev(2).height, 60);  // the page writer's page size

  // The rows run in order against one growing device list, so they cannot be reordered. SCREEN and
  // FILE hold 1 and 2, the three accepted rows take 3, 4 and 5, and SIXTH meets a full list with
  // status 1. Rows refused in between use up no number, which is why CSV gets 4.
  const struct {
    std::string name;
    int type;
    int status;
    int device;
  } cases[] = {
      {"", 0, 92, 0},
      {"ABCDEFGHIJK", 0, 93, 0},
      {"ABCDEFGHIJ  ", 0, 0, 3},  // ten characters and
                                  // trailing blanks
      {"     ", 0, 92, 0},        // all blank: no length without trailing blanks
      {"NEW", 3, 62, 0},
      {"NEW", -1, 62, 0},
      {"SCREEN", 2, 95, 1},  // the existing device,
                             // unchanged
      {"FILE  ", 1, 95, 2},
      {"CSV", 2, 0, 4},
      {"SPARE", 0, 0, 5},
      {"SIXTH", 0, 1, 0},
      {"", 9, 92, 0},  // the name is checked before the type
  };
  for (const auto& c : cases) {
    // Resetting the number before each call keeps a refused row from passing on the number left by
    // the row before it.
    device = 0;
    PTDEFDEV(c.name, 30, c.type, device, status);
    EXPECT_EQ(status, c.status) << "'" << c.name << "'";
    EXPECT_EQ(device, c.device) << "'" << c.name << "'";
  }
  // The SCREEN row asked for unit 30 and type 2. Unit 6 and type 1 must still be there, because a
  // repeated name returns the existing number along with status 95 and leaves the entry as it was.
  EXPECT_EQ(dev(1).type, 1);
  EXPECT_EQ(dev(1).unit, 6);
}

TEST_F(TableDevicesTest, SelectingDevices) {
  int device = 0;
  int status = -1;
  PTDEFDEV("SCREEN", 6, 1, device, status);
  PTDEFDEV("FILE", 20, 0, device, status);
  PTSELDEV("FILE   ", device, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(device, 2);
  EXPECT_EQ(ptState().currentDevice, 2);
  PTSELDEV("file", device, status);  // case counts
  EXPECT_EQ(status, 89);
  PTSELDEV("", device, status);
  EXPECT_EQ(status, 92);
  PTSELDEV("SCREENSCREEN", device, status);
  EXPECT_EQ(status, 93);
  PTSELDEV("  ", device, status);
  EXPECT_EQ(status, 92);
  // None of the four refused selections may disturb the choice made earlier, so output would still
  // go to FILE.
  EXPECT_EQ(ptState().currentDevice, 2);
}

TEST_F(TableDevicesTest, SettingThePrintFile) {
  int device = 0;
  int status = -1;
  PTDEFDEV("SCREEN", 6, 1, device, status);
  PTDEFDEV("FILE", 20, 0, device, status);
  PTDEFDEV("CSV", 22, 2, device, status);
  EXPECT_EQ(dev(2).directory, "[]");
  EXPECT_EQ(dev(2).file, "TABLOX");
  EXPECT_EQ(dev(2).extension, ".LIS");

  // A device of type 1 takes no print file, hence 118, while an unknown name gives 89. A blank
  // file name is refused with 117 and leaves the default name in place.
  PTSETFIL("SCREEN", "dir/", "name", status);
  EXPECT_EQ(status, 118);
  PTSETFIL("NONE", "dir/", "name", status);
  EXPECT_EQ(status, 89);
  PTSETFIL("FILE", "dir/", "    ", status);
  EXPECT_EQ(status, 117);
  EXPECT_EQ(dev(2).file, "TABLOX");

  // Leading blanks are dropped from both directory and file name. The extension is not part of the
  // call and stays the one belonging to the device type, .LIS here and .csv for type 2.
  PTSETFIL("FILE", "   /tmp/reports/", "  report", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dev(2).directory, "/tmp/reports/");
  EXPECT_EQ(dev(2).file, "report");
  EXPECT_EQ(dev(2).extension, ".LIS");
  // An empty directory is a valid value, unlike an empty file name: it replaces the preset one
  // instead of leaving it unchanged.
  PTSETFIL("CSV", "", "results", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dev(3).directory, "");
  EXPECT_EQ(dev(3).extension, ".csv");
  // Names longer than the described 80 characters are kept whole.
  PTSETFIL("CSV", std::string(300, 'd') + "/", std::string(100, 'x'), status);
  EXPECT_EQ(dev(3).directory, std::string(300, 'd') + "/");
  EXPECT_EQ(dev(3).file, std::string(100, 'x'));
}

TEST_F(TableDevicesTest, ChangingTheSize) {
  int device = 0;
  int status = -1;
  PTDEFDEV("FILE", 20, 0, device, status);
  // The height comes before the width in this call. Zero leaves a dimension alone, and a width of
  // 2000 is cut to 1310 with status 0 rather than refused.
  PTDEVSIZ(device, 0, 2000, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dev(1).width, 1310);
  PTDEVSIZ(device, 40, 0, status);
  EXPECT_EQ(dev(1).width, 1310);
  EXPECT_EQ(dev(1).height, 40);
  // Negative sizes act like zero, so the height of 40 set just before survives.
  PTDEVSIZ(device, -5, -5, status);
  EXPECT_EQ(dev(1).height, 40);
  // Just one device is defined, so 2 lies above the valid numbers and 0 below them; both give
  // status 2.
  PTDEVSIZ(2, 10, 10, status);
  EXPECT_EQ(status, 2);
  PTDEVSIZ(0, 10, 10, status);
  EXPECT_EQ(status, 2);
}

TEST_F(TableDevicesTest, ProgramHeading) {
  int status = -1;
  const std::vector<std::string> extra = {"FIRST EXTRA", "SECOND EXTRA"};
  PTPRGHDR("KEST", "PROGRAM", "A description", "1234567890", "GNU", "", "12-JAN-2024", extra, status);
  EXPECT_EQ(status, 0);
  const PTSTATE& s = ptState();
  // Two fixed lines plus the two extra ones make four. The extra lines therefore start at index 2.
  EXPECT_EQ(s.programLines, 4);
  //                                  columns 10-17     19-27     29-35   37-47
  EXPECT_EQ(s.programHeading[0], padTo("PROGRAM: KEST     PROGRAM   1234567 12-JAN-2024", 60));
  EXPECT_EQ(s.programHeading[1], std::string(60, ' '));
  EXPECT_EQ(s.programHeading[2], padTo("FIRST EXTRA", 60));
  EXPECT_EQ(s.programHeading[3], padTo("SECOND EXTRA", 60));
  // The stored version keeps eight of the ten characters given, while the heading line has room
  // for seven, so the two expectations differ on purpose.
  EXPECT_EQ(s.version, "12345678");

  const std::vector<std::string> five(5, "X");
  // Five extra lines are too many. The call is refused before it replaces the line count or the
  // system name, so the heading set earlier remains usable.
  PTPRGHDR("OTHER", "P", "", "", "", "", "", five, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(s.programLines, 4);
  EXPECT_EQ(s.systemName, "KEST    ");
}

// ---- Definition statuses ------------------------------------------------------

class TableDefinitionTest : public TableTest {
 protected:
  // Returns with both the table and its record still open, so a test can go straight on to fields
  // or headers. The default mode 4 computes the columns itself; tests that set columns by hand
  // pass 1.
  int begin(const std::string& name, int mode = 4) {
    int table = 0;
    bool exists = true;
    int status = -1;
    PTDEFTAB(name, mode, table, exists, status);
    EXPECT_EQ(status, 0);
    PTRECBEG(table, status);
    EXPECT_EQ(status, 0);
    return table;
  }
};

TEST_F(TableDefinitionTest, StartingADefinition) {
  int table = 0;
  bool exists = false;
  int status = -1;
  // Each row breaks at least one rule, and the rows with two faults fix the order: length, then
  // mode, then blank name. Three blanks with mode 9 give 5, whereas ten blanks with the valid mode
  // 1 get as far as 6.
  const struct {
    std::string name;
    int mode;
    int status;
  } refused[] = {
      {"", 1, 4},           {"ELEVENCHARS", 1, 4}, {"ELEVENCHARS", 9, 4},  // length before mode
      {"T", 0, 5},          {"T", 5, 5},           {"   ", 9, 5},          // mode before blank name
      {"          ", 1, 6},
  };
  for (const auto& c : refused) {
    PTDEFTAB(c.name, c.mode, table, exists, status);
    EXPECT_EQ(status, c.status) << "'" << c.name << "' " << c.mode;
  }
  // Success here also shows that the refused calls left no definition open, since an open one
  // would have answered 7.
  PTDEFTAB("T", 1, table, exists, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(table, 1);
  EXPECT_FALSE(exists);
  PTDEFTAB("", 0, table, exists, status);
  EXPECT_EQ(status, 7);  // another table under definition comes first
}

TEST_F(TableDefinitionTest, AnExistingNameStartsNoDefinition) {
  define({"SUMMARY", 4, {}, 1, {{1, "A", "", "I"}}, {}});
  int table = 0;
  bool exists = false;
  int status = -1;
  // The name is found, so the call hands back table 1 with status 0 although the mode differs from
  // the stored 4. Callers must look at exists before they go on defining, because no table is open
  // afterwards and PTTHEAD answers 8.
  PTDEFTAB("SUMMARY", 2, table, exists, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(exists);
  EXPECT_EQ(table, 1);
  PTTHEAD(table, "HEADER", status);
  EXPECT_EQ(status, 8);
}

TEST_F(TableDefinitionTest, OperationsCheckTheTableBeingDefined) {
  int status = -1;
  PTRECBEG(1, status);
  EXPECT_EQ(status, 8);
  const int t = begin("T");
  // With a table open, a number other than its own gives 17; with none open the answer was 8.
  PTTHEAD(t + 1, "X", status);
  EXPECT_EQ(status, 17);
  PTDEFFLD(t + 1, 1, 1, "A", "", "I", status);
  EXPECT_EQ(status, 17);
  PTRECBEG(t, status);
  EXPECT_EQ(status, 28);
  int ok = 0;
  // The failed end leaves the record open, so the field can still be added and the same call then
  // succeeds. It uses its own status variable, which keeps the expected 55 apart from the later
  // checks.
  PTRECEND(t, ok);
  ASSERT_EQ(ok, 55);  // the line has no field
  PTDEFFLD(t, 1, 1, "A", "", "I", status);
  PTRECEND(t, status);
  EXPECT_EQ(status, 0);
  // A record can be begun once per table: 28 while it is open, 29 once it has ended.
  PTRECBEG(t, status);
  EXPECT_EQ(status, 29);
  PTDEFFLD(t, 1, 2, "B", "", "I", status);
  EXPECT_EQ(status, 35);  // the record is no longer under definition
  PTIWID(t, 5, status);
  EXPECT_EQ(status, 35);
}

TEST_F(TableDefinitionTest, DefiningFields) {
  const int t = begin("T");
  int status = -1;
  PTRECLIN(t, 9, status);
  EXPECT_EQ(status, 30);
  PTRECLIN(t, 2, status);
  EXPECT_EQ(status, 0);
  PTDEFFLD(t, 1, 1, "A", "", "I", status);
  EXPECT_EQ(status, 0);
  const struct {
    int line;
    int sequence;
    std::string type;
    int status;
  } cases[] = {
      {0, 2, "I", 39}, {3, 2, "I", 39},  {1, 37, "I", 40},
      {1, 0, "I", 41}, {1, 3, "I", 43},  {1, 1, "I", 43},  // redefining the last field
      {1, 2, "C", 26}, {1, 37, "C", 40}, {2, 2, "I", 43},
  };
  for (const auto& c : cases) {
    PTDEFFLD(t, c.line, c.sequence, "B", "", c.type, status);
    EXPECT_EQ(status, c.status) << c.line << " " << c.sequence << " " << c.type;
  }
  PTDEFFLD(t, 1, 2, "B", "", "I ", status);  // trailing blank accepted
  EXPECT_EQ(status, 0);
  PTDEFFLD(t, 1, 1, "C", "", "I", status);
  EXPECT_EQ(status, 42);
  PTDEFFLD(t, 1, 3, std::string(61, 'N'), "", "A", status);
  EXPECT_EQ(status, 47);  // stays defined without a name
  EXPECT_EQ(tab(t).fieldCount[0], 3);
  // One character above the 1310 limit. As with the name that was too long, the status reports an
  // error but the field has been added, so the next sequence number moves on.
  PTDEFFLD(t, 1, 4, "N", std::string(1311, 'x'), "A", status);
  EXPECT_EQ(status, 53);
  EXPECT_EQ(tab(t).fieldCount[0], 4);
  for (const char* type : {"F", "E", "A", "DF", "DE"}) {
    // Taking the count plus one keeps the sequence free of gaps, whatever the number of types in
    // the list.
    PTDEFFLD(t, 2, tab(t).fieldCount[1] + 1, "X", "", type, status);
    EXPECT_EQ(status, 0) << type;
  }
  const int f = tab(t).fields[1][4];
  EXPECT_EQ(attr(f, FA_TYPE), FT_DOUBLE);
  EXPECT_EQ(attr(f, FA_FORMAT), FMT_E);
}

TEST_F(TableDefinitionTest, FieldFormats) {
  const int t = begin("T", 1);
  int status = -1;
  PTDEFFLD(t, 1, 1, "F", "", "F", status);
  PTDEFFLD(t, 1, 2, "E", "", "DE", status);
  PTDEFFLD(t, 1, 3, "I", "", "I", status);
  PTDEFFLD(t, 1, 4, "A", "", "A", status);
  // The rows probe the edges for each type. For F, width 5 allows 3 decimals but not 4. Integers
  // stop at 20, texts at 72, and E fields need at least 7. Sequence 5 does not exist, so it gives
  // 45 whatever the width.
  const struct {
    int sequence;
    int width;
    int decimals;
    int status;
  } cases[] = {
      {1, 5, 4, 67}, {1, 5, 3, 0},   {1, 2, 0, 33}, {1, 21, 0, 33}, {2, 6, 0, 33}, {2, 7, 99, 0},
      {3, 0, 0, 31}, {3, 21, 0, 31}, {3, 20, 0, 0}, {4, 73, 0, 34}, {4, 72, 0, 0}, {5, 5, 0, 45},
  };
  for (const auto& c : cases) {
    PTFLDFMT(t, 1, c.sequence, c.width, c.decimals, status);
    EXPECT_EQ(status, c.status) << c.sequence << " " << c.width << " " << c.decimals;
  }
  PTFLDFMT(t, 2, 1, 5, 0, status);
  EXPECT_EQ(status, 39);
  PTFLDPOS(t, 1, 1, 0, status);
  EXPECT_EQ(status, 69);
  PTFLDPOS(t, 1, 9, 0, status);
  EXPECT_EQ(status, 45);  // the field before the column
}

TEST_F(TableDefinitionTest, DefaultFormats) {
  const int t = begin("T", 2);
  int status = -1;
  // No field has been defined yet, but the answer is 70 and not 45: mode 2 places its fields
  // itself, and that is checked before the field is looked up.
  PTFLDPOS(t, 1, 1, 5, status);
  EXPECT_EQ(status, 70);
  // PTRFMT may change the scale passed in, so each row also gives its value afterwards. A scale of
  // -2 becomes 0, and 3 + 0 + 6 = 9 then fits width 10. With scale 1 the need is 10, so width 9
  // fails and 10 passes. For F the width must merely exceed the decimals: 3 with 2 is accepted,
  // though PTFLDFMT refuses 5 with 4.
  const struct {
    int width;
    int decimals;
    std::string format;
    int scale;
    int status;
    int scaleAfter;
  } cases[] = {
      {10, 3, "G", 1, 32, 1},  {10, 3, "G", -1, 32, -1},  // the format is checked first
      {10, 3, "E ", -2, 0, 0}, {9, 3, "E", 1, 33, 1},     // E needs decimals + scale + 6
      {10, 3, "E", 1, 0, 1},   {6, 2, "E", 0, 33, 0},    {21, 3, "F", 0, 33, 0},
      {3, 2, "F", 0, 0, 0},    {3, 3, "F", 0, 33, 0},
  };
  for (const auto& c : cases) {
    // A copy is needed because the call takes the scale by reference and the rows are const.
    int scale = c.scale;
    PTRFMT(t, c.width, c.decimals, c.format, scale, status);
    EXPECT_EQ(status, c.status) << c.width << " " << c.decimals << " " << c.format << " " << c.scale;
    EXPECT_EQ(scale, c.scaleAfter);
  }
  PTIWID(t, 21, status);
  EXPECT_EQ(status, 31);
  PTCWID(t, 73, status);
  EXPECT_EQ(status, 34);
}

TEST_F(TableDefinitionTest, HeaderAndNomenclatureTexts) {
  const int t = begin("T");
  int status = -1;
  PTTHEAD(t, "", status);
  EXPECT_EQ(status, 6);
  PTTHEAD(t, "    ", status);
  EXPECT_EQ(status, 6);  // trimmed length 0
  PTTHEAD(t, std::string(1311, 'h'), status);
  EXPECT_EQ(status, 10);
  // The length is measured without trailing blanks, so 1313 characters pass where 1311 solid ones
  // failed.
  PTTHEAD(t, std::string(1310, 'h') + "   ", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ptState().textUsed, 10);  // 1310 characters in pieces of 131
  std::string back;
  EXPECT_EQ(ptReadText(tab(t).header[0], back), 0);
  EXPECT_EQ(back, std::string(1310, 'h'));
  // The long text was the first header line; these nine bring the table to its limit of ten.
  for (int i = 2; i <= 10; ++i) {
    PTTHEAD(t, "H" + std::to_string(i), status);
    EXPECT_EQ(status, 0);
  }
  PTTHEAD(t, "H11", status);
  EXPECT_EQ(status, 9);

  PTNOMTXT(t, "", status);
  EXPECT_EQ(status, 83);
  PTNOMTXT(t, "   ", status);
  EXPECT_EQ(status, 83);  // trimmed length 0
  PTNOMTXT(t, std::string(1311, 'n'), status);
  EXPECT_EQ(status, 10);
  // The refused texts above used up none of the ten nomenclature lines, so all ten fit and the
  // eleventh gives 14.
  for (int i = 1; i <= 10; ++i) PTNOMTXT(t, "N", status);
  PTNOMTXT(t, "N", status);
  EXPECT_EQ(status, 14);
}

TEST_F(TableDefinitionTest, ABlankPieceInsideATextKeepsItsLine) {
  const int t = begin("T");
  int status = -1;
  // The 302 characters split into 131, 131 and 40. A blank second piece must still count as
  // occupied, otherwise NEXT could be stored in its place and the first text would no longer read
  // back whole.
  const std::string text = "A" + std::string(300, ' ') + "B";  // three pieces, the second all blank
  PTTHEAD(t, text, status);
  EXPECT_EQ(status, 0);
  PTTHEAD(t, "NEXT", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ptState().textUsed, 4);
  std::string back;
  EXPECT_EQ(ptReadText(tab(t).header[0], back), 0);
  EXPECT_EQ(back, text);
}

TEST_F(TableDefinitionTest, FullStores) {
  // Three tables of ten header and ten nomenclature lines of 1310 characters
  // fill the 600 text-buffer lines.
  const std::vector<std::string> texts(10, std::string(1310, 't'));
  for (const std::string name : {"A", "B", "C"}) define({name, 4, texts, 1, {{1, "F", "", "I"}}, texts});
  EXPECT_EQ(ptState().textUsed, 600);
  const int t = begin("D");
  int status = -1;
  PTTHEAD(t, "H", status);
  EXPECT_EQ(status, 16);
  EXPECT_EQ(tab(t).headerCount, 0);
  // The field entry is made before its explanation is stored, so a full text buffer gives 16 but
  // still leaves the field counted.
  PTDEFFLD(t, 1, 1, "N", "explanation", "I", status);
  EXPECT_EQ(status, 16);  // the field stays, without its explanation
  EXPECT_EQ(tab(t).fieldCount[0], 1);

  // 200 field-table entries: A, B, C and D take 4 defaults and 1 field each,
  // which leaves 180.
  PTRECLIN(t, 8, status);
  int defined = 1;
  for (int line = 1; line <= 8 && status == 0; ++line) {
    for (int k = line == 1 ? 2 : 1; k <= 36; ++k) {
      // Empty names and explanations need no text line, so the full text buffer cannot end the
      // loop early.
      PTDEFFLD(t, line, k, "", "", "I", status);
      if (status != 0) break;
      ++defined;
    }
  }
  EXPECT_EQ(status, 44);
  // The field defined earlier plus the 180 remaining entries.
  EXPECT_EQ(defined, 181);
  EXPECT_EQ(ptState().itfld.used, 200);
}

TEST_F(TableDefinitionTest, DefaultFormatsOfAMissingDefaultFieldAreRefused) {
  // Four tables of 4 default fields and 45, 45, 45 and 47 fields take 198
  // entries; a fifth table gets two of its four default fields (44).
  const struct {
    const char* name;
    int fields;
  } tables[] = {{"A", 45}, {"B", 45}, {"C", 45}, {"D", 47}};
  for (const auto& spec : tables) {
    int table = 0;
    bool exists = true;
    int status = -1;
    PTDEFTAB(spec.name, 4, table, exists, status);
    PTRECBEG(table, status);
    PTRECLIN(table, 2, status);
    for (int k = 1; k <= 36; ++k) PTDEFFLD(table, 1, k, "", "", "I", status);
    // One line holds at most 36 fields, so the remaining 9, or 11 for D, go on the second.
    for (int k = 1; k <= spec.fields - 36; ++k) PTDEFFLD(table, 2, k, "", "", "I", status);
    PTRECEND(table, status);
    PTTABEND(table, status);
    ASSERT_EQ(status, 0);
  }
  ASSERT_EQ(ptState().itfld.used, 198);
  int t = 0;
  bool exists = true;
  int status = -1;
  PTDEFTAB("E", 4, t, exists, status);
  EXPECT_EQ(status, 44);
  // The status of 44 did not cancel the definition: table E stays open with half of its defaults,
  // which is the state under test.
  PTRECBEG(t, status);
  ASSERT_EQ(status, 0);
  // This is a copy, not a reference, so the comparisons below set the state before the calls
  // against the state after them.
  const PTSTATE before = ptState();
  // The integer and real defaults exist, the character and double ones not.
  const struct {
    const char* call;
    int status;
  } cases[] = {{"PTCWID", 44}, {"PTRFMT", 44}, {"PTIWID", 0}};
  for (const auto& c : cases) {
    int scale = 1;
    if (std::string(c.call) == "PTCWID") PTCWID(t, 12, status);
    // Width 12 is enough for 3 + 1 + 6 = 10, so the format itself is valid and 44 can come just
    // from the missing default field.
    if (std::string(c.call) == "PTRFMT") PTRFMT(t, 12, 3, "E", scale, status);
    if (std::string(c.call) == "PTIWID") PTIWID(t, 6, status);
    EXPECT_EQ(status, c.status) << c.call;
  }
  // Nothing but the integer default's width has changed.
  for (int i = 1; i <= PT_MAX_TABLES; ++i) {
    EXPECT_EQ(tab(i).fields, before.table[static_cast<std::size_t>(i - 1)].fields) << i;
    EXPECT_EQ(tab(i).defaults, before.table[static_cast<std::size_t>(i - 1)].defaults) << i;
  }
  // Comparing the whole field table, not just E's part, would also reveal a refused call that
  // wrote into another table's entry.
  for (int f = 1; f <= PT_MAX_FIELDS; ++f) {
    if (f == tab(t).defaults[0]) continue;
    EXPECT_EQ(fld(f), before.itfld.entry[static_cast<std::size_t>(f - 1)]) << f;
  }
  EXPECT_EQ(attr(tab(t).defaults[0], FA_WIDTH), 6);
}

TEST_F(TableDefinitionTest, RecordEndAndTableEnd) {
  int status = -1;
  int t = begin("T", 1);
  PTTABEND(t, status);
  EXPECT_EQ(status, 74);
  PTDEFFLD(t, 1, 1, "A", "", "I", status);
  PTFLDFMT(t, 1, 1, 5, 0, status);
  PTDEFFLD(t, 1, 2, "B", "", "I", status);
  PTFLDFMT(t, 1, 2, 5, 0, status);
  // In mode 1 the caller gives the columns, and PTRECEND checks them together. A covers columns 1
  // to 5, so B at 6 would touch it; 7 leaves the blank needed between fields. Each refusal keeps
  // the record open for a correction.
  PTFLDPOS(t, 1, 1, 1, status);
  PTRECEND(t, status);
  EXPECT_EQ(status, 64);  // B has no column
  PTFLDPOS(t, 1, 2, 6, status);
  PTRECEND(t, status);
  EXPECT_EQ(status, 65);  // 6 is not beyond 1 + 5
  PTFLDPOS(t, 1, 2, 7, status);
  PTRECEND(t, status);
  EXPECT_EQ(status, 0);
  PTTABEND(t, status);
  EXPECT_EQ(status, 0);
  PTTABEND(t, status);
  EXPECT_EQ(status, 8);
}

TEST_F(TableDefinitionTest, SixthTableTakesTheNextSlotOfTheRotation) {
  for (int i = 1; i <= 5; ++i) {
    define({"T" + std::to_string(i), 4, {"H"}, 1, {{1, "F", "explained", "I"}}, {}});
  }
  EXPECT_EQ(ptState().tableCount, 5);
  EXPECT_EQ(ptState().rotation, 5);
  // All five slots are taken, so the rotation wraps from 5 to 1 and T6 replaces T1, whose name is
  // then unknown (121).
  const int t6 = define({"T6", 4, {}, 1, {{1, "G", "", "I"}}, {}});
  EXPECT_EQ(t6, 1);
  EXPECT_EQ(ptState().rotation, 1);
  int table = 0;
  int status = -1;
  PTDELTAB("T1", status);
  EXPECT_EQ(status, 121);
  const int t7 = define({"T7", 4, {}, 1, {{1, "G", "", "I"}}, {}});
  EXPECT_EQ(t7, 2);
  // Deleting frees a slot, which the next definition takes.
  PTDELTAB("T4", status);
  EXPECT_EQ(status, 0);
  // The rotation would have moved on to slot 3, but the freed slot 4 is preferred, so T3 is not
  // displaced.
  const int t8 = define({"T8", 4, {}, 1, {{1, "G", "", "I"}}, {}});
  EXPECT_EQ(t8, 4);
  EXPECT_EQ(ptState().tableCount, 5);
  PTTABOPT(6, true, true, status);
  EXPECT_EQ(status, 15);
  PTTABOPT(t8, false, true, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(tab(t8).switch1);
  (void)table;
}

TEST_F(TableDefinitionTest, DeletingATableFreesItsStores) {
  useFileDevice(0, 131);
  const int t = define({"T", 4, {"HEADER"}, 1, {{1, "NAME", "explanation", "I"}}, {"more"}});
  const PTSTATE& s = ptState();
  // Four default fields and one defined field make five entries. The three text lines are the
  // header, the explanation and the nomenclature line.
  EXPECT_EQ(s.itfld.used, 5);
  EXPECT_EQ(s.namesUsed, 1);
  EXPECT_EQ(s.textUsed, 3);
  activate("T");
  int status = -1;
  PTDELTAB("T ", status);
  EXPECT_EQ(status, 0);
  // Deleting the active table also deactivates it, so a later write is refused with 101 instead of
  // using released entries.
  EXPECT_EQ(s.active.table, 0);
  PTWREC(t, status);
  EXPECT_EQ(status, 101);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(attr(i, FA_NAME), -1);
  EXPECT_TRUE(s.names[0].empty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.textInUse[static_cast<std::size_t>(i)]);
  // The next table reuses the freed entries.
  define({"U", 4, {"H2"}, 1, {{1, "N2", "", "I"}}, {}});
  EXPECT_EQ(s.itfld.used, 5);
  EXPECT_EQ(s.namesUsed, 1);
  // U needs one text line, yet the figure stays 3: it does not drop when lines are released, and
  // H2 fits into one of the freed ones.
  EXPECT_EQ(s.textUsed, 3);
}

// ---- Inheritance --------------------------------------------------------------

TEST_F(TableDefinitionTest, AttributesOfZeroComeFromTheDefaultField) {
  const int t = begin("T", 1);
  int status = -1;
  PTIWID(t, 6, status);
  int scale = 2;
  // This reaches the default field for double values. Real fields have a default of their own,
  // which is why R below shows 3 decimals and scale 1 rather than 5 and 2.
  PTRFMT(t, 14, 5, "E", scale, status);
  ASSERT_EQ(status, 0);
  PTDEFFLD(t, 1, 1, "I", "text", "I", status);
  PTDEFFLD(t, 1, 2, "D", "", "DF", status);
  PTDEFFLD(t, 1, 3, "R", "", "F", status);
  PTFLDFMT(t, 1, 3, 8, 0, status);  // decimals 0: the default's
  ASSERT_EQ(status, 0);
  const int fi = tab(t).fields[0][0];
  const int fd = tab(t).fields[0][1];
  const int fr = tab(t).fields[0][2];
  const struct {
    int field;
    int attribute;
    int value;
  } cases[] = {
      {fi, FA_TYPE, FT_INTEGER}, {fi, FA_WIDTH, 6},      {fi, FA_EXPDIGITS, 2},  {fi, FA_DECIMALS, 0},
      {fd, FA_WIDTH, 14},        {fd, FA_FORMAT, FMT_F}, {fd, FA_DECIMALS, 5},   {fd, FA_SCALE, 2},
      {fr, FA_WIDTH, 8},         {fr, FA_DECIMALS, 3},   {fr, FA_FORMAT, FMT_F}, {fr, FA_SCALE, 1},
      {fi, FA_NAME, 1},          {fd, FA_TEXT, 0},       {fi, FA_TEXT, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PTGFPR(t, c.field, c.attribute), c.value) << c.field << " " << c.attribute;
  }
  // Name and explanation are not inherited.
  EXPECT_EQ(PTGFPR(t, fd, FA_NAME), 2);
  // The stored width is still 0. PTGFPR finds the default's 14 at each query, whereas attr reads
  // the entry as it stands.
  EXPECT_EQ(attr(fd, FA_WIDTH), 0);
}

TEST_F(TableDefinitionTest, InheritedFormatsPrint) {
  useFileDevice(0, 131);
  int table = 0;
  bool exists = false;
  int status = -1;
  PTDEFTAB("T", 4, table, exists, status);
  PTRECBEG(table, status);
  int scale = 0;
  PTRFMT(table, 12, 4, "F", scale, status);
  PTDEFFLD(table, 1, 1, "D", "", "DE", status);  // E format of its own, width and decimals of the default
  PTDEFFLD(table, 1, 2, "R", "", "F", status);
  PTFLDFMT(table, 1, 2, 8, 0, status);
  PTRECEND(table, status);
  PTTABEND(table, status);
  ASSERT_EQ(status, 0);
  activate("T");
  PTPRVA(table, 1, 1, 1234.5678, status);
  EXPECT_EQ(status, 0);
  PTPRV4(table, 1, 2, 2.5f, status);
  EXPECT_EQ(status, 0);
  // D: scale 0 inherited from the default, so "(0PE12.4E2)"; R: F8.3.
  EXPECT_EQ(ptState().active.buffer[0].substr(0, 21), "  0.1235E+04    2.500");
}

// ---- Positions ----------------------------------------------------------------

TEST_F(TableDefinitionTest, ModeFourAlignsLinesOnTheRight) {
  const int t = define({"M4", 4, {}, 2, {{1, "", "", "A", 4}, {1, "", "", "A", 6}, {2, "", "", "A", 3}}, {}});
  EXPECT_EQ(PTGFPR(t, tab(t).fields[0][0], FA_COLUMN), 1);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[0][1], FA_COLUMN), 6);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[1][0], FA_COLUMN), 9);
  EXPECT_EQ(tab(t).width, 11);
}

TEST_F(TableDefinitionTest, ModeThreeCountsColumnsFromTheRight) {
  const int t = define({"M3", 3, {}, 2, {{1, "", "", "A", 4}, {1, "", "", "A", 4}, {2, "", "", "A", 6}}, {}});
  // Column 2 is 6 wide and starts at 6; line 1's second field is centred in it.
  EXPECT_EQ(PTGFPR(t, tab(t).fields[0][0], FA_COLUMN), 1);
  // Four columns centred in six leave one free on each side: 6 + (6 - 4) / 2 = 7.
  EXPECT_EQ(PTGFPR(t, tab(t).fields[0][1], FA_COLUMN), 7);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[1][0], FA_COLUMN), 6);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[1][0], FA_LINK), LINK_CENTRED);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[1][0], FA_LINK_SEQ), 2);
  EXPECT_EQ(PTGFPR(t, tab(t).fields[1][0], FA_LINK_LINE), 1);
  EXPECT_EQ(tab(t).width, 11);
}

TEST_F(TableDefinitionTest, ValueRightAlignedUnderAWiderName) {
  useFileDevice(0, 131);
  const int t = define({"M4", 4, {}, 1, {{1, "NINECHARS", "", "I", 3}}, {}});
  // The name makes the column 9 wide, and the 3 digits end at its right edge: 9 - 3 + 1 = 7.
  EXPECT_EQ(PTGFPR(t, tab(t).fields[0][0], FA_COLUMN), 7);
  EXPECT_EQ(tab(t).width, 9);
  activate("M4");
  EXPECT_EQ(ptState().active.heading[0].substr(0, 10), "NINECHARS ");
  EXPECT_EQ(ptState().active.heading[1].substr(0, 10), "--------- ");
}

TEST_F(TableDefinitionTest, ModeTwoLinksEachFieldToThePreviousOne) {
  const int t = define({"M2", 2, {}, 1, {{1, "", "", "I", 4}, {1, "", "", "I", 4}, {1, "", "", "I", 4}}, {}});
  const int f3 = tab(t).fields[0][2];
  EXPECT_EQ(attr(f3, FA_LINK), LINK_RIGHT_OF);
  EXPECT_EQ(attr(f3, FA_LINK_SEQ), 2);
  EXPECT_EQ(attr(f3, FA_LINK_LINE), 1);
  EXPECT_EQ(attr(tab(t).fields[0][0], FA_LINK), 0);
  // Each field follows the one before after a single blank: 1, then 1 + 4 + 1 = 6, then 6 + 4 + 1
  // = 11.
  EXPECT_EQ(attr(f3, FA_COLUMN), 11);
}

}  // namespace
}  // namespace kestra::tabletest
