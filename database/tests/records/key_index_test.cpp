// Tests of the key indexes: key order with equal keys, growth and shrinking
// of the index tree, searches, positions and iteration, and a randomized run
// against std::multimap that reopens the file and verifies every record.
#include <algorithm>
#include <cstdlib>
#include <array>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/common_area.hpp"
#include "database/dump.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_blocks.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

struct Schema {
  int tab = 0;
  int name = 0;  // JCKEY, 12 characters
  int num = 0;   // JIKEY
  int val = 0;   // JIVAR
};

Schema defineItems(int lblckName, int lblckNum) {
  Schema s;
  DSTAB(s.tab, "ITEM", JINIT, "items");
  int ik = 0;
  DSFLD(s.name, "ITEM.NAM", JCKEY, ik, lblckName, JNONE, 12, "name");
  ik = 0;
  DSFLD(s.num, "ITEM.NUM", JIKEY, ik, lblckNum, JNONE, JNONE, "number");
  int none = JNONE;
  DSFLD(s.val, "ITEM.VAL", JIVAR, none, JNONE, JNONE, JNONE, "value");
  return s;
}

std::string pad12(std::string_view s) {
  std::string t(s);
  t.resize(12, ' ');
  return t;
}

int create(const Schema& s, std::string_view name) {
  int a = -1, ierr = 0;
  DSRECN(s.tab, a, ierr);
  EXPECT_EQ(ierr, 0);
  if (!name.empty()) dsPutText(s.tab, a, s.name, pad12(name));
  return a;
}

int findName(const Schema& s, std::string_view name, int* position = nullptr) {
  int ix = 0, a = -1;
  DSFINDC(s.tab, s.name, pad12(name), ix, a);
  if (position != nullptr) *position = ix;
  return a;
}

std::vector<int> order(const Schema& s, int field) {
  int n = 0;
  DSNREC(s.tab, n);
  std::vector<int> out;
  for (int p = 1; p <= n; ++p) {
    int a = -1;
    DSADIX(s.tab, field, JNONE, p, a);
    out.push_back(a);
  }
  return out;
}

TEST_F(DsTest, IntegerKeysNumberNewRecordsInOrder) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  std::vector<int> recs;
  for (int k = 0; k < 3; ++k) recs.push_back(create(s, ""));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(dsGetInt(s.tab, recs[static_cast<std::size_t>(k)], s.num), k + 1);
  // A new record's character key sorts last until it is written.
  EXPECT_EQ(dsGetText(s.tab, recs[0], s.name), std::string(12, '~'));
  dsPutText(s.tab, recs[0], s.name, pad12("ZZZ"));
  EXPECT_EQ(order(s, s.name).back(), recs[2]);
}

TEST_F(DsTest, IndexGrowsAndShrinksByLevels) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  const int iktab = FLD(s.name, kIKTAB);
  std::vector<int> recs;
  for (int k = 0; k < 4; ++k) recs.push_back(create(s, "N" + std::to_string(k)));
  EXPECT_EQ(RCA(iktab, kNLEVL), 1);
  EXPECT_EQ(RCA(iktab, kNOREC), 1);  // one leaf block
  recs.push_back(create(s, "N4"));
  EXPECT_EQ(RCA(iktab, kNLEVL), 2);
  EXPECT_EQ(RCA(iktab, kNOREC), 3);  // a root and two leaves
  DSRECD(s.tab, recs[2]);
  EXPECT_EQ(RCA(iktab, kNLEVL), 1);
  EXPECT_EQ(RCA(iktab, kNOREC), 1);
  EXPECT_EQ(order(s, s.name), (std::vector<int>{recs[0], recs[1], recs[3], recs[4]}));
  for (int r : {recs[0], recs[1], recs[3], recs[4]}) DSRECD(s.tab, r);
  EXPECT_EQ(RCA(iktab, kNLEVL), 0);
  EXPECT_EQ(RCA(iktab, kIATBL), -1);
  EXPECT_EQ(RCA(iktab, kNOREC), 0);
}

TEST_F(DsTest, EqualKeysKeepTheirArrivalOrder) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  const int a = create(s, "SAME");
  const int b = create(s, "SAME");
  const int other = create(s, "ALPHA");
  const int c = create(s, "SAME");
  EXPECT_EQ(findName(s, "SAME"), a);
  dsPutText(s.tab, other, s.name, pad12("SAME"));
  EXPECT_EQ(order(s, s.name), (std::vector<int>{a, b, c, other}));
  int pos = 0;
  EXPECT_EQ(findName(s, "ZZZZ", &pos), -1);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(findName(s, "same"), -1);  // case counts
}

// Searches start from where the last one of the index ended (the place of
// the same key, or after the key last put in). Those places move when keys go
// in before them, are rewritten or are equal: every answer is still the one
// of a full search, checked against a sorted reference.
TEST_F(DsTest, PlacesOfEarlierSearchesDoNotMisleadLaterOnes) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  std::multimap<std::string, int> ref;
  auto add = [&](const std::string& name) { ref.emplace(name, create(s, name)); };
  auto expectAll = [&](std::string_view step) {
    std::vector<int> expected;
    for (const auto& entry : ref) expected.push_back(entry.second);
    EXPECT_EQ(order(s, s.name), expected) << step;
    for (const std::string name : {"A", "B", "C", "D", "DD", "E", "M", "Z"}) {
      const auto lb = ref.lower_bound(name);
      int pos = 0;
      EXPECT_EQ(findName(s, name, &pos), lb != ref.end() && lb->first == name ? lb->second : -1)
          << step << name;
      EXPECT_EQ(pos, 1 + std::distance(ref.begin(), lb)) << step << name;
    }
  };
  for (const std::string name : {"B", "D", "F", "H"}) add(name);
  expectAll("in order");
  // D is looked up, then keys go in before it and after the last one put in.
  EXPECT_EQ(findName(s, "D"), ref.find("D")->second);
  for (const std::string name : {"A", "C", "E", "AA"}) add(name);
  expectAll("before");
  // A key equal to the one just found goes after it; one rewritten moves.
  EXPECT_EQ(findName(s, "D"), ref.find("D")->second);
  add("D");
  const int c = ref.find("C")->second;
  ref.erase(ref.find("C"));
  ref.emplace("M", c);
  dsPutText(s.tab, c, s.name, pad12("M"));
  add("DD");
  expectAll("equal");
}

// A search reads the blocks from the root down and the keys of records; each
// location it reads counts as an address translation, as the dump reports
// them, also when the page is in.
TEST_F(DsTest, SearchesCountTheTranslationsOfWhatTheyRead) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  for (int k = 1000; k < 1300; ++k) create(s, "N" + std::to_string(k));
  const int levels = RCA(FLD(s.name, kIKTAB), kNLEVL);
  ASSERT_GE(levels, 3);
  for (const char* name : {"N1100", "N1100", "N1250"}) {
    SCOPED_TRACE(name);
    const int before = IC(kACPAG);
    EXPECT_GT(findName(s, name), 0);
    EXPECT_GE(IC(kACPAG) - before, 2) << "the keys around the place at least";
  }
  const int before = IC(kACPAG);
  EXPECT_GT(findName(s, "N1010"), 0);
  EXPECT_GE(IC(kACPAG) - before, levels) << "a search far from the last one reads down from the root";
}

TEST_F(DsTest, FindByFieldName) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  const int a = create(s, "BETA");
  int ierr = 0;
  EXPECT_EQ(DSFINDNM("ITEM.NAM", 0, {}, "BETA", ierr), a);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(DSFINDNM("ITEM.NAM", 0, {}, "GAMMA", ierr), -1);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(DSFINDNM("ITEM.XYZ", 0, {}, "BETA", ierr), -1);
  EXPECT_EQ(ierr, 2);
  const std::array<int, 1> one = {1};
  EXPECT_EQ(DSFINDNM("ITEM.NUM", 1, one, "", ierr), a);
  EXPECT_EQ(ierr, 0);
}

TEST_F(DsTest, DeletingPositionOneMovesItLastFirst) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  std::vector<int> recs;
  for (int k = 0; k < 9; ++k) recs.push_back(create(s, "R" + std::to_string(k)));
  DSRECD(s.tab, recs[0]);
  std::vector<int> expected(recs.begin() + 1, recs.end());
  EXPECT_EQ(order(s, s.name), expected);
  EXPECT_EQ(order(s, s.num), expected);
}

TEST_F(DsTest, IterationStopsAtTheFirstRecord) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  create(s, "A");
  create(s, "B");
  std::vector<int> modes;
  int istat = 0;
  DSITER(
      s.tab, s.name, JNONE, JALLNX,
      [&](int mode, int, int, int& st) {
        modes.push_back(mode);
        if (mode == 2) st = -1;
      },
      istat);
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 3}));
  std::vector<int> seen;
  DSITER(
      s.tab, JNONE, JNONE, JALLPV,
      [&](int mode, int, int a, int&) {
        if (mode == 2) seen.push_back(a);
      },
      istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DsTest, WalkInKeyOrderReadsEveryPositionAfterTheCallbackMovesKeys) {
  // A walk visits position k of the index as it stands at step k: a key
  // moved by the callback shifts the positions after it, also those of the
  // leaf the walk is in (four entries a leaf here).
  newDatabase();
  const Schema s = defineItems(4, 4);
  std::vector<int> recs;
  for (int k = 1; k <= 30; ++k) recs.push_back(create(s, (k < 10 ? "K0" : "K") + std::to_string(k)));
  std::vector<int> seen;
  int istat = 0;
  DSITER(
      s.tab, s.name, JNONE, JALLNX,
      [&](int mode, int, int a, int&) {
        if (mode != 2) return;
        seen.push_back(a);
        // The last record goes to the front at the first step, and the one
        // at the front to the end at the eleventh.
        if (seen.size() == 1) dsPutText(s.tab, recs.back(), s.name, pad12("A00"));
        if (seen.size() == 11) dsPutText(s.tab, recs.back(), s.name, pad12("Z99"));
      },
      istat);
  // The reference: the order of the keys after each move, read by position.
  std::vector<int> expected = {recs[0]};
  for (int k = 2; k <= 11; ++k) expected.push_back(recs[static_cast<std::size_t>(k - 2)]);
  for (int k = 12; k <= 30; ++k) expected.push_back(recs[static_cast<std::size_t>(k - 1)]);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(seen, expected);
}

TEST_F(DsTest, SearchArgumentChecksAreFatal) {
  newDatabase();
  const Schema s = defineItems(4, 4);
  endSchema();
  create(s, "A");
  dstest::messagesToStderr();
  int ix = 0, a = 0;
  EXPECT_EXIT(DSFINDC(s.tab, s.name, "SHORT", ix, a), ::testing::ExitedWithCode(1),
              "Length of used character KEY variable =        5");
  EXPECT_EXIT(DSFINDI(s.tab, s.name, 3, ix, a), ::testing::ExitedWithCode(1), "is not an integer KEY");
  EXPECT_EXIT(DSADIX(s.tab, s.name, JNONE, 2, a), ::testing::ExitedWithCode(1),
              "IXKEY =        2 is out of range");
}

// Checks the allocator's invariants by walking every block of the data space
// and the free list, and checks that the dump finds no damaged block.
void checkAllocator() {
  const long long szdir = DCT(kSZDIR);
  long long p = 0;
  long long freeWords = 0;
  long long freeBlocks = 0;
  bool previousFree = false;
  while (p < szdir) {
    const long long c = dsLocate(static_cast<int>(p * 8 + 1) * -1, 0, "TEST");
    const long long head = IC(c);
    const long long len = IC(c + 4);
    ASSERT_EQ((head < 0 ? -head : head) / 8, p) << "block at " << p;
    ASSERT_GE(len, 2);
    ASSERT_EQ(len % 2, 0);
    ASSERT_EQ(IC(c + len - 1), head);
    if (len <= 4096) {
      ASSERT_LE(p % 4096 + len, 4096);
    }
    if (head < 0) {
      // Free neighbours in one page are always merged.
      ASSERT_FALSE(previousFree && p % 4096 != 0 && len <= 4096) << "unmerged free blocks at " << p;
      freeWords += len;
      ++freeBlocks;
    }
    previousFree = head < 0;
    p += len;
  }
  ASSERT_EQ(p, szdir);
  ASSERT_EQ(freeWords, DCT(kSDDIR));
  ASSERT_EQ(freeBlocks, DCT(kNDDIR));
  // The free list is a circle through exactly those blocks.
  if (freeBlocks > 0) {
    int a = DCT(kIADEL);
    for (long long k = 0; k < freeBlocks; ++k) {
      ASSERT_EQ(dsBlockWord(a, 0), -a);
      a = dsBlockWord(a, 2);
    }
    ASSERT_EQ(a, DCT(kIADEL));
  } else {
    ASSERT_EQ(DCT(kIADEL), -1);
  }
  DSDUMPOP(14, 0);
  std::ifstream in("dsdump.dmp");
  std::stringstream text;
  text << in.rdbuf();
  const std::string dump = text.str();
  ASSERT_NE(dump.find("VIRTUAL DATA ARRAY"), std::string::npos);
  for (const char* bad : {"HEAD-ADR", "ALLO-LEN", "TAIL-ADR"})
    ASSERT_EQ(dump.find(bad), std::string::npos) << bad;
}

struct Reference {
  std::multimap<std::string, int> byName;
  std::multimap<int, int> byNum;
  std::map<int, std::pair<std::string, int>> records;  // address -> name, value
  std::map<int, int> nums;

  void erase(int a) {
    const auto [name, value] = records[a];
    for (auto it = byName.lower_bound(name); it != byName.end() && it->first == name; ++it)
      if (it->second == a) {
        byName.erase(it);
        break;
      }
    const int num = nums[a];
    for (auto it = byNum.lower_bound(num); it != byNum.end() && it->first == num; ++it)
      if (it->second == a) {
        byNum.erase(it);
        break;
      }
    records.erase(a);
    nums.erase(a);
  }
};

void verifyAll(const Schema& s, const Reference& ref) {
  int n = 0;
  DSNREC(s.tab, n);
  ASSERT_EQ(n, static_cast<int>(ref.records.size()));
  std::vector<int> expectedName;
  for (const auto& [k, a] : ref.byName) expectedName.push_back(a);
  std::vector<int> expectedNum;
  for (const auto& [k, a] : ref.byNum) expectedNum.push_back(a);
  ASSERT_EQ(order(s, s.name), expectedName);
  ASSERT_EQ(order(s, s.num), expectedNum);
  for (const auto& [a, nv] : ref.records) {
    ASSERT_TRUE(DSRECOK(a, s.tab));
    ASSERT_EQ(std::string(dsTrim(dsGetText(s.tab, a, s.name))), nv.first);
    ASSERT_EQ(dsGetInt(s.tab, a, s.val), nv.second);
    ASSERT_EQ(dsGetInt(s.tab, a, s.num), ref.nums.at(a));
  }
}

TEST_F(DsTest, RandomizedAgainstMultimapSurvivesReopening) {
  newDatabase();
  const Schema s = defineItems(16, 12);
  endSchema();
  // A fixed seed keeps the run deterministic; KESTRA_DS_SEED explores others.
  const char* seed = std::getenv("KESTRA_DS_SEED");
  std::mt19937 rng(seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20261213u);
  Reference ref;
  std::vector<int> live;
  auto randomName = [&] { return "K" + std::to_string(rng() % 400); };
  const int operations = 100000;
  for (int op = 0; op < operations; ++op) {
    // Deleting moves a record to the end of each index, so the live set is
    // kept to a size at which the run stays quick.
    unsigned r = rng() % 100;
    if (live.size() > 1500 && r < 35) r = 70 + r % 30;
    if (r < 35 || live.empty()) {
      const std::string name = randomName();
      const int a = create(s, name);
      const int num = static_cast<int>(rng() % 1000);
      dsPutInt(s.tab, a, s.num, num);
      dsPutInt(s.tab, a, s.val, op);
      ref.byName.emplace(name, a);
      ref.byNum.emplace(num, a);
      ref.records[a] = {name, op};
      ref.nums[a] = num;
      live.push_back(a);
    } else if (r < 45) {
      // A key written with its own value keeps its place among equal keys;
      // a key that changes goes after the records that already hold the new one.
      const int a = live[rng() % live.size()];
      const std::string name = randomName();
      const int num = static_cast<int>(rng() % 1000);
      if (name != ref.records[a].first) {
        auto it = ref.byName.lower_bound(ref.records[a].first);
        while (it->second != a) ++it;
        ref.byName.erase(it);
        ref.byName.emplace(name, a);
        ref.records[a].first = name;
      }
      if (num != ref.nums[a]) {
        auto it = ref.byNum.lower_bound(ref.nums[a]);
        while (it->second != a) ++it;
        ref.byNum.erase(it);
        ref.byNum.emplace(num, a);
        ref.nums[a] = num;
      }
      dsPutText(s.tab, a, s.name, pad12(name));
      dsPutInt(s.tab, a, s.num, num);
    } else if (r < 70) {
      const std::string name = randomName();
      const auto it = ref.byName.find(name);
      ASSERT_EQ(findName(s, name), it == ref.byName.end() ? -1 : ref.byName.lower_bound(name)->second) << op;
      const int num = static_cast<int>(rng() % 1000);
      int ix = 0, a = -1;
      DSFINDI(s.tab, s.num, num, ix, a);
      const auto jt = ref.byNum.lower_bound(num);
      ASSERT_EQ(a, jt != ref.byNum.end() && jt->first == num ? jt->second : -1) << op;
    } else {
      const std::size_t k = rng() % live.size();
      const int a = live[k];
      DSRECD(s.tab, a);
      ref.erase(a);
      live[k] = live.back();
      live.pop_back();
      ASSERT_FALSE(DSRECOK(a, s.tab));
    }
    if (op % 20000 == 19999) {
      verifyAll(s, ref);
      if (HasFatalFailure()) {
        std::cerr << "after op " << op << " kind " << r << "\n";
        return;
      }
      checkAllocator();
      if (HasFatalFailure()) return;
    }
  }
  closeFile();
  reopen();
  verifyAll(s, ref);
  checkAllocator();
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST_F(DsTest, ArrayKeysInBothOrders) {
  newDatabase();
  int t = 0;
  DSTAB(t, "PAIR", JINIT, "");
  int f = 0, ik = 0;
  DSFLD(f, "PAIR.KEY", JIAK2, ik, 4, 2, JNONE, "");
  endSchema();
  const std::array<std::array<int, 2>, 3> keys = {{{1, 5}, {2, 3}, {1, 3}}};
  std::vector<int> recs;
  for (const auto& k : keys) {
    int a = -1, ierr = 0;
    DSRECN(t, a, ierr);
    dsPutInts(t, a, f, k);
    recs.push_back(a);
  }
  auto positions = [&](int sign) {
    std::vector<int> out;
    for (int p = 1; p <= 3; ++p) {
      int a = -1;
      DSADIX(t, f, sign, p, a);
      out.push_back(a);
    }
    return out;
  };
  EXPECT_EQ(positions(JFORWD), (std::vector<int>{recs[2], recs[0], recs[1]}));
  EXPECT_EQ(positions(JREVER), (std::vector<int>{recs[2], recs[1], recs[0]}));
  const std::array<int, 2> wanted = {2, 3};
  int ix = 0, a = -1;
  DSKIA1(t, f, JREVER, wanted, 2, ix, a);
  EXPECT_EQ(a, recs[1]);
  EXPECT_EQ(ix, 2);
  DSKIA1(t, f, JFORWD, wanted, 2, ix, a);
  EXPECT_EQ(ix, 3);
  int ierr = 0;
  EXPECT_EQ(DSFINDNM("PAIR.KEY", 2, wanted, "REVERSE", ierr), recs[1]);
  DSRECD(t, recs[2]);
  int n = 0;
  DSNREC(t, n);
  ASSERT_EQ(n, 2);
  int first = -1;
  DSADIX(t, f, JREVER, 1, first);
  EXPECT_EQ(first, recs[1]);
  dstest::messagesToStderr();
  EXPECT_EXIT(DSKIA1(t, f, JNONE, wanted, 2, ix, a), ::testing::ExitedWithCode(1), "Illegal value of JKSIGN");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Fills a two-page directory until a record cannot be created; when the
// record itself fits but an index block does not, the creation is undone and
// the record is in no index.
TEST_F(DsTest, FailedIndexGrowthUndoesTheRecord) {
  int mxdir = 2, ierr = 0;
  DSDBFO(kUnit, JNEW, path("full.dat"), mxdir, ierr);
  bool undone = false;
  for (int extra = 0; extra < 12 && !undone; ++extra) {
    std::string title = "full";
    int mxtab = 6, mxfld = 8, msdir = 8192;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    Schema s;
    DSTAB(s.tab, "ITEM", JINIT, "");
    int ik = 0;
    DSFLD(s.num, "ITEM.NUM", JIKEY, ik, 2, JNONE, JNONE, "");
    ik = 0;
    DSFLD(s.name, "ITEM.NAM", JCKEY, ik, 3, JNONE, 4 * (extra + 1), "");
    std::vector<int> live;
    for (;;) {
      int a = -1;
      DSRECN(s.tab, a, ierr);
      if (ierr != 0) {
        EXPECT_EQ(ierr, -9);
        EXPECT_EQ(a, -1);
        break;
      }
      live.push_back(a);
    }
    undone = RCA(s.tab, kNDREC) > 0;
    EXPECT_EQ(RCA(s.tab, kNOREC), static_cast<int>(live.size()));
    EXPECT_EQ(order(s, s.num), live);
    EXPECT_EQ(order(s, s.name), live);
    for (int k = 0; k < static_cast<int>(live.size()); ++k)
      EXPECT_EQ(dsGetInt(s.tab, live[static_cast<std::size_t>(k)], s.num), k + 1);
    checkAllocator();
    DSDIRS(kUnit, 1, 5, ierr);
  }
  EXPECT_TRUE(undone);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

class KeyIndexTreeTest : public DsTest {
 protected:
  // Verifies table T against its reference, then again after FILE is closed
  // and reopened, with the allocator's blocks.
  template <class Table>
  void verifyAcrossReopening(const Table& t, const std::string& file) {
    t.verify();
    closeFile();
    reopen(file);
    t.verify();
    checkAllocator();
  }
};

// A table with an integer key and a two-order array key, with its reference:
// std::multimap keeps equal keys in the order they arrived, as the index does.
struct TreeTable {
  int tab = 0;
  int num = 0;   // JIKEY
  int pair = 0;  // JIAK2 of two words
  std::multimap<int, int> byNum;
  std::multimap<std::pair<int, int>, int> forward;
  std::multimap<std::pair<int, int>, int> reverse;  // last word first
  std::map<int, std::pair<int, std::array<int, 2>>> keys;

  template <class Map, class Key>
  static void drop(Map& m, const Key& k, int a) {
    auto it = m.lower_bound(k);
    while (it->second != a) ++it;
    m.erase(it);
  }
  void setNum(int a, int v) {
    drop(byNum, keys[a].first, a);
    byNum.emplace(v, a);
    keys[a].first = v;
    dsPutInt(tab, a, num, v);
    expectLevels();
  }
  // NLEVL: the levels of the forward index, as its root's level word says.
  void expectLevels() const {
    for (int field : {num, pair}) {
      const int iktab = FLD(field, kIKTAB);
      const int root = RCA(iktab, kIATBL);
      const int word = root == -1 ? 0 : dsBlockWord(root, kRecFields);
      ASSERT_EQ(RCA(iktab, kNLEVL), root == -1 ? 0 : (word > 0 ? 1 : -word)) << "NLEVL of field " << field;
    }
  }
  void setPair(int a, std::array<int, 2> v) {
    const auto old = keys[a].second;
    drop(forward, std::pair(old[0], old[1]), a);
    drop(reverse, std::pair(old[1], old[0]), a);
    forward.emplace(std::pair(v[0], v[1]), a);
    reverse.emplace(std::pair(v[1], v[0]), a);
    keys[a].second = v;
    dsPutInts(tab, a, pair, v);
    expectLevels();
  }
  int create() {
    int a = -1, ierr = 0;
    DSRECN(tab, a, ierr);
    EXPECT_EQ(ierr, 0);
    const int given = dsGetInt(tab, a, num);
    std::array<int, 2> last{};
    dsGetInts(tab, a, pair, last);
    keys[a] = {given, last};
    byNum.emplace(given, a);
    forward.emplace(std::pair(last[0], last[1]), a);
    reverse.emplace(std::pair(last[1], last[0]), a);
    return a;
  }
  // One step of a random run over the records LIVE: with GROW (or none
  // left) a record is made and given random keys, else with CHANGE the number
  // key of one changes (a key set to what it was keeps its place), else one
  // is erased.
  void randomStep(std::mt19937& rng, std::vector<int>& live, bool grow, bool change) {
    auto setNumTo = [&](int a, int v) {
      if (v != keys[a].first) setNum(a, v);
    };
    if (grow || live.empty()) {
      const int a = create();
      live.push_back(a);
      if (rng() % 4 != 0) setNumTo(a, static_cast<int>(rng() % 40));
      setPair(a, {static_cast<int>(rng() % 12), static_cast<int>(rng() % 12)});
    } else if (change) {
      const int a = live[rng() % live.size()];
      setNumTo(a, static_cast<int>(rng() % 40));
    } else {
      const std::size_t k = rng() % live.size();
      erase(live[k]);
      live[k] = live.back();
      live.pop_back();
    }
  }
  void erase(int a) {
    DSRECD(tab, a);
    drop(byNum, keys[a].first, a);
    drop(forward, std::pair(keys[a].second[0], keys[a].second[1]), a);
    drop(reverse, std::pair(keys[a].second[1], keys[a].second[0]), a);
    keys.erase(a);
  }
  template <class Map>
  void expectOrder(int field, int sign, const Map& m) const {
    int p = 0;
    for (const auto& entry : m) {
      int a = -1;
      DSADIX(tab, field, sign, ++p, a);
      ASSERT_EQ(a, entry.second) << "position " << p;
    }
  }
  void verify() const {
    int n = 0;
    DSNREC(tab, n);
    ASSERT_EQ(n, static_cast<int>(keys.size()));
    expectOrder(num, JNONE, byNum);
    expectOrder(pair, JFORWD, forward);
    expectOrder(pair, JREVER, reverse);
    expectLevels();
    for (const auto& [a, k] : keys) {
      int ix = 0, found = -1;
      DSFINDI(tab, num, k.first, ix, found);
      ASSERT_EQ(found, byNum.lower_bound(k.first)->second);
    }
    verifySearches();
  }
  // Every key, present or not, is found at the position of the first record
  // that does not sort before it (the place it would take when absent).
  template <class Map, class Key, class Find>
  static void expectSearch(const Map& m, const Key& key, Find find) {
    const auto lb = m.lower_bound(key);
    const int position = 1 + static_cast<int>(std::distance(m.begin(), lb));
    const int record = lb != m.end() && lb->first == key ? lb->second : -1;
    int ix = 0, found = -1;
    find(ix, found);
    ASSERT_EQ(ix, position);
    ASSERT_EQ(found, record);
  }
  void verifySearches() const {
    for (int v = -1; v <= 41; ++v) {
      SCOPED_TRACE("NUM " + std::to_string(v));
      expectSearch(byNum, v, [&](int& ix, int& found) { DSFINDI(tab, num, v, ix, found); });
      if (::testing::Test::HasFatalFailure()) return;
    }
    for (int x = -1; x <= 12; ++x) {
      for (int y = -1; y <= 12; ++y) {
        SCOPED_TRACE("PAIR " + std::to_string(x) + " " + std::to_string(y));
        const std::array<int, 2> key = {x, y};
        expectSearch(forward, std::pair(x, y),
                     [&](int& ix, int& found) { DSKIA1(tab, pair, JFORWD, key, 2, ix, found); });
        expectSearch(reverse, std::pair(y, x),
                     [&](int& ix, int& found) { DSKIA1(tab, pair, JREVER, key, 2, ix, found); });
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
};

TreeTable defineTreeTable(int lblck) {
  TreeTable t;
  DSTAB(t.tab, "TREE", JINIT, "");
  int ik = 0;
  DSFLD(t.num, "TREE.NUM", JIKEY, ik, lblck, JNONE, JNONE, "");
  ik = 0;
  DSFLD(t.pair, "TREE.PAIR", JIAK2, ik, lblck + 1, 2, JNONE, "");
  return t;
}

// Random creations, key changes and deletions at every place of the index
// with blocks of 2 to 7 entries, so that blocks split and merge on many
// levels; the orders are checked against the reference, then again after the
// file is reopened, and an index emptied has no blocks left.
TEST_F(KeyIndexTreeTest, RandomChangesAgainstMultimapAtEveryBlockSize) {
  std::mt19937 rng(20261214u);
  for (int lblck : {2, 3, 7}) {
    SCOPED_TRACE("LBLCK " + std::to_string(lblck));
    const std::string file = "tree" + std::to_string(lblck) + ".dat";
    newDatabase(file);
    TreeTable t = defineTreeTable(lblck);
    endSchema();
    std::vector<int> live;
    for (int op = 0; op < 1800; ++op) {
      // The table grows to about 300 records in the first half and empties
      // in the second.
      const unsigned r = rng() % 100;
      t.randomStep(rng, live, op < 900 ? r < 60 : r < 30, r < 75 && op < 900);
      if (op % 300 == 299) {
        t.verify();
        if (HasFatalFailure()) return;
      }
    }
    verifyAcrossReopening(t, file);
    if (HasFatalFailure()) return;
    while (!live.empty()) {
      t.erase(live.back());
      live.pop_back();
    }
    for (int field : {t.num, t.pair}) {
      const int iktab = FLD(field, kIKTAB);
      EXPECT_EQ(RCA(iktab, kNOREC), 0);
      EXPECT_EQ(RCA(iktab, kNLEVL), 0);
      EXPECT_EQ(RCA(iktab, kIATBL), -1);
      EXPECT_EQ(RCA(iktab, kIATB2), -1);
    }
    checkAllocator();
    closeFile();
  }
}

// With eight frames and records of a third of a page, the index blocks lie on
// many pages and a way down from the root brings pages in, which may take
// the frames of blocks it passed: the counts an entry put in or taken out
// changes are still written into those blocks, wherever they now are.
TEST_F(KeyIndexTreeTest, ChangesWhoseWayDownBringsPagesInStayRight) {
  DSINIT(1, 4, 4, 8, 5, 6, 14, 12 * JLNPAG);
  newDatabase("frames.dat");
  TreeTable t = defineTreeTable(3);
  int bulk = 0;
  int none = JNONE;
  DSFLD(bulk, "TREE.BULK", JIARF, none, JNONE, JLNPAG / 3, JNONE, "");
  endSchema();
  std::mt19937 rng(20261217u);
  std::vector<int> live;
  const int loads = IC(kFLPAG);
  for (int op = 0; op < 900; ++op) {
    const unsigned r = rng() % 100;
    t.randomStep(rng, live, r < 55 || live.size() < 2, r < 80);
  }
  EXPECT_GT(IC(kFLPAG) - loads, 1000) << "pages were brought in";
  verifyAcrossReopening(t, "frames.dat");
}

// Keys given in ascending order fill their blocks: the left block of a split
// at the end of the index stays full.
TEST_F(KeyIndexTreeTest, KeysInOrderFillTheirBlocks) {
  newDatabase();
  TreeTable t = defineTreeTable(10);
  endSchema();
  for (int k = 0; k < 1000; ++k) t.create();
  t.verify();
  // 100 full leaves, 10 full inner blocks above them and the root.
  EXPECT_EQ(RCA(FLD(t.num, kIKTAB), kNOREC), 100 + 10 + 1);
  EXPECT_EQ(RCA(FLD(t.num, kIKTAB), kNLEVL), 3);
}

// Searches remember the first keys below inner blocks. Keys rewritten
// straight into the records, past the index routines, leave what was
// remembered wrong: every search still finds the right place.
TEST_F(KeyIndexTreeTest, KeysChangedBehindTheSearchesAreStillFound) {
  newDatabase();
  TreeTable t = defineTreeTable(10);
  endSchema();
  for (int k = 0; k < 1000; ++k) t.create();
  t.verify();  // every key looked up: the first keys are remembered
  if (HasFatalFailure()) return;
  std::multimap<int, int> tripled;
  for (const auto& [num, a] : t.byNum) {
    IC(dsLocate(a, 0, "TEST") + FLD(t.num, kIOFLD)) = 3 * num;
    tripled.emplace(3 * num, a);
  }
  for (int v = -1; v <= 3003; ++v) {
    SCOPED_TRACE("NUM " + std::to_string(v));
    TreeTable::expectSearch(tripled, v, [&](int& ix, int& found) { DSFINDI(t.tab, t.num, v, ix, found); });
    if (HasFatalFailure()) return;
  }
}

// A count of an inner block that does not match the blocks below it is a
// damaged file, said so, never a wrong record or a read out of bounds.
TEST_F(KeyIndexTreeTest, DamagedCountsAreADamagedFile) {
  newDatabase();
  TreeTable t = defineTreeTable(4);
  endSchema();
  for (int k = 0; k < 60; ++k) t.create();
  const int iktab = FLD(t.num, kIKTAB);
  const int root = RCA(iktab, kIATBL);
  ASSERT_GE(RCA(iktab, kNLEVL), 2);
  // Inner block: header (5 words), minus the level, 4 children, 4 counts.
  const long long first = dsLocate(root, 0, "TEST") + 5 + 1 + 4;
  const int count = IC(first);
  dstest::messagesToStderr();
  auto readAll = [&] {
    for (int p = 1; p <= 60; ++p) {
      int a = -1;
      DSADIX(t.tab, t.num, JNONE, p, a);
    }
  };
  for (int wrong : {count - 1, 1 << 30}) {
    SCOPED_TRACE(wrong);
    EXPECT_EXIT(
        {
          IC(first) = wrong;
          readAll();
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE");
  }
  EXPECT_EXIT(
      {
        IC(first) = count + 1;
        t.create();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// In a directory whose data space is full, a key change still moves its
// record: where a split cannot get a block the entries move one place each.
TEST_F(KeyIndexTreeTest, KeyChangesInAFullDirectoryStillMove) {
  int mxdir = 2, ierr = 0;
  DSDBFO(kUnit, JNEW, path("full.dat"), mxdir, ierr);
  std::string title = "full";
  int mxtab = 6, mxfld = 8, msdir = 8192;
  DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  TreeTable t = defineTreeTable(2);
  std::vector<int> live;
  for (;;) {
    int a = -1;
    DSRECN(t.tab, a, ierr);
    if (ierr != 0) break;
    live.push_back(a);
    t.keys[a] = {dsGetInt(t.tab, a, t.num), {JMXINT, JMXINT}};
    t.byNum.emplace(t.keys[a].first, a);
    t.forward.emplace(std::pair(JMXINT, JMXINT), a);
    t.reverse.emplace(std::pair(JMXINT, JMXINT), a);
  }
  ASSERT_GT(live.size(), 20u);
  // Every record moves from the end to the front of the integer index.
  const std::size_t before = messages().size();
  for (int k = 0; k < static_cast<int>(live.size()); ++k) t.setNum(live[static_cast<std::size_t>(k)], -k);
  // The allocator said that splits found no room.
  EXPECT_NE(messages().find("Failed to ALLOCATE space", before), std::string::npos);
  t.verify();
  checkAllocator();
  DSDIRS(kUnit, 1, 5, ierr);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A reverse search of a key of one order is the caller's mistake at every
// check level; an index kind stored wrong for its key is a damaged file.
TEST_F(KeyIndexTreeTest, ReverseOfAOneOrderKeyAndADamagedIndexKind) {
  newDatabase();
  TreeTable t = defineTreeTable(4);
  endSchema();
  for (int k = 0; k < 5; ++k) t.create();
  dstest::messagesToStderr();
  IC(kICHCK) = 1;
  int a = -1, ix = 0;
  const std::array<int, 1> key = {3};
  EXPECT_EXIT(DSADIX(t.tab, t.num, JREVER, 1, a), ::testing::ExitedWithCode(1), "Illegal value of JKSIGN");
  EXPECT_EXIT(DSKIA1(t.tab, t.num, JREVER, key, 1, ix, a), ::testing::ExitedWithCode(1),
              "Illegal value of JKSIGN");
  const std::array<int, 2> pair = {1, 2};
  EXPECT_EXIT(
      {
        RCA(FLD(t.pair, kIKTAB), kISKEY) = 1;
        DSKIA1(t.tab, t.pair, JREVER, pair, 2, ix, a);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A file whose index of more than one level has a root that is no inner
// block was written in the dense layout of an earlier version: its opening
// is refused with that reason, never read as if it were counted.
TEST_F(KeyIndexTreeTest, AnIndexInTheEarlierDenseLayoutIsRefusedAtOpening) {
  newDatabase();
  TreeTable t = defineTreeTable(4);
  endSchema();
  for (int k = 0; k < 9; ++k) t.create();
  const int iktab = FLD(t.num, kIKTAB);
  ASSERT_EQ(RCA(iktab, kNLEVL), 2);
  const int root = RCA(iktab, kIATBL);
  // The dense layout's root held its children from its first entry on.
  dsSetBlockWord(root, 5, dsBlockWord(root, 6));
  closeFile();
  EXPECT_EQ(openExisting("db.dat", JOLDR), kDsReadFailed);
  EXPECT_NE(messages().find("index table " + std::to_string(iktab) + " has an earlier version's layout"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A key change moves its record by the ways its two searches walked: the
// one to the record's old place and the one to its new place, which mostly
// starts below the root from the first one's blocks. With eight frames and
// records of a third of a page, a search or a key it compares brings pages
// in that may take the frames of blocks on those ways, and a split of the
// new place's leaf changes the blocks above the old place: the changes are
// still made where the blocks are, checked against the reference before
// and after reopening. New records get keys near the end (the second search
// then starts from a low block) or anywhere, and records change keys either
// way.
TEST_F(KeyIndexTreeTest, KeyChangesByTheSearchesWaysStayRight) {
  struct Case {
    int frames;
    int lblck;
    int nearEnd;  // in 100: new keys near the end
  };
  for (const Case& c : {Case{8, 3, 90}, Case{8, 4, 50}, Case{48, 3, 90}, Case{48, 7, 20}}) {
    SCOPED_TRACE("frames " + std::to_string(c.frames) + " LBLCK " + std::to_string(c.lblck));
    DSINIT(1, 4, 4, 8, 5, 6, 14, (c.frames + 4) * JLNPAG);
    const std::string file = "ways" + std::to_string(c.frames) + "_" + std::to_string(c.lblck) + ".dat";
    newDatabase(file);
    TreeTable t = defineTreeTable(c.lblck);
    int bulk = 0;
    int none = JNONE;
    DSFLD(bulk, "TREE.BULK", JIARF, none, JNONE, JLNPAG / 3, JNONE, "");
    endSchema();
    std::mt19937 rng(20261218u + static_cast<unsigned>(c.lblck));
    std::vector<int> live;
    int top = 0;  // the greatest number key given
    for (int op = 0; op < 700; ++op) {
      const unsigned r = rng() % 100;
      if (r < 55 || live.size() < 4) {
        const int a = t.create();
        live.push_back(a);
        top += 2;
        const bool nearEnd = static_cast<int>(rng() % 100) < c.nearEnd;
        t.setNum(a, nearEnd ? top - static_cast<int>(rng() % 6) : static_cast<int>(rng() % (top + 1)));
      } else if (r < 90) {
        const int a = live[rng() % live.size()];
        const int v = static_cast<int>(rng() % (top + 1));
        if (v != t.keys[a].first) t.setNum(a, v);
      } else {
        const std::size_t k = rng() % live.size();
        t.erase(live[k]);
        live[k] = live.back();
        live.pop_back();
      }
      if (op % 100 == 99) {
        t.expectOrder(t.num, JNONE, t.byNum);
        if (HasFatalFailure()) return;
      }
    }
    verifyAcrossReopening(t, file);
    if (HasFatalFailure()) return;
    closeFile();
  }
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Names given in turn (X1, X2, ...) to records made one after another, as a
// model's variables are: each new record goes in last, then its name moves
// it, mostly to the place after the name put in before, where the second
// search of the change finds it from the first one's blocks below the root.
// With few frames and records of a third of a page, reading the keys brings
// pages in between the searches' ways down, which may take the frames of the
// blocks above: the move still writes the counts where those blocks are.
// Checked against the names' order, before and after reopening.
TEST_F(KeyIndexTreeTest, NamesGivenInTurnMoveByTheSearchesWays) {
  struct Case {
    int frames;
    int lblck;
  };
  for (const Case& c : {Case{8, 3}, Case{8, 8}, Case{6, 4}}) {
    SCOPED_TRACE("frames " + std::to_string(c.frames) + " LBLCK " + std::to_string(c.lblck));
    DSINIT(1, 4, 4, 8, 5, 6, 14, (c.frames + 4) * JLNPAG);
    const std::string file = "turn" + std::to_string(c.frames) + "_" + std::to_string(c.lblck) + ".dat";
    newDatabase(file);
    int tab = 0;
    int name = 0;
    int bulk = 0;
    DSTAB(tab, "TURN", JINIT, "");
    int ik = 0;
    DSFLD(name, "TURN.NAM", JCKEY, ik, c.lblck, JNONE, 8, "");
    int none = JNONE;
    DSFLD(bulk, "TURN.BULK", JIARF, none, JNONE, JLNPAG / 3, JNONE, "");
    endSchema();
    std::map<std::string, int> ref;
    for (int k = 1; k <= 1500; ++k) {
      int a = -1;
      int ierr = 0;
      DSRECN(tab, a, ierr);
      ASSERT_EQ(ierr, 0);
      std::string text = "X" + std::to_string(k);
      text.resize(8, ' ');
      dsPutText(tab, a, name, text);
      ref.emplace(text, a);
    }
    auto expectNames = [&] {
      int p = 0;
      for (const auto& [text, a] : ref) {
        int at = -1;
        DSADIX(tab, name, JNONE, ++p, at);
        ASSERT_EQ(at, a) << text;
      }
    };
    expectNames();
    closeFile();
    reopen(file);
    expectNames();
    checkAllocator();
    if (HasFatalFailure()) return;
    closeFile();
  }
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A new record's entry goes in last by the way kept from the one before, and
// is sought there by that way. A key change that moves another entry into the
// last leaf (from the first: [1 2 3 4][5 6 7 8][9 10] becomes [1 3 4][5 6 7 8]
// [9 10 100]) leaves that way's leaf with another first position and fill:
// the searches that look at the last position first find the moved key there,
// and the records made after it take their places after it.
TEST_F(KeyIndexTreeTest, AnEntryMovedIntoTheLastLeafIsFoundThere) {
  newDatabase();
  TreeTable t = defineTreeTable(4);
  endSchema();
  std::vector<int> made;
  for (int k = 0; k < 10; ++k) made.push_back(t.create());
  ASSERT_EQ(dsGetInt(t.tab, made[1], t.num), 2);
  t.setNum(made[1], 100);
  int ix = 0;
  int found = -1;
  DSFINDI(t.tab, t.num, 100, ix, found);
  EXPECT_EQ(ix, 10);
  EXPECT_EQ(found, made[1]);
  for (int k = 0; k < 3; ++k) t.create();
  t.verify();
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// The field of the same number is an integer key in one file and a character
// key in the next: what the searches learnt of it in the first is not taken
// for it in the second (names sharing their first word tell a key read as one
// word from the whole name).
TEST_F(DsTest, AKeyFieldOfTheSameNumberInTheNextFileIsReadAgain) {
  newDatabase("first.dat");
  int tab = 0;
  int num = 0;
  DSTAB(tab, "ITEM", JINIT, "");
  int ik = 0;
  DSFLD(num, "ITEM.NUM", JIKEY, ik, 4, JNONE, JNONE, "");
  endSchema();
  std::vector<int> numbered;
  for (int k = 0; k < 3; ++k) {
    int a = -1, ierr = 0;
    DSRECN(tab, a, ierr);
    numbered.push_back(a);
  }
  int ix = 0, found = -1;
  DSFINDI(tab, num, 2, ix, found);
  EXPECT_EQ(found, numbered[1]);
  closeFile();
  newDatabase("second.dat");
  const Schema s = defineItems(4, 4);
  endSchema();
  ASSERT_EQ(s.name, num);
  std::vector<int> named;
  for (int k = 1; k <= 5; ++k) named.push_back(create(s, "NAME" + std::to_string(k)));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(findName(s, "NAME" + std::to_string(k)), named[k - 1]) << k;
}

// A table's key fields are learnt for the records made: the next file's
// table of the same number, with as many keys but another field as its key,
// enters its records in the index of its own key.
TEST_F(DsTest, TheKeyFieldsOfTheSameTableInTheNextFileAreReadAgain) {
  std::string file = "a.dat";
  for (const bool keyFirst : {false, true}) {
    SCOPED_TRACE(keyFirst);
    newDatabase(file);
    file[0] += 1;
    int tab = 0;
    int num = 0;
    int val = 0;
    DSTAB(tab, "ITEM", JINIT, "");
    for (int k = 0; k < 2; ++k) {
      int none = JNONE;
      int ik = 0;
      if ((k == 0) == keyFirst) {
        DSFLD(num, "ITEM.NUM", JIKEY, ik, 4, JNONE, JNONE, "");
      } else {
        DSFLD(val, "ITEM.VAL", JIVAR, none, JNONE, JNONE, JNONE, "");
      }
    }
    endSchema();
    std::vector<int> numbered;
    for (int k = 0; k < 6; ++k) {
      int a = -1, ierr = 0;
      DSRECN(tab, a, ierr);
      ASSERT_EQ(ierr, 0);
      numbered.push_back(a);
    }
    for (int k = 1; k <= 6; ++k) {
      int ix = 0, found = -1;
      DSFINDI(tab, num, k, ix, found);
      EXPECT_EQ(found, numbered[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(ix, k);
    }
    closeFile();
  }
}

}  // namespace
}  // namespace kestra
