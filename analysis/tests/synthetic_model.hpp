// A working model written straight into the work areas, for the tests of the
// steps that read descriptors and context ranges: the variables with their
// kind, dimension, level and input values (numbers or references), and the
// (first, count) range of every context slot.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra::synthetic {

struct Variable {
  int kind = 1;
  int dim = 1;
  int level = 2;
  // One entry per input value: the variable referred to (0 for a number) and
  // its coordinate.
  std::vector<std::pair<int, int>> refs = {};
  std::vector<double> values = {};
  int record = 0;  // 0: 100 + the variable's number
};

// Slot j (1-based) of RANGES is context j's (first, count); missing slots are
// empty. The number of generated distributions is the number of slots beyond
// 3.
inline void build(const std::vector<Variable>& vars, std::vector<std::pair<int, int>> ranges) {
  STWKCP();
  WkResetUse();
  AnptrbReset();
  ANPTRB& pb = Anptrb();
  const int n = static_cast<int>(vars.size());
  ranges.resize(std::max<std::size_t>(ranges.size(), 3), {0, 0});
  const int slots = static_cast<int>(ranges.size());
  pb.NVAR = n;
  IVEC(VARDSC::WORDS * n, pb.PVARDE, "TEST 1");
  std::ranges::fill(IWS(pb.PVARDE, VARDSC::WORDS * n), 0);
  for (int v = 1; v <= n; ++v) {
    const Variable& x = vars[static_cast<std::size_t>(v - 1)];
    VDW(v, VARDSC::REC) = x.record != 0 ? x.record : 100 + v;
    VDW(v, VARDSC::KIND) = x.kind;
    VDW(v, VARDSC::DIM) = x.dim;
    VDW(v, VARDSC::LEVEL) = x.level;
    const int nin = static_cast<int>(std::max(x.refs.size(), x.values.size()));
    VDW(v, VARDSC::NIN) = nin;
    if (nin == 0) continue;
    int pr = 0;
    int pv = 0;
    IVEC(2 * nin, pr, "TEST 2");
    RVEC(nin, pv, "TEST 3");
    std::ranges::fill(IWS(pr, 2 * nin), 0);
    std::ranges::fill(RWS(pv, nin), 0.0);
    bool anyRef = false;
    for (int q = 0; q < nin; ++q) {
      if (q < static_cast<int>(x.refs.size()) && x.refs[static_cast<std::size_t>(q)].first > 0) {
        IW(pr + 2 * q) = x.refs[static_cast<std::size_t>(q)].first;
        IW(pr + 2 * q + 1) = std::max(x.refs[static_cast<std::size_t>(q)].second, 1);
        anyRef = true;
      }
      if (q < static_cast<int>(x.values.size())) RW(pv + q) = x.values[static_cast<std::size_t>(q)];
    }
    VDW(v, VARDSC::MAXDEP) = anyRef ? 1 : 0;
    VDW(v, VARDSC::PREFS) = pr;
    VDW(v, VARDSC::PINV) = pv;
  }
  IVEC(2 * slots, pb.POVARD, "TEST 4");
  for (int j = 1; j <= slots; ++j) {
    IW(pb.POVARD + 2 * (j - 1)) = ranges[static_cast<std::size_t>(j - 1)].first;
    IW(pb.POVARD + 2 * (j - 1) + 1) = ranges[static_cast<std::size_t>(j - 1)].second;
  }
  STCXCN(1, ranges[0].second > 0 ? 1 : 0);
  STCXCN(2, 1);
  STCXCN(4, slots - 3);
  const int ngd = slots - 3;
  IVEC(std::max(ngd, 1), pb.PGDSVA, "TEST 5");
  for (int g = 1; g <= std::max(ngd, 1); ++g) IW(pb.PGDSVA + g - 1) = 0;
}

// A new block of the integer / real work area holding VALUES; its position.
inline int intBlock(const std::vector<int>& values) {
  int p = 0;
  IVEC(static_cast<int>(values.size()), p, "TEST 6");
  for (std::size_t k = 0; k < values.size(); ++k) IW(p + static_cast<int>(k)) = values[k];
  return p;
}
inline int realBlock(const std::vector<double>& values) {
  int p = 0;
  RVEC(static_cast<int>(values.size()), p, "TEST 7");
  for (std::size_t k = 0; k < values.size(); ++k) RW(p + static_cast<int>(k)) = values[k];
  return p;
}

// The list of COUNT integers at P.
inline std::vector<int> list(int p, int count) {
  if (p <= 0 || count <= 0) return {};
  auto s = IWS(p, count);
  return {s.begin(), s.end()};
}

}  // namespace kestra::synthetic
