// The cut sets' linearisation tables of a system run and the store of their
// linearisation quantities.
//
// CUTLIN: the integer tables taken at set-up (YLCTLI, analysis/
// cut_set_linearisation.hpp) and read by the cut-set accessors (analysis/
// cut_set_accessors.hpp); the real blocks of each cut set are laid into the
// system work block of the pointer block from the fill position on (the
// selector word, STCXSL; 0 restarts it) by CUTLINLAYOUT below. The 15 words
// of a cut set's entry are the real-work-area positions of its blocks' first
// elements.
//
// LINSTORE: per cut set the base quantities of the sensitivity routines under
// four-character keys (the component set), and the crossing-rate set.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kestra {

// The current cut-set number (the pointer-block word CUTNO).
void STCUTN(int k);

// Stores COUNT values of item KEY of cut set K in the component set: "STAC"
// the set's word := COUNT; "STRD" the cut set's stored flag := COUNT (0 also
// sets every item's stored length of the cut set to 0); "GVAL", "GUIC",
// "DGDU", "D2GU", "DGNM", "LAGR", "MSCF", "ZPNT" the stored length := COUNT
// and, when positive, the values copied into the item's block (a count beyond
// the item's room stores nothing). Any other key changes nothing.
void FSKEYST(std::string_view key, int k, std::span<const double> values, int count);
// The real-work-area position of item KEY of cut set K and its stored LENGTH;
// "STAC" and "STRD" return the set's word and the cut set's flag (LENGTH 0);
// any other key -1.
int FSKEYGT(std::string_view key, int k, int& length);
// The same for the crossing-rate set: "STAC", "STRD", "DGNM", "BETA", "ALPH",
// "RATE".
int CRKEYGT(std::string_view key, int k, int& length);

// The positions of the 15 blocks of a cut set of B linearised components
// laid from real-work-area position START (blocks 1 to 5 and 15, then 6, 7,
// 13, 14, 8 and 9, then 10, 11, 12), with NV and NZ the coordinates of the
// system context and a curvature block of one row (small intersection) or B
// rows (LARGE). NEXT is the position the next cut set starts at.
struct CUTLINLAYOUT {
  std::array<int, 15> word{};
  int next = 0;
};
CUTLINLAYOUT cutLinLayout(int start, int b, int nv, int nz, bool large);

// The integer-work-area position of cut set K's entry of 15 words.
int cutLinEntry(int k);

}  // namespace kestra
