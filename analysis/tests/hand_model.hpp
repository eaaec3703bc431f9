// A working model laid out by hand in the work areas, for the tests of the
// set-up stages that reorder and extend it: a contiguous descriptor table with
// room behind it, input values with reference pairs, names, single events and
// the context tables, as the variable set-up leaves them. Records are those of
// real VARIABLE records of the test's model where a stage reads the model.
//
// The reference checker lists every stored variable number as "owner, slot ->
// target", naming variables by (record, level, kind) rather than by number:
// a reorder that renumbers everything leaves the list unchanged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/methods/time_settings.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "model/analysis_access.hpp"

namespace kestra::handmodel {

// A fresh run of KEYWORD: work areas empty, pointer block and flags reset,
// and a descriptor table with room for CAPACITY descriptors.
inline void startRun(std::string_view keyword, int capacity = 40) {
  STWKCP();
  WkResetUse();
  AnptrbReset();
  RunFlagsReset();
  GlobalTimeReset();
  STNOTV(false);
  STANKW(keyword);
  STPRCS(keyword);
  STIOPT("MCMETH", 0);
  int p = 0;
  ASSERT_TRUE(IVEC(VARDSC::WORDS * capacity, p, "TEST 1"));
  std::ranges::fill(IWS(p, VARDSC::WORDS * capacity), 0);
  Anptrb().PVARDE = p;
  Anptrb().NVAR = 0;
}

// A new descriptor behind the last one; its number.
inline int addVariable(int record, int kind, int level, int dim = 1) {
  const int v = ++Anptrb().NVAR;
  VDW(v, VARDSC::REC) = record;
  VDW(v, VARDSC::KIND) = kind;
  VDW(v, VARDSC::LEVEL) = level;
  VDW(v, VARDSC::DIM) = dim;
  return v;
}

// Input values with their reference pairs ((0, 0) for a number) and zeroed
// sensitivity flags; word 11 the highest referenced kind.
inline void setInputs(int v, const std::vector<double>& values,
                      const std::vector<std::array<int, 2>>& refs = {}) {
  const int m = static_cast<int>(values.size());
  int prefs = 0;
  int pinv = 0;
  int pflags = 0;
  ASSERT_TRUE(IVEC(2 * m, prefs, "TEST 2") && RVEC(m, pinv, "TEST 3") && IVEC(m, pflags, "TEST 4"));
  int maxkind = 0;
  for (int q = 0; q < m; ++q) {
    const std::array<int, 2> r =
        q < static_cast<int>(refs.size()) ? refs[static_cast<std::size_t>(q)] : std::array<int, 2>{0, 0};
    IW(prefs + 2 * q) = r[0];
    IW(prefs + 2 * q + 1) = r[0] > 0 ? std::max(r[1], 1) : 0;
    if (r[0] > 0) maxkind = std::max(maxkind, VDW(r[0], VARDSC::KIND));
    RW(pinv + q) = values[static_cast<std::size_t>(q)];
    IW(pflags + q) = 0;
  }
  VDW(v, VARDSC::NIN) = m;
  VDW(v, VARDSC::PREFS) = prefs;
  VDW(v, VARDSC::PINV) = pinv;
  VDW(v, VARDSC::PSENS) = pflags;
  VDW(v, VARDSC::MAXDEP) = maxkind;
}

inline void setName(int v, std::string_view name) {
  int p = 0;
  ASSERT_TRUE(CVEC(static_cast<int>(name.size()), p, "TEST 5"));
  std::ranges::copy(name, CWS(p, static_cast<int>(name.size())).begin());
  VDW(v, VARDSC::NAMELEN) = static_cast<int>(name.size());
  VDW(v, VARDSC::NAMEPOS) = p;
}

// The distribution words of a distribution variable from its model record:
// number, input sequence, computation parameters and one attribute slot.
inline void setDistributionFromModel(int v) {
  const int record = VDW(v, VARDSC::REC);
  const int ncpar = DBVARI("NDSPAR", record, 0);
  VDW(v, VARDSC::REF) = DBVARI("DISLIB", record, 0);
  VDW(v, VARDSC::INSEQ) = DBVARI("INSEQU", record, 0);
  VDW(v, VARDSC::NCP) = ncpar;
  int pc = 0;
  int pi = 0;
  int pr = 0;
  ASSERT_TRUE(RVEC(ncpar, pc, "TEST 6") && IVEC(1, pi, "TEST 7") && RVEC(1, pr, "TEST 8"));
  int status = 0;
  DBDSPA(record, RWS(pc, ncpar), status);
  ASSERT_EQ(status, 0);
  IW(pi) = 0;
  RW(pr) = 0.0;
  VDW(v, VARDSC::PCPAR) = pc;
  VDW(v, VARDSC::NATTR) = 1;
  VDW(v, VARDSC::PIATTR) = pi;
  VDW(v, VARDSC::PRATTR) = pr;
  DBATTR(record, IWS(pi, 1), RWS(pr, 1), status);
}

// The context tables as the variable set-up leaves them: context 2 holds
// every variable, NGD generated distributions.
inline void finishContexts(int ngd) {
  ANPTRB& pb = Anptrb();
  ASSERT_TRUE(IVEC(2 * ngd + 6, pb.POVARD, "TEST 9"));
  std::ranges::fill(IWS(pb.POVARD, 2 * ngd + 6), 0);
  IW(pb.POVARD + 2) = 1;
  IW(pb.POVARD + 3) = pb.NVAR;
  ASSERT_TRUE(IVEC(1, pb.PGDSV2, "TEST 10"));
  IW(pb.PGDSV2) = 0;
  ASSERT_TRUE(IVEC(std::max(ngd, 1), pb.PGDSVA, "TEST 11"));
  std::ranges::fill(IWS(pb.PGDSVA, std::max(ngd, 1)), 0);
  ASSERT_TRUE(IVEC(ngd + 3, pb.PGRNIN, "TEST 12") && IVEC(ngd + 3, pb.PARASS, "TEST 13"));
  std::ranges::fill(IWS(pb.PGRNIN, ngd + 3), 0);
  std::ranges::fill(IWS(pb.PARASS, ngd + 3), 0);
  STCXCN(ANCTX::GENERATED, ngd);
}

// Single events comparing the variables of the given model records.
inline void setSingleEvents(const std::vector<int>& records) {
  ANPTRB& pb = Anptrb();
  const int n = static_cast<int>(records.size());
  pb.NSEVEN = n;
  if (n == 0) return;
  ASSERT_TRUE(IVEC(14 * n, pb.PSEVEN, "TEST 14"));
  std::ranges::fill(IWS(pb.PSEVEN, 14 * n), 0);
  for (int k = 0; k < n; ++k) {
    IW(pb.PSEVEN + 14 * k + 1) = records[static_cast<std::size_t>(k)];
    IW(pb.PSEVEN + 14 * k + 2) = 1;
  }
}

// The (first, count) pair of context table entry J.
inline std::array<int, 2> range(int j) {
  const int p = Anptrb().POVARD + 2 * (j - 1);
  return {IW(p), IW(p + 1)};
}

inline std::vector<int> ints(int p, int n) {
  if (n <= 0) return {};
  const std::span<int> s = IWS(p, n);
  return {s.begin(), s.end()};
}

// Input value Q's reference pair.
inline std::array<int, 2> refPair(int v, int q) {
  const int p = VDW(v, VARDSC::PREFS);
  return {IW(p + 2 * q - 2), IW(p + 2 * q - 1)};
}

// TEXT with every run of white space made one blank: a message wrapped over
// lines reads as one line.
inline std::string flatText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool space = ch == ' ' || ch == '\n' || ch == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out.push_back(space ? ' ' : ch);
  }
  return out;
}

// ---- The reference checker --------------------------------------------------

inline std::string identity(int v) {
  if (v <= 0 || v > Anptrb().NVAR) return "#" + std::to_string(v);
  return "(" + std::to_string(VDW(v, VARDSC::REC)) + "," + std::to_string(VDW(v, VARDSC::LEVEL)) + "," +
         std::to_string(VDW(v, VARDSC::KIND)) + ")";
}

// Every stored variable number, by the identity of its owner and its target.
// Levels change only in the stages that do not reorder, so the identity of a
// variable is stable across a reorder.
inline std::multiset<std::string> storedReferences() {
  std::multiset<std::string> out;
  const ANPTRB& pb = Anptrb();
  auto add = [&](int owner, const std::string& slot, int target) {
    if (target > 0) out.insert(identity(owner) + " " + slot + " -> " + identity(target));
  };
  for (int v = 1; v <= pb.NVAR; ++v) {
    const int kind = VDW(v, VARDSC::KIND);
    const int nin = VDW(v, VARDSC::NIN);
    const int prefs = VDW(v, VARDSC::PREFS);
    if (prefs > 0) {
      for (int q = 1; q <= nin; ++q) add(v, "ref" + std::to_string(q), IW(prefs + 2 * q - 2));
      if (kind == VARKIND::DISTRIBUTION && VDW(v, VARDSC::REF) == kJointDistribution) {
        const int m = VDW(v, VARDSC::DIM);
        for (int i = 1; i <= nin - m * (m - 1) / 2; ++i) {
          add(v, "member" + std::to_string(i), IW(prefs + 2 * nin + 2 * i - 2));
        }
      }
    }
    if ((kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED) && VDW(v, VARDSC::CORR) > 0) {
      add(v, "joint", IW(VDW(v, VARDSC::CORR)));
    }
    add(v, "timder", VDW(v, VARDSC::TIMDER));
    add(v, "timpro", VDW(v, VARDSC::TIMPRO));
    if ((kind == VARKIND::ZDOT || kind == VARKIND::GDOT) && prefs > 0) {
      const bool g = kind == VARKIND::GDOT;
      const int s = GTVZDT(g ? "NSQGDT" : "NSQZDT", v);
      const int pseq = GTVZDT(g ? "PSQGDT" : "PSQZDT", v);
      const int ppairs = GTVZDT(g ? "PVAGDT" : "PVAZDT", v);
      for (int i = 0; i < s; ++i) add(v, "seq" + std::to_string(i + 1), IW(pseq + i));
      for (int q = 1; q <= nin; ++q) add(v, "pair" + std::to_string(q), IW(ppairs + 2 * q - 2));
    }
  }
  if (pb.PGLOBE > 0) add(0, "global event", IW(pb.PGLOBE + 1));
  if (GTPRCS("CPR") || GTPRCS("DPR")) {
    for (std::string_view key : {"TIM", "STA", "DUR", "STP"}) add(0, std::string(key), GTPROC(key));
  }
  return out;
}

}  // namespace kestra::handmodel
