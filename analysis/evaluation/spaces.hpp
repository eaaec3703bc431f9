// The V and Z spaces of the working model.
//
// Z space holds one value per coordinate of every variable; V space one value
// per coordinate of the random variables (kinds 2, 3 and 15). Each context
// slot (1 global event, 2 system, 3 set-up, 3 + k generated distribution k)
// has its own stretch of each vector:
// - PZSPAC / PVSPAC: one (count, first position) pair per slot, (0, 0) for a
//   slot without coordinates; NZ / NV the totals.
// - Descriptor words 19 / 18: the position of the variable's first coordinate
//   inside its context's stretch (1-based); a variable of dimension d takes d
//   consecutive positions. Within a context the variables are laid out level
//   by level, within a level by number. Members of correlation groups (the
//   variables before every context's first variable) share the coordinates
//   of their group variable.
// - PZVECT / PVVECT: the Z and V vectors in the real work area (PVVECT 0 when
//   NV is 0).
// - PZPDST: the derivative store, three words per variable (real position of
//   its derivative values, multiplicity m, integer position of its index
//   list; all 0 without a store).
// - GDSTAB: the work vectors of the generated distributions.
#pragma once

#include <string_view>

namespace kestra {

// Words 1 to 4 locate integer lists with one entry per generated distribution
// k: the real position of a vector of NV(k), NV(k), NZ(k) and NV(k) doubles.
// Words 5 to 9 locate real lists of one double per generated distribution.
struct GDSTAB {
  int words[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};
GDSTAB& Gdstab();

// STATUS 0 success, 1 error reported, 2 work space exhausted.
void DRZSPA(int& status);
void ZINIT(int& status);
void DRVSPA(int& status);
void VINIT(int& status);
// MODE "ALL": slots 1, 2 and the generated distributions; "GDS": the
// generated distributions only.
void ZPFDST(std::string_view mode, int& status);
void GDSINI(int& status);

}  // namespace kestra
