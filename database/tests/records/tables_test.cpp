// Tests of table and field definition: offsets and record lengths from the
// field kinds, description errors, key-index tables, the length query and
// the named constants.
#include <array>

#include "database/internal.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;

// Fixture that gives each test a new database file with directory 1 open for definition, so a test
// can go straight to DSTAB and DSFLD. A table must be started before its fields, because a field
// joins the table named before the dot.
class TableTest : public dstest::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    int mxdir = 2;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, path("t.dat"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    std::string title = "tables";
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    // Taken only after DSDIRO has succeeded, since it is the slot of the directory just opened;
    // errors() reads that slot's error count.
    slot_ = IC(kCCDIR);
  }

  // Defines a field and returns its number. Key and dynamic kinds pass 0 as index table so that
  // one is created, other kinds pass JNONE. The arguments run la, ls, lblck here, but DSFLD takes
  // lblck before la and ls.
  int field(std::string_view name, int kind, int la = JNONE, int ls = JNONE, int lblck = JNONE) {
    int f = 0;
    int iktab = (dsIsKeyKind(kind) || dsIsDynamicKind(kind)) ? 0 : JNONE;
    DSFLD(f, name, kind, iktab, lblck, la, ls, "");
    return f;
  }

  int errors() const { return NEDIR(slot_); }
  int slot_ = 0;
};

TEST_F(TableTest, OffsetsAndLengthsFollowTheKinds) {
  struct Step {
    int kind;
    int la;
    int ls;
    int ioffld;
    int iltab;
  };
  // Offsets count from zero in units of the field's own element, lengths in bytes. The integer at
  // 5 takes bytes 20 to 24, the double at 3 takes 24 to 32, five characters at 8 start at byte 32
  // and are rounded up to end at 40, and three integers at 10 end at 52.
  const std::array<Step, 4> steps = {{
      {JIVAR, JNONE, JNONE, 5, 24},
      {JDVAR, JNONE, JNONE, 3, 32},
      {JCVAF, JNONE, 5, 8, 40},
      {JIARF, 3, JNONE, 10, 52},
  }};
  int t = 0;
  DSTAB(t, "MIX", JINIT, "mixed");
  int k = 0;
  for (const Step& s : steps) {
    const int f = field("MIX.F" + std::to_string(k++), s.kind, s.la, s.ls);
    EXPECT_EQ(FLD(f, kIOFLD), s.ioffld) << s.kind;
    EXPECT_EQ(TAB(t, kILTAB), s.iltab) << s.kind;
  }
  // 52 bytes are 13 four-byte words; the expected 14 is the next even number.
  EXPECT_EQ(dsRecordWords(TAB(t, kILTAB)), 14);
  // A double right after the header is aligned to 8 bytes.
  int u = 0;
  DSTAB(u, "DBL", JINIT, "");
  EXPECT_EQ(FLD(field("DBL.D", JDVAR), kIOFLD), 3);
  // A variable-length field makes the table variable-length.
  int v = 0;
  DSTAB(v, "VAR1", JINIT, "");
  field("VAR1.I", JIVAR);
  EXPECT_EQ(FLD(field("VAR1.A", JIARV), kIOFLD), 6);
  // The minus sign marks a variable length. The fixed part still grows: the integer ends at byte
  // 24, the variable array keeps three words in the record, giving 36, and the next integer brings
  // it to 40.
  EXPECT_EQ(TAB(v, kILTAB), -36);
  EXPECT_EQ(FLD(field("VAR1.J", JIVAR), kIOFLD), 9);
  EXPECT_EQ(TAB(v, kILTAB), -40);
  EXPECT_EQ(TAB(v, kIVFLD), 1);
  EXPECT_EQ(errors(), 0);
}

// Each faulty call raises the count and leaves a message, yet the fields can still be used
// afterwards. The tests of the count are cumulative, so the order of the calls matters.
TEST_F(TableTest, DescriptionErrorsAreCountedAndDefinitionGoesOn) {
  int t = 0;
  DSTAB(t, "KEYS", JINIT, "");
  const int wide = field("KEYS.W", JCKEY, JNONE, 81, 10);
  EXPECT_EQ(errors(), 1);
  EXPECT_NE(messages().find("LSFLD =       81 is out of range 1 to       80"), std::string::npos);
  const int c80 = field("KEYS.C", JCKEY, JNONE, 80, 10);
  EXPECT_EQ(dsKindBytes(JCKEY, JNONE, 80), 80);
  EXPECT_EQ(FLD(c80, kLSFLD), 80);
  const int small = field("KEYS.I", JIKEY, JNONE, JNONE, 1);
  EXPECT_EQ(errors(), 2);
  EXPECT_NE(FLD(small, kKDFLD), 0);  // still defined
  field("KEYS.V", JIVAR, JNONE, JNONE, 10);
  EXPECT_EQ(errors(), 3);
  EXPECT_NE(messages().find("Illegal value of LBLCK =       10 =/ JNONE"), std::string::npos);
  // Redefining a field under its own number and name with another kind.
  int same = small;
  int iktab = FLD(small, kIKTAB);
  // The call passes the existing field and index numbers, so only the kind differs. At least one
  // error is expected rather than an exact number, and the stored kind must stay JIKEY.
  DSFLD(same, "KEYS.I", JIVAR, iktab, JNONE, JNONE, JNONE, "");
  EXPECT_GE(errors(), 4);
  EXPECT_NE(messages().find("Illegal value of KDFLD"), std::string::npos);
  EXPECT_EQ(FLD(small, kKDFLD), JIKEY);
  EXPECT_NE(wide, 0);
  // The count closes the directory at the end of the definition.
  int ierr = 0;
  DSDIRU(kUnit, 1, 0, "", ierr);
  // The pending errors turn the close into -60, and afterwards no directory is current, which
  // DSDIRGET shows as unit 0 and directory 0.
  EXPECT_EQ(ierr, -60);
  int unit = -1, dir = -1;
  DSDIRGET(unit, dir);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(dir, 0);
}

TEST_F(TableTest, KeyFieldsBringTheirIndexTables) {
  int t = 0;
  DSTAB(t, "K", JINIT, "");
  const int ck = field("K.NAME", JCKEY, JNONE, 12, 20);
  const int two = field("K.PAIR", JIAK2, 2, JNONE, 8);
  // The index table and its field point at each other: kIKTAB leads from the field to the table,
  // kIFFLD back again.
  const int ik = FLD(ck, kIKTAB);
  EXPECT_EQ(TAB(ik, kINIST), JNONE);
  EXPECT_EQ(TAB(ik, kICODE), JCKEY);
  EXPECT_EQ(TAB(ik, kIFFLD), ck);
  EXPECT_EQ(RCA(ik, kISKEY), 1);
  EXPECT_EQ(RCA(FLD(two, kIKTAB), kISKEY), 3);
  EXPECT_EQ(TAB(t, kNOKEY), 2);
  EXPECT_EQ(TAB(t, kIFKEY), ck);
  EXPECT_EQ(RCA(t, kISKEY), -1);
  // Fields are linked in definition order.
  EXPECT_EQ(FLD(ck, kINFLD), two);
  EXPECT_EQ(FLD(two, kIPFLD), ck);
  // Confirming a table by name returns its number and changes nothing.
  int again = 0;
  DSTAB(again, "K", JINIT, "");
  EXPECT_EQ(again, t);
  EXPECT_EQ(errors(), 0);
}

TEST_F(TableTest, DynamicFieldAndSmallestRecordLength) {
  int t = 0;
  DSTAB(t, "DYN", JINIT, "");
  // The number is output only; 99 must be overwritten.
  int f = 99;
  DSDYFLD(f, "DYN.VALS", JDARD, "values");
  EXPECT_GT(f, 0);
  // A dynamic field is stored in the record as a fixed array of six integers, so the declared kind
  // has to be asked for through dsDynamicKind.
  EXPECT_EQ(FLD(f, kKDFLD), JIARF);
  EXPECT_EQ(FLD(f, kLAFLD), 6);
  EXPECT_EQ(dsDynamicKind(f), JDARD);
  EXPECT_EQ(DCT(kSZMIN), 6);
  int u = 0;
  // Starting another table is what completes DYN, so the smallest length is still 6 before this
  // call.
  DSTAB(u, "NEXT", JINIT, "");
  // The first completed table replaces the start value 6.
  EXPECT_EQ(DCT(kSZMIN), dsRecordWords(TAB(t, kILTAB)));
}

TEST_F(TableTest, LengthQuery) {
  int t = 0;
  DSTAB(t, "L", JINIT, "");
  const int fi = field("L.I", JIVAR);
  const int fa = field("L.A", JDARF, 4);
  const int fc = field("L.C", JCAFF, 2, 7);
  const int fv = field("L.V", JCAVF, JNONE, 9);
  const std::array<int, 1> sizes = {10};
  const std::array<int, 1> fields = {fv};
  int a = -1, ierr = 0;
  DSRECV(t, 1, sizes, fields, a, ierr);
  ASSERT_EQ(ierr, 0);
  dsSetBlockWord(a, FLD(fv, kIOFLD) + 1, 3);  // three of ten strings used
  struct Case {
    int field;
    std::array<int, 4> lengths;
  };
  // The first two lengths count elements, room and then used; the last two give the string length.
  // JNONE stands where a kind lacks that dimension, and only the variable field has different
  // counts, 10 and 3.
  for (const Case& c : {Case{fi, {JNONE, JNONE, JNONE, JNONE}}, Case{fa, {4, 4, JNONE, JNONE}},
                        Case{fc, {2, 2, 7, 7}}, Case{fv, {10, 3, 9, 9}}}) {
    std::array<int, 4> got{};
    DSFLDL(t, a, c.field, got[0], got[1], got[2], got[3]);
    EXPECT_EQ(got, c.lengths) << c.field;
  }
}

TEST(NamedConstants, LookUpByName) {
  struct Case {
    std::string_view name;
    int value;
  };
  // An unknown name gives 0 and not an error, and trailing blanks are ignored. The start value -99
  // shows that even the unknown name writes the result.
  for (const Case c : {Case{"JPUT", 1}, Case{"JNOADR", -1}, Case{"XYZ", 0}, Case{"JMXINT", 2147483647},
                       Case{"JCARD", 128}, Case{"JSCR  ", 58}, Case{"JPRDT", 43}}) {
    int v = -99;
    DSCONST(c.name, v);
    EXPECT_EQ(v, c.value) << c.name;
  }
}

}  // namespace
}  // namespace kestra
