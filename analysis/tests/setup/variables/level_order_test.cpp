// Variable order by level: the generated-distribution blocks behind the
// correlation groups, each starting with its probability variable, then
// levels 1, 2, 3; the renumbering of every stored variable number (checked by
// the reference checker), the adjustment-variable word, and the parameter
// sets with their PIPASS lists and occurrence lists. Expected tables are
// worked out from the ordering rules in the comments.
#include "analysis/setup/variables/level_order.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/tests/hand_model.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

namespace hm = handmodel;

class LevelOrderTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }

  // 1, 2: members of a group whose joint variable is 3; 4: K (main level);
  // 5: probability variable of generated distribution 2; 6: g1a (inside 1,
  // refers to K and to g1b); 7: probability variable of 1 (refers to g1a);
  // 8: g2a (inside 2); 9, 10: the generated-distribution variables 1 and 2;
  // 11: g1b (inside 1). Records 101 .. 111.
  void buildModel() {
    hm::startRun("PROB");
    const int kinds[] = {2, 2, 2, 2, 17, 2, 17, 1, 3, 3, 1};
    const int levels[] = {2, 2, 2, 2, 5, 4, 4, 5, 2, 2, 4};
    for (int i = 0; i < 11; ++i) hm::addVariable(101 + i, kinds[i], levels[i]);
    VDW(3, VARDSC::REF) = kJointDistribution;
    VDW(3, VARDSC::DIM) = 2;
    int block = 0;
    ASSERT_TRUE(IVEC(10, block, "TEST"));
    const std::vector<int> words = {2, 1, 2, 1, 3, 1, 1, 3, 2, 1};
    std::ranges::copy(words, IWS(block, 10).begin());
    VDW(3, VARDSC::PGROUP) = block;
    VDW(1, VARDSC::CORR) = block + 4;
    VDW(2, VARDSC::CORR) = block + 7;
    VDW(9, VARDSC::REF) = -1;
    VDW(10, VARDSC::REF) = -2;
    hm::setInputs(3, {0.5});
    hm::setInputs(4, {6.0});
    hm::setInputs(6, {0.0, 2.0}, {{4, 1}, {11, 1}});
    hm::setInputs(7, {0.0}, {{6, 1}});
    hm::setInputs(8, {1.5});
    hm::setInputs(11, {4.0});
    hm::finishContexts(2);
    IW(Anptrb().POVARD + 2) = 3;  // the correlation set-up left context 2 behind the members
    IW(Anptrb().POVARD + 3) = 9;
  }
};

TEST_F(LevelOrderTest, GeneratedBlocksThenLevelsWithTheirParameterSets) {
  buildModel();
  const auto before = hm::storedReferences();
  int status = -1;
  DRCRGD(status);
  ASSERT_EQ(status, 0);
  // Generated distribution 1's variable receives its parameter set, whose
  // first pair names K (checked below); all else names what it named.
  auto after = hm::storedReferences();
  after.erase("(109,2,3) ref1 -> (104,2,2)");
  EXPECT_EQ(after, before);
  // Level 4: 6, 7, 11 with the probability variable 7 exchanged to the front;
  // level 5: 5, 8; then 3, 4, 9, 10.
  std::vector<int> order;
  for (int v = 1; v <= 11; ++v) order.push_back(VDW(v, VARDSC::REC) - 100);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 7, 6, 11, 5, 8, 3, 4, 9, 10}));
  EXPECT_EQ(hm::range(4), (std::array<int, 2>{3, 3}));
  EXPECT_EQ(hm::range(5), (std::array<int, 2>{6, 2}));
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{8, 4}));
  EXPECT_EQ(GTPGD1(1), 10);
  EXPECT_EQ(GTPGD1(2), 11);
  EXPECT_EQ(GTPGD2(), 0);
  EXPECT_EQ(hm::ints(VDW(1, VARDSC::CORR), 3), (std::vector<int>{8, 1, 1}));
  // Generated distribution 1 (3 .. 5): K's coordinate from outside, g1b's
  // own value; g1a's reference to g1b stays inside.
  EXPECT_EQ(IW(Anptrb().PGRNIN + 3), 2);
  EXPECT_EQ(VDW(10, VARDSC::NIN), 2);
  EXPECT_EQ(VDW(10, VARDSC::MAXDEP), 2);
  EXPECT_EQ(hm::ints(VDW(10, VARDSC::PREFS), 4), (std::vector<int>{9, 1, 0, 0}));
  EXPECT_EQ(GTVINV(10, 1), 6.0);
  EXPECT_EQ(GTVINV(10, 2), 4.0);
  EXPECT_EQ(hm::ints(VDW(3, VARDSC::PIPASS), 1), (std::vector<int>{0}));
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PIPASS), 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(hm::ints(VDW(5, VARDSC::PIPASS), 1), (std::vector<int>{2}));
  const int occ = IW(Anptrb().PARASS + 3);
  EXPECT_EQ(hm::ints(IW(occ), 3), (std::vector<int>{1, 4, 1}));
  EXPECT_EQ(hm::ints(IW(occ + 1), 3), (std::vector<int>{1, 5, 1}));
  // Generated distribution 2 (6 .. 7): g2a's own value only.
  EXPECT_EQ(IW(Anptrb().PGRNIN + 4), 1);
  EXPECT_EQ(VDW(11, VARDSC::NIN), 1);
  EXPECT_EQ(VDW(11, VARDSC::MAXDEP), 0);
  EXPECT_EQ(GTVINV(11, 1), 1.5);

  // Levels 1 to 3 from position 8: K moves to the outer level; its
  // adjustment word names generated distribution 1's variable on level 2.
  VDW(9, VARDSC::LEVEL) = 1;
  VDW(9, VARDSC::ADJUST) = -109;
  STIOPT("MCMETH", 2);
  const auto middle = hm::storedReferences();
  DRCRGR(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(hm::storedReferences(), middle);
  order.clear();
  for (int v = 1; v <= 11; ++v) order.push_back(VDW(v, VARDSC::REC) - 100);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 7, 6, 11, 5, 8, 4, 3, 9, 10}));
  EXPECT_EQ(hm::range(1), (std::array<int, 2>{8, 1}));
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{9, 3}));
  EXPECT_EQ(VDW(8, VARDSC::ADJUST), -10);
  EXPECT_EQ(hm::refPair(4, 1), (std::array<int, 2>{8, 1}));
  EXPECT_EQ(hm::ints(VDW(1, VARDSC::CORR), 3), (std::vector<int>{9, 1, 1}));
  // Context 2 (9 .. 11): the joint variable's coefficient, generated
  // distribution 1's outside coordinate (K) and second value, generated
  // distribution 2's value. Not nested: no context-1 set.
  EXPECT_EQ(IW(Anptrb().PGRNIN + 1), 4);
  EXPECT_EQ(IW(Anptrb().PGRNIN), 0);
  EXPECT_EQ(hm::ints(VDW(10, VARDSC::PIPASS), 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(hm::ints(VDW(9, VARDSC::PIPASS), 1), (std::vector<int>{2}));
  EXPECT_EQ(hm::ints(VDW(11, VARDSC::PIPASS), 1), (std::vector<int>{4}));
}

TEST_F(LevelOrderTest, WithoutGeneratedDistributionsNothingMoves) {
  hm::startRun("PROB");
  hm::addVariable(1, 2, 2);
  hm::addVariable(2, 2, 2);
  hm::finishContexts(0);
  int status = -1;
  DRCRGD(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{1, 2}));
  EXPECT_EQ(VDW(1, VARDSC::REC), 1);
}

TEST_F(LevelOrderTest, ParameterSetsShareOutsideCoordinatesAndSkipInsideReferences) {
  // Variables 2 and 3 both use coordinate 2 of variable 1 (outside); 3 also
  // uses 2 (inside). An empty range gives an empty set.
  hm::startRun("PROB");
  hm::addVariable(1, 2, 1, 2);
  hm::addVariable(2, 4, 2);
  hm::addVariable(3, 4, 2);
  hm::setInputs(1, {5.0, 7.0});
  hm::setInputs(2, {0.0}, {{1, 2}});
  hm::setInputs(3, {0.0, 0.0, 9.0}, {{1, 2}, {2, 1}, {0, 0}});
  int r = -1;
  int ppairs = 0;
  int pvalues = 0;
  int pflags = 0;
  int poccur = 0;
  int maxkind = 0;
  int status = -1;
  DRGDIP(2, 3, r, ppairs, pvalues, pflags, poccur, maxkind, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(r, 2);
  EXPECT_EQ(hm::ints(ppairs, 4), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(hm::ints(IW(poccur), 5), (std::vector<int>{2, 2, 1, 3, 1}));
  EXPECT_EQ(hm::ints(IW(poccur + 1), 3), (std::vector<int>{1, 3, 3}));
  EXPECT_EQ(RW(pvalues), 7.0);
  EXPECT_EQ(RW(pvalues + 1), 9.0);
  EXPECT_EQ(maxkind, 4);
  EXPECT_EQ(hm::ints(VDW(3, VARDSC::PIPASS), 3), (std::vector<int>{1, 0, 2}));
  DRGDIP(4, 3, r, ppairs, pvalues, pflags, poccur, maxkind, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(maxkind, 0);
}

TEST_F(LevelOrderTest, PairSortAndSmallAccessors) {
  std::vector<int> pairs = {3, 2, 1, 5, 3, 1, 1, 2, 2, 9, 0, 0};
  SRTPAI(pairs, 5);  // the sixth pair is not part of the list
  EXPECT_EQ(pairs, (std::vector<int>{1, 2, 1, 5, 2, 9, 3, 1, 3, 2, 0, 0}));
  SRTPAI(pairs, 50);  // a count beyond the room sorts only what is there
  EXPECT_EQ(pairs, (std::vector<int>{0, 0, 1, 2, 1, 5, 2, 9, 3, 1, 3, 2}));

  hm::startRun("PROB");
  const int v = hm::addVariable(1, 2, 2);
  hm::setInputs(v, {0.0}, {{v, 3}});
  VDW(v, VARDSC::MAXDEP) = 0;
  int var = 0;
  int coord = 0;
  EXPECT_FALSE(GTVPRF(v, 1, var, coord));
  EXPECT_TRUE(GTVRPQ(v, 1, var, coord));
  EXPECT_EQ(var, v);
  EXPECT_EQ(coord, 3);
  STVPIP(v, 55);
  STVW02(v, 4);
  EXPECT_EQ(VDW(v, VARDSC::PIPASS), 55);
  EXPECT_EQ(VDW(v, VARDSC::RANK), 4);
}

}  // namespace
}  // namespace kestra
