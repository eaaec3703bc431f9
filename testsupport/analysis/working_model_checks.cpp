// Checks and dumps of a working model built from a fixture model.
#include "testsupport/analysis/working_model_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/text/blank_text.hpp"
#include "model/analysis_access.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra::modelchecks {

// Reads the event tables and variable descriptors of the working model and checks that they agree
// with one another and with the event definitions in the database. sevWord and csWord fetch word w
// of entry n, both counted from 1, and the name helpers turn variable numbers into record names.
// checkInvariants is steered by the flags of Stage, so it can be used when only part of the model
// has been built. The readers work on the shared pointer block and work areas as they stand;
// changeFunctionVariable instead edits the stored model.
int sevWord(int n, int w) { return IW(Anptrb().PSEVEN + kEntry * (n - 1) + w - 1); }
int csWord(int n, int w) { return IW(Anptrb().PCSEVD + kEntry * (n - 1) + w - 1); }

std::string recordName(int r) {
  // The name stays empty for a record of 0 or less, so such a variable matches no real name.
  std::string name;
  if (r > 0) GTRCNM(r, name);
  return std::string(trimBlanks(name));
}
std::string variableName(int v) { return recordName(VDW(v, VARDSC::REC)); }

int variableNamed(const std::string& name) {
  // Several descriptors can carry the same name; the lowest number wins, and 0 means none.
  for (int v = 1; v <= Anptrb().NVAR; ++v)
    if (variableName(v) == name) return v;
  return 0;
}

std::vector<int> listOf(int p, int count) {
  std::vector<int> out;
  // A start of 0 stands for no list and gives an empty result, whatever the count.
  for (int k = 0; k < count && p > 0; ++k) out.push_back(IW(p + k));
  return out;
}

std::vector<std::string> namesOf(int p, int count) {
  std::vector<std::string> names;
  // Unlike listOf, this does not test p, so p must be the start of a real list when count is above
  // 0.
  for (int k = 0; k < count; ++k) names.push_back(variableName(IW(p + k)));
  return names;
}

int changeFunctionVariable(std::string_view name, std::string_view function,
                           const std::vector<std::string>& args) {
  const std::vector<int> coord(args.size(), -1);
  const std::vector<double> dbl(args.size(), 0.0);
  VariableDefinition v;
  v.TYPE = "FUNCTION";
  v.NAME = name;
  v.DESC = "A function variable";
  v.REF = function;
  v.DIM = 1;
  v.PARNAM = args;
  v.PARCOORD = coord;
  v.PARDBL = dbl;
  int ierr = 0;
  PDCHVA(v, ierr);
  // The error code is returned without a check, so a caller can also test that a change is
  // refused.
  return ierr;
}

// ASSERT leaves the whole check at once and guards values that are used as indexes further on;
// EXPECT records a failure and goes on.
void checkInvariants(const Stage& s, const std::string& where) {
  SCOPED_TRACE(where);
  const ANPTRB& pb = Anptrb();
  const int nvar = pb.NVAR;
  auto inRange = [&](int v) { return v >= 1 && v <= nvar; };
  if (s.events) {
    ASSERT_GE(pb.NCSEVT, 1);
    std::vector<int> order;
    for (int k = 0; k < pb.NCSEVT; ++k) order.push_back(IW(pb.PCSSEQ + k));
    std::vector<int> sorted = order;
    std::ranges::sort(sorted);
    // Sorted, the list must read 1 to NCSEVT, which means that each entry occurs exactly once: 2,
    // 3, 1 passes and 2, 2, 1 fails.
    for (int k = 0; k < pb.NCSEVT; ++k) ASSERT_EQ(sorted[static_cast<std::size_t>(k)], k + 1) << "order list";
    for (int i = 1; i <= pb.NCSEVT; ++i) {
      // Word 7 is the entry's place in the order list, counted from 1. For the order 2, 3, 1,
      // entry 3 must hold 2.
      EXPECT_EQ(order[static_cast<std::size_t>(csWord(i, 7) - 1)], i) << "position of entry " << i;
      for (int k = 0; k < csWord(i, 4); ++k) {
        const int ref = IW(csWord(i, 5) + k);
        // Words 5 and 6 point to parallel lists of word 4 items: the subevent's entry and its
        // kind. Kind 1 refers to the single-event table, any other to the compound table, where it
        // must equal word 3 of that entry.
        if (IW(csWord(i, 6) + k) == 1) {
          ASSERT_TRUE(ref >= 1 && ref <= pb.NSEVEN) << "single subevent of entry " << i;
          continue;
        }
        ASSERT_TRUE(ref >= 1 && ref <= pb.NCSEVT) << "compound subevent of entry " << i;
        // Children before parents.
        EXPECT_LT(csWord(ref, 7), csWord(i, 7)) << "entry " << i;
        EXPECT_EQ(IW(csWord(i, 6) + k), csWord(ref, 3));
      }
    }
    for (int n = 1; n <= pb.NSEVEN; ++n) {
      int lvar = 0, lcoord = 0, rel = 0, rvar = 0, rcoord = 0, st = 0;
      double ldbl = 0.0, rdbl = 0.0;
      // The definition is read again from the database by the record in word 1, which gives an
      // independent value for the words below.
      DBSEVT(sevWord(n, 1), lvar, lcoord, ldbl, rel, rvar, rcoord, rdbl, st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(sevWord(n, 4), rel);
      // Word 5 is a position in the real work area, not the number itself.
      EXPECT_EQ(RW(sevWord(n, 5)), rdbl);
      // Word 2 changes its meaning during the set-up: at first it is the model record of the
      // compared variable, later the variable's number in the table.
      if (!s.eventVariables) {
        EXPECT_EQ(sevWord(n, 2), lvar);
        continue;
      }
      const int v = sevWord(n, 2);
      ASSERT_TRUE(inRange(v)) << "single event " << n;
      // The variable compared is the event's, or the group variable whose
      // member of that record holds the coordinate.
      if (VDW(v, VARDSC::REC) != lvar) {
        int first = 0, last = 0, size = 0;
        GTVMRG(v, first, last, size);
        // Members of a group are numbered in a row. With the first member at 5 and coordinate 2 in
        // word 3, the member is 5 + 2 - 1 = 6.
        const int member = first + sevWord(n, 3) - 1;
        ASSERT_TRUE(inRange(member));
        EXPECT_EQ(VDW(member, VARDSC::REC), lvar) << "single event " << n;
      }
      EXPECT_EQ(VDW(v, VARDSC::COMPARED), 1);
      // A measurement variable is a variable of the system, or none.
      const int m = sevWord(n, 13);
      if (m != 0) {
        ASSERT_TRUE(inRange(m)) << "measurement variable of single event " << n;
        EXPECT_EQ(VDW(m, VARDSC::LEVEL), 2);
      } else {
        EXPECT_EQ(sevWord(n, 14), 0);
      }
    }
    // The global event compares a variable of the outer analysis.
    if (s.globalEvent && pb.NCTXGB == 1 && pb.PGLOBE > 0) {
      const int g = IW(pb.PGLOBE + 1);
      ASSERT_TRUE(inRange(g)) << "global event";
      EXPECT_EQ(VDW(g, VARDSC::LEVEL), 1);
      EXPECT_EQ(VDW(g, VARDSC::COMPARED), 1);
    }
  }
  // Without variables nothing further is checked, even if later flags are set.
  if (!s.variables) return;
  ASSERT_GE(nvar, 1);
  // Context ranges: inside the table and not overlapping.
  std::vector<std::pair<int, int>> ranges;
  for (int j = 1; j <= ContextSlotCount(); ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    ASSERT_TRUE(inRange(first) && inRange(last)) << "context " << j;
    for (int v = first; v <= last; ++v) {
      const int level = VDW(v, VARDSC::LEVEL);
      EXPECT_EQ(level, j) << "variable " << v << " in context " << j;
    }
    ranges.push_back({first, last});
  }
  std::ranges::sort(ranges);
  // After sorting, comparing neighbours is enough. Ranges 1 to 4 and 5 to 9 pass, while 1 to 5 and
  // 5 to 9 share variable 5 and fail.
  for (std::size_t k = 1; k < ranges.size(); ++k) EXPECT_GT(ranges[k].first, ranges[k - 1].second);
  for (int v = 1; v <= nvar; ++v) {
    SCOPED_TRACE(variableName(v));
    const int nin = VDW(v, VARDSC::NIN);
    int w = 0;
    for (int q = 1; q <= nin && GTVHCN(v, w); ++q) {
      int r = 0, c = 0;
      if (!GTVPRF(v, q, r, c)) continue;
      ASSERT_TRUE(inRange(r)) << "reference " << q;
      EXPECT_GE(c, 1);
      // A dimension below 1 counts as 1, so coordinate 1 is accepted for it.
      EXPECT_LE(c, std::max(VDW(r, VARDSC::DIM), 1));
    }
    int g = 0, pos = 0;
    GTVCRG(v, g, pos);
    if (g != 0) {
      ASSERT_TRUE(inRange(g));
      int first = 0, last = 0, size = 0;
      GTVMRG(g, first, last, size);
      // The group and the member must point to each other: position 2 in a group that starts at 5
      // has to be variable 6.
      EXPECT_EQ(first + pos - 1, v) << "member position";
    }
    // A rank is demanded only of variables that lie in one of the context ranges gathered above.
    if (s.levels &&
        ranges.end() != std::ranges::find_if(ranges, [&](auto r) { return v >= r.first && v <= r.second; })) {
      EXPECT_GE(VDW(v, VARDSC::RANK), 1);
    }
    if (s.lists && VDW(v, VARDSC::PPRED) > 0) {
      const int np = VDW(v, VARDSC::NPRED);
      const int pp = VDW(v, VARDSC::PPRED);
      // The list has np + 1 words: the predecessors, then the variable itself.
      EXPECT_EQ(IW(pp + np), v) << "predecessor list ends with the variable";
      for (int k = 0; k < np; ++k) {
        const int u = IW(pp + k);
        ASSERT_TRUE(inRange(u));
        // A strictly lower rank for each predecessor rules out a variable that depends on itself
        // through others.
        EXPECT_LT(VDW(u, VARDSC::RANK), VDW(v, VARDSC::RANK));
        // v is among u's dependants.
        const int nd = VDW(u, VARDSC::NDEP);
        const int pd = VDW(u, VARDSC::PDEP);
        bool found = false;
        // The search starts at 1 because word 0 of the dependant list is the variable u itself.
        for (int i = 1; i <= nd; ++i) found = found || IW(pd + i) == v;
        EXPECT_TRUE(found) << variableName(v) << " not a dependant of " << variableName(u);
      }
      EXPECT_EQ(IW(VDW(v, VARDSC::PDEP)), v) << "dependant list starts with the variable";
    }
  }
  if (s.sequences) {
    for (int j = 1; j <= ContextSlotCount(); ++j) {
      int c = 0, n = 0;
      ContextSlotCode(j, c, n);
      int first = 0, last = 0, count = 0;
      ContextSlotRange(j, first, last, count);
      const int seq = GTCXSQ(c, n);
      if (count <= 0) {
        EXPECT_EQ(seq, 0);
        continue;
      }
      std::vector<int> expected;
      for (int v = first; v <= last; ++v) expected.push_back(v);
      // Equal ranks must keep their table order, so the sort has to be stable for the expected
      // sequence to be unique. Variables 4, 5, 6 with ranks 2, 1, 1 give 5, 6, 4.
      std::ranges::stable_sort(expected,
                               [](int a, int b) { return VDW(a, VARDSC::RANK) < VDW(b, VARDSC::RANK); });
      std::vector<int> got(IWS(seq, count).begin(), IWS(seq, count).end());
      EXPECT_EQ(got, expected) << "sequence of context " << j;
    }
  }
  if (s.spaces) {
    int zTotal = 0;
    for (int j = 1; j <= ContextSlotCount(); ++j) {
      int c = 0, n = 0;
      ContextSlotCode(j, c, n);
      zTotal += GTCXNZ(c, n);
    }
    // The sizes of the separate contexts must add up to the total, so contexts of 3 and 2 need an
    // NZ of 5.
    EXPECT_EQ(zTotal, pb.NZ);
  }
}

}  // namespace kestra::modelchecks
