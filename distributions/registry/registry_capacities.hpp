// The capacities of the distribution registry DISREG: the number range of each
// kind of item and the lengths of its lists and texts, shared by the registry's
// storage and its users.
#pragma once

namespace kestra {

inline constexpr int DIS_FIRST_DIST = 1;  // distributions 1..49 (DIMMMM)
inline constexpr int DIS_LAST_DIST = 49;
inline constexpr int DIS_FIRST_INSEQ = 51;  // input sequences 51..99 (IQMMMM)
inline constexpr int DIS_LAST_INSEQ = 99;
inline constexpr int DIS_FIRST_PARAM = 101;  // parameters 101..150 (PMMMMM)
inline constexpr int DIS_LAST_PARAM = 150;
inline constexpr int DIS_FIRST_CONS = 151;  // constraints 151..199 (COMMMM)
inline constexpr int DIS_LAST_CONS = 199;

inline constexpr int MDISPM = 6;   // parameters of one input sequence or constraint
inline constexpr int MDISIQ = 6;   // accepted input sequences of one distribution
inline constexpr int MDISCO = 10;  // constraints attached to one input sequence
inline constexpr int MDISRS = 10;  // distributions a constraint is restricted to
inline constexpr int MDISCP = 7;   // slots of a constraint's parameter list and position map

inline constexpr int DIS_NAME_WIDTH = 12;
inline constexpr int DIS_DESC_WIDTH = 60;

}  // namespace kestra
