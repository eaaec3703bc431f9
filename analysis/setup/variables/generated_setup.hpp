// Set-up of generated distributions and of the conditioning of a nested
// analysis.
//
// A generated distribution n (a GENERATED variable) is the distribution of its
// definition variable computed by an inner analysis over the variables that
// the definition depends on; those variables get level n + 3. Its conditioning
// variables that the definition uses, and the constants and functions of
// constants only, belong to the outer analysis instead and are handed back as
// a list of VARIABLE records for the caller to set up.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace kestra {

struct GeneratedSetup {
  int kept = 0;       // descriptors kept (mode "STORE"), at the entry mark
  int listCount = 0;  // outer variables listed
  int list = 0;       // integer-area position of the list (just behind the kept descriptors)
  int timeFlag = 0;   // 1 when a TIME variable occurs inside the definition
  int timeRecord = 0;
};

// DRREGD for generated distribution N of record R with outer level L0. Mode
// "STORE" leaves at the entry mark the probability variable of the
// distribution (kind 17) and the descriptors of the definition, then the list;
// any other mode leaves only the list. The first free integer position on
// return is just behind the list. STATUS 0; 1 a rule is broken (reported); 2
// the integer area is exhausted. After a failure nothing is released.
void DRREGD(std::string_view mode, int r, int n, int l0, GeneratedSetup& out, int& status);

// DRCOND: the conditioning variables of the first PROBABILITY variable of the
// table move to level 1; word 31 counts those found. A conditioning variable
// not in the model is reported and ignored. STATUS 0.
void DRCOND(int& status);

// The outer-level marks of a list of descriptors: 1 for a constant (kind 1),
// 0 for anything but a function, and a function (kind 4) 1 when everything it
// refers to is marked 1, 0 as soon as one is marked 0. Passes run from the last
// entry to the first while undecided functions remain. REFS(i) lists the
// entries (0-based) that entry i refers to; references outside the list are
// left out by the caller. Functions that refer to each other in a cycle stay
// undecided; when a pass decides nothing more they are marked 0 (they stay
// where they are).
std::vector<int> OuterLevelMarks(std::span<const int> kinds, std::span<const std::vector<int>> refs);

}  // namespace kestra
