// Parameter derivatives of the time-derivative variables of crossing-rate
// analyses: a Z-dot variable (kind 9) is the rate of change of a variable, a
// G-dot variable (kind 10) that of a function. The derivative of a rate by an
// ordinary parameter is a mixed second derivative of the underlying variable
// by that parameter and by the parameters that carry time, which TM2GDZ
// tabulates with the second-order walk (SYZPA2); the derivative of a Z-dot
// variable by one of its rates is a first derivative along its sequence
// (TMDZPA). The engine's SYDZPO reaches TMZDTP and TMGDTP through its table of
// method drivers; the combined kind 11 is TMSETONE.
//
// Blocks are n x m doubles by columns (n the variable's dimension), column i
// the derivative by input value QLIST(i). X is not read. The second-order walk
// uses the derivative store when the linearisation point (GTPBW1) is
// positive.
//
// Status: 0 success; 1 failure; 2 work space exhausted. Work space is given
// back on every exit.
#pragma once

#include <span>

namespace kestra {

// BLOCK := the derivatives of G-dot variable VAR (dimension N) by its input
// values QLIST: the sum over its time references of d2 G / dP dT.
void TMGDTP(int var, int n, std::span<const int> qlist, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status);
// BLOCK := the derivatives of Z-dot variable VAR (dimension N) by QLIST:
// ordinary input values through the rates times the mixed second
// derivatives (terms with rate 0 dropped), rate input values through the
// first derivatives of the underlying variable by the time pairs of the rate.
void TMZDTP(int var, int n, std::span<const int> qlist, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status);

// E (n x TVAR.size() x PVAR.size(); coordinates fastest, then the time pair
// j, then the parameter i) := d2 Z_last / dP_i dT_j on the N coordinates of
// the last variable of SEQ, P_i = (PVAR(i), PINP(i)), T_j = (TVAR(j),
// TINP(j)). MODE: the store's linearisation point (0: no store). VAR is not
// read.
void TM2GDZ(int mode, int var, int n, std::span<const int> seq, std::span<const int> pvar,
            std::span<const int> pinp, std::span<const int> tvar, std::span<const int> tinp,
            std::span<const double> v, std::span<const double> z, std::span<double> e, int& status);

// The time references of G-dot variable VAR with K input values: for each
// input value that refers to a coordinate of a time variable, in order, the
// (variable, input value) pair it stands for, appended to TVAR and TINP;
// COUNT their number. STATUS 0; 1 when the lists cannot hold them.
void TMGDTR(int var, int k, int& count, std::span<int> tvar, std::span<int> tinp, int& status);

}  // namespace kestra
