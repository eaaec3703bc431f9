// Correlation groups and their joint variables. The model stores correlations
// as pairs of one-dimensional random variables; the transformations need them
// as groups: every set of variables linked by correlations, directly or
// through others, becomes one group whose members stand next to each other at
// the front of the descriptor table, and one joint variable per group (a
// distribution variable with distribution number -1000001 whose coordinates
// are the members) carries the coefficients, the members' input values and,
// as computation parameters, L, L⁻¹ and R0 of the normal-space correlation.
//
// Tables (pointer block): the correlation entries at PCORVA (6 integers each:
// first variable, second variable, value-variable record or -1, its
// coordinate, type 1 basic / 2 normal, unused) with the numeric coefficients
// at PCORRE (real), NCORRE of them; the groups at PCRGRV, pair g = (member
// count, first member), NCRGRO of them.
//
// A joint variable's reference block (word 12) holds 2(e + h) words of
// reference pairs (coefficients first, then the members' input values), 2h
// words of (member, input number) pairs and e words of coefficient types
// (e = m(m-1)/2 coefficients, h the members' input values).
#pragma once

#include <string_view>

namespace kestra {

// The whole correlation set-up: DRCOIN, DRCOCL, DRCNTF "NOTGDS", DRCRGD,
// DRCNTF "GDS". STATUS 0, or 2 when any step fails (status 1 or 2).
void DRCOSE(int& status);
// The correlation entry table. STATUS 0; 1 a correlation of the model cannot
// be read (message); 2 work space exhausted.
void DRCOIN(int& status);
// Groups, contiguous reorder of the members to the front, renumbering of every
// stored variable number. STATUS 0 or 2.
void DRCOCL(int& status);
// Joint variables of the groups with no generated-distribution member
// ("NOTGDS") or with one ("GDS"). STATUS is not reset on entry (pass 0); 1 a
// failed group (a matrix that is not positive definite, members on different
// levels, a failed model read), 2 work space exhausted.
void DRCNTF(std::string_view selection, int& status);
// The input values, reference block, flags and computation parameters of joint
// variable N with members FIRST .. LAST. STATUS 0, 1, 2.
void NTFVAR(int n, int first, int last, int& m, int& nin, int& pinv, int& prefs, int& pflags, int& ncpar,
            int& pcpar, int& status);

// "PIPASS" stores VALUE in word 30 of N, "MAXDEP" in word 11; other keys do
// nothing.
void STVKEY(std::string_view key, int n, int value);
// Word 15 of N.
int GTVW15(int n);

}  // namespace kestra
