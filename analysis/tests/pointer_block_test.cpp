// The pointer block: its start state and the list of the words a result keeps
// (order, kinds, counts, keys, and each key naming its own word).
#include "work_areas/pointer_block.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "work_areas/random_numbers.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {
namespace {

const PointerWord& entry(std::string_view key) {
  for (const PointerWord& w : AnptrbSaveList())
    if (w.key == key) return w;
  ADD_FAILURE() << "no key " << key;
  return AnptrbSaveList()[0];
}

TEST(PointerBlockTest, SaveListCountsOrderAndKeys) {
  const auto list = AnptrbSaveList();
  ASSERT_EQ(list.size(), 109u);
  int integers = 0, logicals = 0, doubles = 0, computed = 0;
  std::set<std::string_view> keys;
  for (const PointerWord& w : list) {
    EXPECT_LE(w.key.size(), 6u) << w.key;
    EXPECT_TRUE(keys.insert(w.key).second) << "key twice: " << w.key;
    switch (w.kind) {
      case 'I':
        ++integers;
        if (w.integer == nullptr) ++computed;
        EXPECT_EQ(w.logical, nullptr);
        EXPECT_EQ(w.real, nullptr);
        break;
      case 'L':
        ++logicals;
        EXPECT_NE(w.logical, nullptr);
        break;
      case 'D':
        ++doubles;
        EXPECT_NE(w.real, nullptr);
        break;
      default:
        ADD_FAILURE() << "kind " << w.kind;
    }
  }
  EXPECT_EQ(integers, 93);
  EXPECT_EQ(logicals, 4);
  EXPECT_EQ(doubles, 12);
  EXPECT_EQ(computed, 3);
  EXPECT_EQ(entry("NSENSI").integer, nullptr);
  EXPECT_EQ(entry("PVASEQ").integer, nullptr);
  EXPECT_EQ(entry("VAMXLV").integer, nullptr);
  EXPECT_EQ(list.front().key, "PZINCR");
  EXPECT_EQ(list.back().key, "PSCAOP");
  // The one-word list of the generated distributions has a key of its own.
  EXPECT_TRUE(keys.count("PGDSVA") == 1 && keys.count("PGDSV2") == 1);
}

TEST(PointerBlockTest, EveryKeyNamesItsOwnWord) {
  // Each word written through its entry with its own value reads back as
  // that value: no two entries share a word.
  int value = 1;
  for (const PointerWord& w : AnptrbSaveList()) {
    if (w.integer) *w.integer() = value;
    if (w.logical) *w.logical() = (value % 2) == 0;
    if (w.real) *w.real() = 0.5 * value;
    ++value;
  }
  value = 1;
  for (const PointerWord& w : AnptrbSaveList()) {
    if (w.integer) {
      EXPECT_EQ(*w.integer(), value) << w.key;
    }
    if (w.logical) {
      EXPECT_EQ(*w.logical(), (value % 2) == 0) << w.key;
    }
    if (w.real) {
      EXPECT_EQ(*w.real(), 0.5 * value) << w.key;
    }
    ++value;
  }
  // Words of the block, of the work-area bookkeeping and of the generator.
  ANPTRB& pb = Anptrb();
  EXPECT_EQ(entry("PZINCR").integer(), &pb.PZINCR);  // the increment table, never the derivative store
  EXPECT_NE(entry("PZINCR").integer(), &pb.PZPDST);
  EXPECT_EQ(entry("PGDSV2").integer(), &pb.PGDSV2);
  EXPECT_EQ(entry("PGDSVA").integer(), &pb.PGDSVA);
  EXPECT_EQ(entry("TPKMDS").integer(), &pb.TCUT.PKMDST);
  EXPECT_EQ(entry("CIDMKM").integer(), &pb.CCUT.IDMKMD);
  EXPECT_EQ(entry("PLVASQ").integer(), &pb.CUT.PLVASQ);
  EXPECT_EQ(entry("TCONVP").logical(), &pb.TCUT.CONVPA);
  EXPECT_EQ(entry("F0C").real(), &pb.CDS.F0);
  EXPECT_EQ(entry("FSCALT").real(), &pb.TDS.FSCAL);
  EXPECT_EQ(entry("PRPUPT").integer(), &pb.STP.PRPUPT);
  EXPECT_EQ(entry("IRND2").integer(), &Rndsed().IRND2);
  EXPECT_EQ(entry("IFRVEC").integer(), &WkCaps().IFRVEC);
  EXPECT_EQ(entry("MXUSCV").integer(), &WkCaps().MXUSCV);
  RndReset();
  STWKCP();
  WkResetUse();
  AnptrbReset();
}

TEST(PointerBlockTest, ResetClearsEveryWord) {
  ANPTRB& pb = Anptrb();
  pb.NVAR = 5;
  pb.CCUT.MALL = 2;
  pb.TCUT.CONVPA = true;
  pb.TDS.PMAX = 1.5;
  pb.PGDSV2 = 9;
  pb.LINPNT = 3;
  AnptrbReset();
  EXPECT_EQ(pb.NVAR, 0);
  EXPECT_EQ(pb.CCUT.MALL, 0);
  EXPECT_FALSE(pb.TCUT.CONVPA);
  EXPECT_EQ(pb.TDS.PMAX, 0.0);
  EXPECT_EQ(pb.PGDSV2, 0);
  EXPECT_EQ(pb.LINPNT, 0);
}

}  // namespace
}  // namespace kestra
