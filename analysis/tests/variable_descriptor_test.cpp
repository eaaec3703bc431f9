// The descriptor's accessors and searches, the per-context run flags, the
// small set-up accessors, auxiliary names and the sharing of assignment
// numbers, on descriptor tables laid out by hand in the work areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_names.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra::variable_descriptor_tests {
namespace {

// Checks the low-level readers, writers and searches of the variable tables by storing words
// directly and comparing them with what the routines return or write. The fixture resets the
// shared work areas and run state before each test, so a test starts from its own layout. Its
// helpers take integer blocks from the common area and hang them on a descriptor or on the pointer
// block, through which the routines under test find them. A table must therefore be in place
// before any descriptor word is touched. Two tests also limit the areas to their initial size to
// exercise running out of room.
class VariableDescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 10;
    int mstaru = 10;
    ALERTS(0, nstars, mstaru);
    WkResetUse();
    AnptrbReset();
    RunFlagsReset();
    CtxflgReset();
  }
  // A table of N zeroed descriptors at the integer area's first free position.
  static void table(int n) {
    int p = 0;
    ASSERT_TRUE(IVEC(VARDSC::WORDS * n, p, "TEST 1"));
    // The zeros matter: later checks read 0 as "no name", "no references" or "never written".
    for (int k = 0; k < VARDSC::WORDS * n; ++k) IW(p + k) = 0;
    // VDW and the accessors reach descriptors through PVARDE, so only the table made last is
    // visible to them.
    Anptrb().PVARDE = p;
    Anptrb().NVAR = n;
  }
  // Joint variable 1 of the coordinate variables 2 and 3, three input values
  // each; the position of its seven assignment numbers.
  static int jointOfTwo() {
    table(3);
    VDW(1, VARDSC::DIM) = 2;
    VDW(1, VARDSC::PGROUP) = block({2, 2, 3, 1});
    VDW(2, VARDSC::NIN) = 3;
    VDW(3, VARDSC::NIN) = 3;
    // Seven numbers: one for the pair of coordinates, then three for each coordinate. The 90 is
    // unlike the rest, so it shows up if it is handed to a coordinate.
    return block({90, 1, 2, 3, 4, 5, 6});
  }
  static int block(const std::vector<int>& values) {
    int p = 0;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(IVEC(static_cast<int>(values.size()), p, "TEST 2"));
    for (std::size_t k = 0; k < values.size(); ++k) IW(p + static_cast<int>(k)) = values[k];
    return p;
  }
};

TEST_F(VariableDescriptorTest, WordPositionsFollowTheTableLayout) {
  int skip = 0;
  // Seven words taken first push the table to position 8, so an offset that ignores PVARDE cannot
  // pass by chance.
  ASSERT_TRUE(IVEC(7, skip, "TEST 0"));
  table(3);
  const int p = Anptrb().PVARDE;
  EXPECT_EQ(p, 8);
  // Word w of descriptor n at PVARDE + 39(n-1) + w - 1.
  EXPECT_EQ(VDPOS(1), 8);
  EXPECT_EQ(VDPOS(3), 8 + 78);
  VDW(2, VARDSC::LEVEL) = 5;
  // LEVEL is word 32, so for descriptor 2 it lies at 8 + 39 + 32 - 1 = 78.
  EXPECT_EQ(IW(8 + 39 + 31), 5);
  EXPECT_EQ(GTVLEV(2), 5);
  STVLEV(3, 4);
  EXPECT_EQ(IW(8 + 78 + 31), 4);
}

TEST_F(VariableDescriptorTest, SingleWordAccessors) {
  table(1);
  struct Case {
    int word;
    int (*get)(int);
  };
  const Case cases[] = {{20, GTVNPD}, {21, GTVPDL}, {22, GTVNSC}, {23, GTVSCP}, {7, GTVSUB},
                        {9, GTVNCP},  {29, GTVNOP}, {32, GTVLEV}, {36, GTVSPT}, {38, GTVW38}};
  for (const Case& c : cases) {
    // Each word holds 100 plus its own number, so an accessor reading a neighbouring word returns
    // a visibly different value.
    VDW(1, c.word) = 100 + c.word;
    EXPECT_EQ(c.get(1), 100 + c.word) << c.word;
  }
  VDW(1, 6) = -999;
  int sub = 0, fun = 0;
  GTVFUN(1, sub, fun);
  EXPECT_EQ(sub, -999);
  // Word 7 still holds 100 + 7 from the loop above; GTVFUN returns words 6 and 7 together.
  EXPECT_EQ(fun, 107);
  VDW(1, VARDSC::PPRED) = block({4, 9, 1});
  int v = 0;
  GTVPRE(1, 2, v);
  // The index into the list counts from 1, so entry 2 of {4, 9, 1} is 9.
  EXPECT_EQ(v, 9);
}

TEST_F(VariableDescriptorTest, TimeWordsByKey) {
  table(1);
  VDW(1, 33) = 7;
  VDW(1, 34) = 8;
  EXPECT_EQ(GTVW33("TIMDER", 1), 7);
  // Trailing blanks in the key are ignored, but a shortened key or one in lower case matches
  // nothing and gives 0.
  EXPECT_EQ(GTVW33("TIMPRO  ", 1), 8);
  EXPECT_EQ(GTVW33("TIMDE", 1), 0);
  EXPECT_EQ(GTVW33("timder", 1), 0);
  EXPECT_EQ(GTVW33("OTHER", 1), 0);
}

TEST_F(VariableDescriptorTest, SensitivityFlagsAndReferencePairs) {
  table(1);
  VDW(1, VARDSC::PSENS) = block({1, 0, 2});
  EXPECT_TRUE(GTVPRM(1, 1));
  EXPECT_FALSE(GTVPRM(1, 2));
  EXPECT_FALSE(GTVPRM(1, 3));  // on only when exactly 1
  // Two (variable, coordinate) pairs: input 1 is a plain number (0, 0), input 2 refers to variable
  // 5, coordinate 2.
  VDW(1, VARDSC::PREFS) = block({0, 0, 5, 2});
  // Word 11 zero: false and the outputs as they were.
  int var = -7, coord = -8;
  EXPECT_FALSE(GTVPRF(1, 2, var, coord));
  EXPECT_EQ(var, -7);
  EXPECT_EQ(coord, -8);
  VDW(1, VARDSC::MAXDEP) = 2;
  EXPECT_TRUE(GTVPRF(1, 2, var, coord));
  EXPECT_EQ(var, 5);
  EXPECT_EQ(coord, 2);
  // Unlike the case of word 11 zero, the outputs are written here: the pair is read and its
  // variable 0 makes the result false.
  EXPECT_FALSE(GTVPRF(1, 1, var, coord));
  EXPECT_EQ(var, 0);
}

TEST_F(VariableDescriptorTest, SearchesByRecordAndLevel) {
  table(4);
  const int recs[] = {11, 12, 11, 11};
  const int levels[] = {4, 2, 1, 2};
  for (int n = 1; n <= 4; ++n) {
    VDW(n, VARDSC::REC) = recs[n - 1];
    VDW(n, VARDSC::LEVEL) = levels[n - 1];
  }
  // Descriptor 1 has the record but level 4, and descriptor 2 has another record, so 3 is the
  // first with record 11 and a level from 1 to 2.
  EXPECT_EQ(FNDVRL(11, 1, 2, 4), 3);
  EXPECT_EQ(FNDVRL(11, 1, 2, 2), 0);  // only the first NSEARCH descriptors
  EXPECT_EQ(FNDVRX(11, 4, 4), 1);
  // FNDVRX wants the exact level: descriptor 2 has level 2 but record 12, which leaves 4.
  EXPECT_EQ(FNDVRX(11, 2, 4), 4);
  EXPECT_EQ(FNDVRX(12, 1, 4), 0);
  EXPECT_EQ(FNDVRL(99, 1, 2, 4), 0);
}

TEST_F(VariableDescriptorTest, ContextCountsOfCodesOneTwoAndFour) {
  STCXCN(1, 1);
  STCXCN(2, 1);
  STCXCN(4, 3);
  const ANPTRB before = Anptrb();
  // Codes other than 1, 2 and 4 must leave the three counts as they are, so none of them may
  // become 9.
  STCXCN(3, 9);
  STCXCN(0, 9);
  STCXCN(5, 9);
  EXPECT_EQ(Anptrb().NCTXGB, 1);
  EXPECT_EQ(Anptrb().NCTXSY, 1);
  EXPECT_EQ(Anptrb().NGENDS, 3);
  EXPECT_EQ(before.NVAR, Anptrb().NVAR);
  Anptrb().LCOSYS = true;
  EXPECT_TRUE(GTLCOSYS());
}

TEST_F(VariableDescriptorTest, ContextFlagsStoreAnyValueButAreOnOnlyAtOne) {
  int status = 9;
  // Before the flags exist nothing is stored and every flag reads false.
  STCXFL("SYSENS", 1);
  EXPECT_FALSE(GTCXFL("SYSENS"));
  CtxflgAllocate(status);
  ASSERT_EQ(status, 0);
  const int p = CtxflgPointers()[0];
  for (int k = 0; k < kContextFlagCount; ++k) {
    // The flags lie one after another in a single block, which lets the checks below address them
    // as p + k.
    EXPECT_EQ(CtxflgPointers()[static_cast<std::size_t>(k)], p + k);
    EXPECT_EQ(IW(p + k), 0);
  }
  STCXFL("SYSENS", 2);
  EXPECT_EQ(IW(p + 9), 2);
  EXPECT_FALSE(GTCXFL("SYSENS"));
  STCXFL("SYSENS", 1);
  EXPECT_TRUE(GTCXFL("SYSENS"));
  STCXFL("GBPRRS", 1);
  EXPECT_EQ(IW(p), 1);
  STCXFL("GDIMPF", 1);
  EXPECT_EQ(IW(p + 13), 1);
  // A snapshot of all flags, so that a bad key writing to any of them is noticed, not only one
  // that reads back as on.
  std::vector<int> before(IWS(p, kContextFlagCount).begin(), IWS(p, kContextFlagCount).end());
  // Keys must match exactly in letters, case and length; here even a trailing blank is refused,
  // unlike in GTVW33.
  for (const char* bad : {"XXSENS", "SYXXXX", "sysens", "SYSENS ", "SY", "GDSENSX"}) {
    STCXFL(bad, 1);
    EXPECT_FALSE(GTCXFL(bad)) << bad;
  }
  EXPECT_EQ(std::vector<int>(IWS(p, kContextFlagCount).begin(), IWS(p, kContextFlagCount).end()), before);
}

TEST_F(VariableDescriptorTest, ListSearchAndCommonEntries) {
  const std::vector<int> list = {4, 7, 7, 2};
  EXPECT_EQ(GTLSTP(7, 4, list), 2);  // the first of equal entries
  EXPECT_EQ(GTLSTP(2, 3, list), 0);  // beyond N
  EXPECT_EQ(GTLSTP(4, 0, list), 0);
  EXPECT_EQ(GTLSTP(4, -1, list), 0);

  struct Case {
    std::vector<int> a, b, c;
  };
  // Each entry of A is copied as often as it occurs in B, in A's order, until NC reaches A's
  // length. For {1, 2} and {2, 2, 2} the 1 gives nothing and the 2 is copied twice, the third copy
  // being cut off.
  const Case cases[] = {
      {{3, 5, 7}, {5, 5, 3}, {3, 5, 5}},  // stops at NC = NA; 7 never examined
      {{1, 2}, {2, 2, 2}, {2, 2}},        // stops at NC = NA
      {{9, 8}, {1}, {}},
      {{}, {1}, {}},
      {{1}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> out(10, -1);
    int nc = -1;
    LSTCMN(c.a, c.b, out, nc);
    ASSERT_EQ(nc, static_cast<int>(c.c.size()));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + nc), c.c);
    // The long list counted once gives the same entries.
    std::vector<int> counted(10, -1);
    int ncCounted = -1;
    CommonWithList(c.b).common(c.a, counted, ncCounted);
    ASSERT_EQ(ncCounted, static_cast<int>(c.c.size()));
    EXPECT_EQ(std::vector<int>(counted.begin(), counted.begin() + ncCounted), c.c);
  }
  // C's room bounds the copies.
  std::vector<int> room(1, -1);
  int nc = -1;
  CommonWithList(std::vector<int>{5, 5, 3}).common(std::vector<int>{3, 5, 7}, room, nc);
  // NC counts the entries stored, not those found: 3 fills the single place and the two 5s are
  // dropped.
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(room[0], 3);
}

TEST_F(VariableDescriptorTest, DescriptorWordSetters) {
  table(2);
  STVEVM(2);
  STVSNM(2, 16);
  STVVIX(2, 18);
  STVZIX(2, 19);
  STVPRD(2, 20, 21);
  STVDEP(2, 22, 23);
  STVSPT(2, 36);
  STVSIE(2, 37);
  STVFOP(2, 'I', 27);
  STVFOP(2, 'D', 28);
  STVFOP(2, 'N', 29);
  STVFOP(2, 'X', 99);
  // Each setter was given its word's own number as the value, so a swapped pair of words would
  // fail here.
  for (int w : {16, 18, 19, 20, 21, 22, 23, 27, 28, 29, 36, 37}) EXPECT_EQ(VDW(2, w), w) << w;
  EXPECT_EQ(VDW(2, 3), 1);
  // Descriptor 1 must stay all zero, which shows that the setters wrote to the descriptor they
  // were given.
  for (int w = 1; w <= VARDSC::WORDS; ++w) EXPECT_EQ(VDW(1, w), 0) << w;
  VDW(2, 2) = 6;
  EXPECT_EQ(GTVRNK(2), 6);
}

TEST_F(VariableDescriptorTest, SingleEventAndGlobalEventWords) {
  // Room for two events of 14 words each; event 2 starts at p + 14.
  int p = block(std::vector<int>(28, 0));
  Anptrb().PSEVEN = p;
  STSEVC("LHS", 2, 5, 3);
  STSEVC("MES", 2, 6, 1);
  STSEVC("RHS", 1, 9, 9);
  EXPECT_EQ(IW(p + 14 + 1), 5);
  EXPECT_EQ(IW(p + 14 + 2), 3);
  EXPECT_EQ(IW(p + 14 + 12), 6);
  EXPECT_EQ(IW(p + 14 + 13), 1);
  // Event 1 stays zero although "RHS" was stored for it: that key is not accepted.
  for (int k = 0; k < 14; ++k) EXPECT_EQ(IW(p + k), 0);
  int v = 0, c = 0;
  EXPECT_TRUE(GTSE13(2, v, c));
  EXPECT_EQ(v, 6);
  // Event 1 has a zero variable in the pair that "MES" fills, and this reads as false.
  EXPECT_FALSE(GTSE13(1, v, c));
  Anptrb().PGLOBE = block(std::vector<int>(14, 0));
  STGBLP(4, 2);
  GTGBLP(v, c);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(IW(Anptrb().PGLOBE + 1), 4);
}

TEST_F(VariableDescriptorTest, RunKeywordIsKeptWithoutPadding) {
  STANKW("CPCRORAT");
  EXPECT_EQ(GTRUNK(), "CPCRORAT");
  STANKW("PROB    ");
  EXPECT_EQ(GTRUNK(), "PROB");
  // The keyword is cut to eight characters, so the ninth, Z, is lost.
  STANKW("DPDISTXYZ");
  EXPECT_EQ(GTRUNK(), "DPDISTXY");
}

TEST_F(VariableDescriptorTest, AuxiliaryNames) {
  table(9);
  // The first five variables are named by their kind. The four of kind 1 can only be named by a
  // record matching a process constant; variable 9 matches none and gets length 0.
  const int kinds[] = {12, 13, 15, 16, 17, 1, 1, 1, 1};
  for (int n = 1; n <= 9; ++n) {
    VDW(n, VARDSC::KIND) = kinds[n - 1];
    VDW(n, VARDSC::REC) = -n;
  }
  VDW(5, VARDSC::REC) = -100001;
  STPROC("STA", -6);
  STPROC("DUR", -7);
  STPROC("STP", -8);
  const char* expected[] = {"PrbCroRelInd", "PrbWenChen",  "PrbStdNrm",   "PrbRelInd", "PrbGenDis",
                            "PrbStartTime", "PrbDuration", "PrbTimeStep", ""};
  for (int n = 1; n <= 9; ++n) {
    // The filler shows both that a name is padded with blanks to the string's length and that
    // nothing is written when there is no name.
    std::string name(20, '#');
    int length = -1;
    PRBVNM(n, name, length);
    const std::string e = expected[n - 1];
    EXPECT_EQ(length, static_cast<int>(e.size())) << n;
    if (e.empty())
      EXPECT_EQ(name, std::string(20, '#'));  // untouched
    else
      EXPECT_EQ(name, e + std::string(20 - e.size(), ' '));
  }
  // The keys are tried in the order STA, DUR, STP.
  STPROC("DUR", -6);
  std::string name;
  int length = 0;
  PRBVNM(6, name, length);
  EXPECT_EQ(name, "PrbStartTime");
}

TEST_F(VariableDescriptorTest, AuxiliaryNamesStoredInTheCharacterArea) {
  table(4);
  VDW(1, VARDSC::REC) = 5;  // a model variable: named in mode "USER" only
  VDW(1, VARDSC::KIND) = 16;
  VDW(2, VARDSC::REC) = -3001;
  VDW(2, VARDSC::KIND) = 16;
  VDW(3, VARDSC::REC) = -2001;  // a constant that is no process constant
  VDW(3, VARDSC::KIND) = 1;
  VDW(4, VARDSC::REC) = -3000;
  VDW(4, VARDSC::KIND) = 13;
  int mark = 0;
  // The first free character position, read before the names are stored, is where the first one
  // must begin.
  GTFRCV(mark);
  int status = 9;
  DRVANM("KESTRA", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(VDW(1, VARDSC::NAMELEN), 0);
  EXPECT_EQ(VDW(3, VARDSC::NAMELEN), 0);
  EXPECT_EQ(VDW(3, VARDSC::NAMEPOS), 0);
  EXPECT_EQ(VDW(2, VARDSC::NAMELEN), 9);
  EXPECT_EQ(VDW(2, VARDSC::NAMEPOS), mark);
  EXPECT_EQ(VDW(4, VARDSC::NAMELEN), 10);
  // Names are packed without gaps: the second starts right after the 9 characters of "PrbRelInd",
  // and 9 + 10 gives the 19 read below.
  EXPECT_EQ(VDW(4, VARDSC::NAMEPOS), mark + 9);
  EXPECT_EQ(std::string(CWS(mark, 19).begin(), CWS(mark, 19).end()), "PrbRelIndPrbWenChen");
}

TEST_F(VariableDescriptorTest, NamesGiveBackTheCharacterAreaWhenItRunsOut) {
  // Must stay in scope for the whole test, as the shortage depends on the area keeping its initial
  // size.
  const WorkAreasAtInitialCapacity bounded;
  table(2);
  for (int n = 1; n <= 2; ++n) {
    VDW(n, VARDSC::REC) = -n;
    VDW(n, VARDSC::KIND) = 12;
  }
  int p = 0;
  ASSERT_TRUE(CVEC(CWORK_SIZE - 15, p, "TEST 3"));  // room for one name of 12
  int mark = 0;
  GTFRCV(mark);
  testsupport::MessageCapture capture;
  int status = 0;
  DRVANM("KESTRA", status);
  EXPECT_EQ(status, 2);
  int after = 0;
  GTFRCV(after);
  // The first name of 12 fits in the 15 characters left and the second does not; the space of the
  // first must be returned as well.
  EXPECT_EQ(after, mark);
  EXPECT_EQ(VDW(2, VARDSC::NAMELEN), 0);
}

TEST_F(VariableDescriptorTest, AssignmentNumbersSharedAmongCoordinates) {
  // Joint variable 1 of two coordinate variables 2 and 3 with 3 input values
  // each: the first D(D-1)/2 = 1 number belongs to the correlation.
  const int p = jointOfTwo();
  int status = 9;
  DRNFSN(1, p, status);
  ASSERT_EQ(status, 0);
  const int p2 = VDW(2, VARDSC::PASSIGN);
  const int p3 = VDW(3, VARDSC::PASSIGN);
  ASSERT_GT(p2, 0);
  ASSERT_GT(p3, 0);
  // Reading starts after the 90, and each coordinate takes as many numbers as its NIN, in group
  // order.
  EXPECT_EQ(std::vector<int>(IWS(p2, 3).begin(), IWS(p2, 3).end()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(IWS(p3, 3).begin(), IWS(p3, 3).end()), (std::vector<int>{4, 5, 6}));
}

TEST_F(VariableDescriptorTest, AssignmentNumbersGiveBackTheAreaWhenItRunsOut) {
  const WorkAreasAtInitialCapacity bounded;
  const int p = jointOfTwo();
  int mark = 0;
  GTFRIV(mark);
  int fill = 0;
  // From mark to the end there are IWORK_SIZE - mark + 1 free words. Leaving 4 lets the first
  // coordinate's 3 numbers fit and makes the second fail with one word left.
  ASSERT_TRUE(IVEC(IWORK_SIZE - mark + 1 - 4, fill, "TEST 4"));  // room for one block of 3
  // Read again after the filler, so the final comparison covers only what DRNFSN itself took and
  // gave back.
  GTFRIV(mark);
  testsupport::MessageCapture capture;
  int status = 0;
  DRNFSN(1, p, status);
  EXPECT_EQ(status, 2);
  int after = 0;
  GTFRIV(after);
  EXPECT_EQ(after, mark);
}

TEST_F(VariableDescriptorTest, PerContextWords) {
  const int pgrnin = block({11, 12, 13, 14, 15});
  const int pmaxle = block({21, 22, 23, 24, 25});
  Anptrb().PGRNIN = pgrnin;
  Anptrb().PMAXLE = pmaxle;
  EXPECT_EQ(GTPGRN(1, 0), 11);
  EXPECT_EQ(GTPGRN(3, 0), 13);
  // Contexts 1 to 3 use the slots of the same number, and context 4 with index g uses slot 3 + g,
  // here 5.
  EXPECT_EQ(GTPGRN(4, 2), 15);
  EXPECT_EQ(GTPGRN(0, 0), -1);
  // A context outside 1 to 4 gives -1 from GTPGRN but 0 from GTPMXL, so callers cannot share one
  // test for both.
  EXPECT_EQ(GTPGRN(5, 0), -1);
  EXPECT_EQ(GTPMXL(2, 0), 22);
  EXPECT_EQ(GTPMXL(4, 1), 24);
  EXPECT_EQ(GTPMXL(0, 0), 0);
  // A per-context table whose word for context 4, 1 names a counted list.
  const int list = block({3, 7, 8, 9});
  const int table = block({0, 0, 0, list});
  int count = 0, p = 0;
  GTSNPV(4, 1, table, count, p);
  EXPECT_EQ(count, 3);
  // The list's first word is its count, so the returned position is one further on, at the entry
  // 7.
  EXPECT_EQ(p, list + 1);
}

}  // namespace
}  // namespace kestra::variable_descriptor_tests
