// The accessors of the working model on a small model laid out by hand in the
// work areas: contexts, descriptors, events and lists, with their edge values.
#include "analysis/setup/working_model.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

// Takes N integers from the work area and fills them with VALUES (zeros beyond).
int ints(int n, const std::vector<int>& values = {}) {
  int p = 0;
  EXPECT_TRUE(IVEC(n, p, "TEST 1"));
  for (int k = 0; k < n; ++k) IW(p + k) = k < static_cast<int>(values.size()) ? values[k] : 0;
  return p;
}

int reals(const std::vector<double>& values) {
  int p = 0;
  EXPECT_TRUE(RVEC(static_cast<int>(values.size()), p, "TEST 2"));
  for (std::size_t k = 0; k < values.size(); ++k) RW(p + static_cast<int>(k)) = values[k];
  return p;
}

int chars(std::string_view text) {
  int p = 0;
  EXPECT_TRUE(CVEC(static_cast<int>(text.size()), p, "TEST 3"));
  for (std::size_t k = 0; k < text.size(); ++k) CW(p + static_cast<int>(k)) = text[k];
  return p;
}

// The model: one generated distribution (NGD = 1), so the context tables have
// four entries: global event, system, set-up, generated distribution 1.
//   variable 1: constant "C", level 1, context 1, Z 1
//   variable 2: distribution "Load" of dimension 2, context 2, V 1-2, Z 1-2
//   variable 3: function "Resistance", context 2, Z 3
//   variable 4: standard normal, context 4, V 1, Z 1; record 7 like variable 2
// Whole-model vectors: Z = [ctx1 | ctx2 (3) | gd1 (1)], V = [ctx2 (2) | gd1 (1)].
class WorkingModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 3, mstaru = 3;
    ALERTS(0, nstars, mstaru);
    STWKCP();
    WkResetUse();
    AnptrbReset();
    ANPTRB& pb = Anptrb();
    pb.NVAR = 4;
    pb.NV = 3;
    pb.NZ = 5;
    pb.NCTXGB = 1;
    pb.NCTXSY = 1;
    pb.NGENDS = 1;
    // Position 1 of the integer area stays unused, so that no table sits at 1.
    ints(1);
    pb.PVARDE = ints(4 * VARDSC::WORDS);
    pb.POVARD = ints(8, {1, 1, 2, 2, 0, 0, 4, 1});
    pb.PZSPAC = ints(8, {1, 1, 3, 2, 0, 0, 1, 5});
    pb.PVSPAC = ints(8, {0, 0, 2, 1, 0, 0, 1, 3});
    pb.PCSEQU = ints(4, {101, 102, 0, 104});
    pb.PZVECT = reals({0.0, 10.0, 20.0, 21.0, 30.0, 40.0});  // position 1 of this block is not a Z value
    pb.PZVECT += 1;
    const int cName = chars("C");
    const int loadName = chars("Load");
    const int resName = chars("Resistance");
    setVariable(1, 11, VARKIND::CONSTANT, 1, 1, 0, 1);
    setVariable(2, 7, VARKIND::DISTRIBUTION, 2, 2, 1, 1);
    setVariable(3, 12, VARKIND::FUNCTION, 1, 2, 0, 3);
    setVariable(4, 7, VARKIND::STD_NORMAL, 1, 5, 1, 1);
    VDW(1, VARDSC::NAMELEN) = 1;
    VDW(1, VARDSC::NAMEPOS) = cName;
    VDW(2, VARDSC::NAMELEN) = 4;
    VDW(2, VARDSC::NAMEPOS) = loadName;
    VDW(3, VARDSC::NAMELEN) = 10;
    VDW(3, VARDSC::NAMEPOS) = resName;
    // Variable 2: distribution 3, input sequence 5, two input values, three
    // computation parameters, attributes, sensitivity assignments, a
    // correlation-group pair, a parameter-position list.
    VDW(2, VARDSC::REF) = 3;
    VDW(2, VARDSC::INSEQ) = 5;
    VDW(2, VARDSC::NIN) = 2;
    VDW(2, VARDSC::NCP) = 3;
    VDW(2, VARDSC::MAXDEP) = 4;
    VDW(2, VARDSC::PREFS) = ints(4, {3, 1, 0, 0});
    VDW(2, VARDSC::PINV) = reals({100.0, 15.0});
    VDW(2, VARDSC::PCPAR) = reals({1.0, 2.0, 3.0});
    VDW(2, VARDSC::PASSIGN) = ints(2, {0, 6});
    VDW(2, VARDSC::CORR) = ints(3, {4, 2, 1});
    VDW(2, VARDSC::PIPASS) = ints(2, {3, 4});
    VDW(2, VARDSC::PIATTR) = ints(1, {9});
    VDW(2, VARDSC::PRATTR) = reals({9.5});
    // Variable 4 stands for a split variable: members 2 .. 3.
    VDW(4, VARDSC::PGROUP) = ints(4, {2, 2, 3, 1});
  }

  static void setVariable(int n, int record, int kind, int dim, int level, int vix, int zix) {
    VDW(n, VARDSC::REC) = record;
    VDW(n, VARDSC::KIND) = kind;
    VDW(n, VARDSC::DIM) = dim;
    VDW(n, VARDSC::LEVEL) = level;
    VDW(n, VARDSC::VIX) = vix;
    VDW(n, VARDSC::ZIX) = zix;
  }

  // Two single events and one compound event (a union of them).
  void addEvents() {
    ANPTRB& pb = Anptrb();
    const int name1 = chars("Fail1");
    const int name2 = chars("Fail2");
    const int unionName = chars("System");
    pb.NSEVEN = 2;
    pb.PSEVEN = ints(2 * EVENT_ENTRY_WORDS);
    const int threshold1 = reals({0.25});
    const int threshold2 = reals({-3.5});
    const std::vector<int> e1 = {21, 2, 2, 1, threshold1, 0, 0, 0, 0, 5, name1, 0, 0, 0};
    const std::vector<int> e2 = {22, 3, 1, 3, threshold2, 0, 0, 0, 0, 5, name2, 0, 0, 0};
    for (int w = 1; w <= EVENT_ENTRY_WORDS; ++w) {
      IW(pb.PSEVEN + w - 1) = e1[w - 1];
      IW(pb.PSEVEN + EVENT_ENTRY_WORDS + w - 1) = e2[w - 1];
    }
    pb.NCSEVT = 1;
    pb.PCSEVD = ints(EVENT_ENTRY_WORDS, {30, 1, 2, 2, 0, 0, 1, 0, 0, 0, 0, 6, unionName, 0});
    pb.PGDEVE = ints(EVENT_ENTRY_WORDS, {0, 4, 1, 1});
  }
};

TEST_F(WorkingModelTest, ContextCounts) {
  struct Case {
    int c, n, nr, nv, nz, sq;
  };
  const Case cases[] = {
      {0, 0, 4, 3, 5, 0},   {1, 0, 1, 0, 1, 101}, {2, 0, 2, 2, 3, 102}, {3, 0, 0, 0, 0, 0},
      {4, 1, 1, 1, 1, 104}, {5, 0, 0, 0, 0, 0},   {-1, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "context " << k.c << " " << k.n);
    EXPECT_EQ(GTCXNR(k.c, k.n), k.nr);
    EXPECT_EQ(GTCXNV(k.c, k.n), k.nv);
    EXPECT_EQ(GTCXNZ(k.c, k.n), k.nz);
    EXPECT_EQ(GTCXSQ(k.c, k.n), k.sq);
  }
  EXPECT_EQ(GTNGDS(), 1);
}

TEST_F(WorkingModelTest, ZValueKOfAContextIsAtTheFirstPositionPlusKMinusOne) {
  // The Z vector holds ctx1 = [10], ctx2 = [20, 21, 30], gd1 = [40].
  const int pz = Anptrb().PZVECT;
  EXPECT_EQ(GTCXZO(1, 0), pz);
  EXPECT_EQ(GTCXZO(2, 0), pz + 1);
  EXPECT_EQ(GTCXZO(4, 1), pz + 4);
  EXPECT_EQ(RW(GTCXZO(1, 0)), 10.0);
  const double ctx2[] = {20.0, 21.0, 30.0};
  for (int k = 1; k <= GTCXNZ(2, 0); ++k) EXPECT_EQ(RW(GTCXZO(2, 0) + k - 1), ctx2[k - 1]);
  EXPECT_EQ(RW(GTCXZO(4, 1)), 40.0);
  // A variable's Z index is 1-based inside its context's stretch.
  EXPECT_EQ(RW(GTCXZO(2, 0) + GTVZIX(3, 1) - 1), 30.0);
  // Other codes: the first position counts as 0.
  EXPECT_EQ(GTCXZO(7, 0), pz - 1);
}

TEST_F(WorkingModelTest, ContextRanges) {
  int first = -9, last = -9, count = -9;
  GTCXVR(2, 0, first, last, count);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(count, 2);
  GTCXVR(3, 0, first, last, count);  // empty context: last = first - 1
  EXPECT_EQ(count, 0);
  EXPECT_EQ(last, first - 1);
  GTCXVR(5, 0, first, last, count);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(count, 0);
}

TEST_F(WorkingModelTest, ActiveContexts) {
  EXPECT_TRUE(CXACTV(1, 0));
  EXPECT_TRUE(CXACTV(2, 0));
  EXPECT_FALSE(CXACTV(3, 0));
  EXPECT_TRUE(CXACTV(4, 1));
  EXPECT_FALSE(CXACTV(4, 0));
  EXPECT_FALSE(CXACTV(4, 2));
  EXPECT_FALSE(CXACTV(0, 0));
  Anptrb().NCTXGB = 0;
  Anptrb().NCTXSY = 2;  // only a count of exactly 1 makes a context active
  EXPECT_FALSE(CXACTV(1, 0));
  EXPECT_FALSE(CXACTV(2, 0));
}

TEST_F(WorkingModelTest, VariableByRecord) {
  EXPECT_EQ(FNVREC(0, 0, 7), 2);  // the first in ascending order
  EXPECT_EQ(FNVREC(0, 5, 7), 4);  // with a level: word 32 must match
  EXPECT_EQ(FNVREC(0, 3, 7), 0);
  EXPECT_EQ(FNVREC(2, 0, 12), 3);
  EXPECT_EQ(FNVREC(1, 0, 12), 0);  // not in context 1
  EXPECT_EQ(FNVREC(4, 1, 7), 4);   // context 4 with its sub-index
  EXPECT_EQ(FNVREC(0, 0, 99), 0);
  EXPECT_EQ(FNVREC(3, 0, 11), 0);
}

TEST_F(WorkingModelTest, VariableCoveringAVIndex) {
  int variable = -5, coordinate = -5;
  GTVVCO(2, 0, 2, variable, coordinate);
  EXPECT_EQ(variable, 2);
  EXPECT_EQ(coordinate, 2);
  GTVVCO(4, 1, 1, variable, coordinate);  // kind 15 counts
  EXPECT_EQ(variable, 4);
  EXPECT_EQ(coordinate, 1);
  variable = -5, coordinate = -5;
  GTVVCO(2, 0, 3, variable, coordinate);  // beyond: outputs unchanged
  EXPECT_EQ(variable, -5);
  EXPECT_EQ(coordinate, -5);
  GTVVCO(1, 0, 1, variable, coordinate);  // the constant has no V coordinate
  EXPECT_EQ(variable, -5);
}

TEST_F(WorkingModelTest, DescriptorWords) {
  EXPECT_EQ(GTVREC(3), 12);
  EXPECT_EQ(GTVTYP(2), VARKIND::DISTRIBUTION);
  EXPECT_EQ(GTVDIM(2), 2);
  EXPECT_EQ(GTVREF(2), 3);
  EXPECT_EQ(GTVNIN(2), 2);
  int w = -1;
  EXPECT_TRUE(GTVHCN(2, w));
  EXPECT_EQ(w, 4);
  EXPECT_FALSE(GTVHCN(3, w));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(GTVPRP(2), VDW(2, VARDSC::PREFS));
  EXPECT_EQ(GTVPUP(2), VDW(2, VARDSC::PINV));
  EXPECT_EQ(GTVCPP(2), VDW(2, VARDSC::PCPAR));
  EXPECT_EQ(GTVINV(2, 1), 100.0);
  EXPECT_EQ(GTVINV(2, 2), 15.0);
  STVINV(2, 2, 16.5);
  EXPECT_EQ(GTVINV(2, 2), 16.5);
  EXPECT_EQ(GTVINV(2, 1), 100.0);
  EXPECT_EQ(GTVVIX(2, 1), 1);
  EXPECT_EQ(GTVVIX(2, 2), 2);
  EXPECT_EQ(GTVZIX(2, 2), 2);
  EXPECT_EQ(GTVZIX(3, 1), 3);
  EXPECT_EQ(GTVPSN(2, 2), 4);
  EXPECT_EQ(GTVPSI(2, 1), 3);
}

TEST_F(WorkingModelTest, SensitivityAssignments) {
  EXPECT_EQ(GTVPAS(2, 1), 0);
  EXPECT_EQ(GTVPAS(2, 2), 6);
  // Without an assignment list every Q gives 0 (and nothing is read).
  for (int q = 1; q <= 5; ++q) EXPECT_EQ(GTVPAS(3, q), 0);
}

TEST_F(WorkingModelTest, GroupsAndMembers) {
  int group = -1, position = -1;
  GTVCRG(2, group, position);
  EXPECT_EQ(group, 4);
  EXPECT_EQ(position, 2);
  GTVCRG(3, group, position);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(position, 0);
  int first = 0, last = 0, size = 0;
  GTVMRG(4, first, last, size);  // stored as size, first, last
  EXPECT_EQ(size, 2);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(GTVLNK(4, 1), 2);
  EXPECT_EQ(GTVLNK(4, 2), 3);
}

TEST_F(WorkingModelTest, NamesIntoFixedWidthTexts) {
  struct Case {
    int variable;
    std::size_t width;
    std::string text;
    int count;
  };
  const Case cases[] = {
      {2, 8, "Load    ", 4},
      {3, 6, "Resist", 6},  // shorter than the name: the text's length is the
                            // count
      {3, 10, "Resistance", 10},
      {1, 3, "C  ", 1},
      {1, 0, "", 0},
  };
  for (const Case& k : cases) {
    std::string text(k.width, '#');
    int count = -1;
    GTVNAM(k.variable, text, count);
    EXPECT_EQ(text, k.text);
    EXPECT_EQ(count, k.count);
  }
}

TEST_F(WorkingModelTest, DistributionWordsInTheirOrder) {
  int out[9] = {};
  GTVDST(2, out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8]);
  const int expected[9] = {3,
                           2,
                           5,
                           2,
                           VDW(2, VARDSC::PINV),
                           3,
                           VDW(2, VARDSC::PCPAR),
                           VDW(2, VARDSC::PIATTR),
                           VDW(2, VARDSC::PRATTR)};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(out[k], expected[k]) << "output " << k + 1;
}

TEST_F(WorkingModelTest, CompoundTypeBeforeAnyCompoundEventIsZero) {
  EXPECT_EQ(GTNCSE(), 0);
  EXPECT_EQ(GTCSTY(1), 0);
  EXPECT_EQ(GTNSEN(), 0);  // no sensitivity table yet
  EXPECT_EQ(GTPGD2(), 0);  // no nested-analysis word yet
}

TEST_F(WorkingModelTest, Events) {
  addEvents();
  EXPECT_EQ(GTNSEV(), 2);
  EXPECT_EQ(GTNCSE(), 1);
  int variable = 0, coordinate = 0;
  EXPECT_EQ(GTSEVC(1, variable, coordinate), 2);
  EXPECT_EQ(variable, 2);
  EXPECT_EQ(coordinate, 2);
  EXPECT_EQ(GTSEVC(2, variable, coordinate), 1);
  EXPECT_EQ(variable, 3);
  EXPECT_EQ(GTSERL(1), 1);
  EXPECT_EQ(GTSERL(2), 3);
  EXPECT_EQ(GTSETH(1), 0.25);
  EXPECT_EQ(GTSETH(2), -3.5);
  EXPECT_EQ(GTCSTY(1), 2);
  EXPECT_EQ(GTGDEV(1), 4);
  std::string text(8, '#');
  GTEVNA(1, 2, text);
  EXPECT_EQ(text, "Fail2   ");
  GTEVNA(2, 1, text);
  EXPECT_EQ(text, "System  ");
  std::string shortText(3, '#');
  GTEVNA(1, 1, shortText);
  EXPECT_EQ(shortText, "Fai");
}

TEST_F(WorkingModelTest, OtherLists) {
  ANPTRB& pb = Anptrb();
  pb.NIMPGR = 2;
  pb.PIMPGR = ints(2, {1, 0});
  pb.PARNSN = ints(2, {5, 0});
  pb.PGDSVA = ints(1, {4});
  pb.PGDSV2 = ints(1, {3});
  EXPECT_EQ(GTNIMP(), 2);
  EXPECT_EQ(GTIMPG(1), 1);
  EXPECT_EQ(GTIMPG(2), 0);
  EXPECT_EQ(GTNSEN(), 5);
  EXPECT_EQ(GTPGD1(1), 4);
  EXPECT_EQ(GTPGD2(), 3);
}

TEST_F(WorkingModelTest, DeterministicPointWordsByKey) {
  ANPTRB& pb = Anptrb();
  pb.TOPTYP = 2;
  pb.PNTTYP = 4;
  pb.NDTVAR = 2;
  pb.PDTVIN = ints(2, {3, 1});
  pb.PDTVTY = ints(2, {1, 2});
  pb.NMAIN = 1;
  pb.PMVAR = ints(1, {2});
  pb.PMCOO = ints(1, {2});
  pb.PMZIN = ints(1, {2});
  struct Case {
    const char* key;
    int index;
    int value;
  };
  const Case cases[] = {{"TOPTYP", 0, 2}, {"PNTTYP", 0, 4}, {"NVAR", 0, 2},  {"VARIND", 1, 3},
                        {"VARIND", 2, 1}, {"VARTYP", 2, 2}, {"NMAIN", 0, 1}, {"PMVAR", 1, 2},
                        {"PMCOO", 1, 2},  {"PMZIN", 1, 2},  {"NVAR  ", 0, 2}};
  for (const Case& k : cases) {
    int status = -1;
    EXPECT_EQ(GTDTCI(k.key, k.index, status), k.value) << k.key;
    EXPECT_EQ(status, 0);
  }
  // Lists that were not built give 0.
  pb.PDTVIN = 0;
  int status = -1;
  EXPECT_EQ(GTDTCI("VARIND", 1, status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(WorkingModelTest, DeterministicPointIllegalKey) {
  testsupport::MessageCapture capture;
  int status = 0;
  EXPECT_EQ(GTDTCI("PMXYZ", 1, status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(capture.text(),
              ::testing::HasSubstr("PROGRAMMING ERROR: GTDTCI called with illegal option: PMXYZ"));
}

}  // namespace
}  // namespace kestra
