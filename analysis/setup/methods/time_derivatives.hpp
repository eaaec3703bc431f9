// Time derivatives of the compared variables of a continuous-process analysis.
// For the variable V of each single event that has no time derivative, three
// variables describe dV/dt by the chain rule: a Z-dot variable (kind 9, the
// part from inputs that are themselves processes), a G-dot variable (kind 10,
// the part from the explicit time variable) and a combined variable (kind 11)
// whose input values are the coordinates of the other two; it becomes V's
// time derivative (word 33) and V its process (its word 34).
//
// Block of a Z-dot variable at a = word 12, with b = word 8 input values, of
// which p are fixed inputs and n time terms (element k at a + k - 1):
//   a .. a+2b-1          reference pairs: the fixed inputs' own pairs (0, 0
//                        when none), then (K, f) of each term
//   a+2b .. a+4b-1       (variable, input) pairs: (X, j) of each fixed input,
//                        then (K, f) of each term            (PVAZDT = a + 2b)
//   d = a+4b             n                                   (NZTZDT; NNZZDT = b - n)
//   d+1                  s, the length of the calculation sequence (NSQZDT)
//   d+2 .. d+1+s         the calculation sequence            (PSQZDT = d + 2)
//   d+2+s .. d+1+s+n     per term, its position in the sequence of the last
//                        variable that takes it in (0 none)  (PSTZDT = d + 2 + s)
// A G-dot variable (b = p): the pairs as above (PVAGDT = a + 2b), s at d
// (NSQGDT) and the sequence from d + 1 (PSQGDT). The kind-14 form is read like
// a Z-dot block (NSQZTT word d + 1, PSQZTT = d + 2, PVAZTT = a + 2b).
#pragma once

#include <string_view>

namespace kestra {

// The derivative variables of all single events; the no-time-variable flag.
// STATUS 0 or 2.
void DRTDSE(int& status);
// The Z-dot / G-dot variable of V with identifier Q at position NEXT (NEXT
// grows when one is made; RESULT 0 when none is needed). STATUS 0 or 2.
void DRCRZT(int v, int q, int& next, int& result, int& status);
void DRCRGT(int v, int q, int& next, int& result, int& status);
// The combined variable of V from the Z-dot, G-dot and kind-14 variables (0
// for an absent one); nothing when all three are 0. STATUS 0 or 2.
void DRCRGZ(int v, int q, int& next, int zdot, int gdot, int gzdot, int& status);
// The word or position of the block named by KEY (6 characters: item NSQ,
// PSQ, PVA, NZT, NNZ or PST, family ZDT, GDT or ZTT); 0 for any other key or
// an item the family lacks.
int GTVZDT(std::string_view key, int n);
// Pair Q of the (variable, input) pair list of N (kind 9, 10 or 14).
void GTVPLK(int n, int q, int& var, int& input);
// The no-time-variable flag (true when the model has no time variable).
void STNOTV(bool flag);
bool GTNOTV();

}  // namespace kestra
